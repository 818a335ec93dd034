// Photos a camera stores on their side with an EXIF orientation tag are
// shown, measured and tiled as they were taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <opencv2/imgcodecs.hpp>

#include "engine/EngineFixtures.h"
#include "engine/library/JpegFile.h"
#include "engine/library/Library.h"
#include "engine/library/LibraryCache.h"
#include "engine/render/SourcePicture.h"
#include "engine/render/TileRender.h"
#include "support/TaggedJpeg.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

using testing::EnglishTexts;
using testing::PortraitMarks;
using testing::RecordingReporter;
using testing::TaggedJpeg;
using testing::TempFolder;
using testing::WriteTaggedJpeg;

// The mean difference of the channel that differs most: JPEG blurs the
// colour edges a little.
double MeanDifference(const cv::Mat& a, const cv::Mat& b) {
    // The sizes are checked as an expectation first so that a mismatch is reported. cv::absdiff
    // needs equal sizes, so the early return gives 255 instead, the largest mean a byte channel
    // can have, and any threshold check that follows fails too.
    EXPECT_EQ(a.size(), b.size());
    if (a.size() != b.size()) {
        return 255;
    }
    cv::Mat difference;
    cv::absdiff(a, b, difference);
    const cv::Scalar mean = cv::mean(difference);
    // Taking the largest of the three channel means, not their average, keeps one wrong channel
    // from being diluted by two channels that match.
    return std::max({mean[0], mean[1], mean[2]});
}

// For each of the eight orientation values, the upright picture is encoded with that tag. The
// probe must then read the tag and report the upright size, and decoding at full size, at
// reductions 2 and 4, and as stored must all come back upright.
TEST(OrientationTest, EveryOrientationDecodesUprightAtEveryReduction) {
    // 64 x 80 is not square, so an orientation that swaps width and height would give 80 x 64 and
    // fail the size checks. Both sides also divide by 4, so the reduced sizes below are whole
    // numbers.
    const cv::Mat upright = PortraitMarks(64, 80);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        // Even orientations are written little-endian and odd ones big-endian, so both byte orders
        // are read across the eight cases.
        const bool little = orientation % 2 == 0;
        const std::vector<std::uint8_t> bytes = TaggedJpeg(upright, orientation, little);
        const JpegProbe probe = ProbeJpeg(bytes);
        ASSERT_EQ(probe.problem, "");
        EXPECT_EQ(probe.orientation, orientation);
        // The probe's upright dimensions must equal the upright picture's, whatever the stored
        // dimensions are.
        EXPECT_EQ(cv::Size(probe.UprightWidth(), probe.UprightHeight()), upright.size());

        const cv::Mat decoded = DecodeUpright(bytes);
        EXPECT_LT(MeanDifference(decoded, upright), 10);  // a wrong turn differs far more
        // The image library turns the eight cases the same way.
        EXPECT_EQ(cv::norm(decoded, cv::imdecode(bytes, cv::IMREAD_COLOR), cv::NORM_INF), 0);
        // 64 / 2 = 32 and 80 / 2 = 40, 64 / 4 = 16 and 80 / 4 = 20: the expected sizes divide
        // exactly, so the check does not depend on how a reduced size is rounded.
        for (const int reduction : {2, 4}) {
            EXPECT_EQ(DecodeUpright(bytes, reduction).size(),
                      cv::Size(64 / reduction, 80 / reduction));
        }
        // A picture read as stored (a source with transparency) turns too.
        EXPECT_EQ(DecodeUpright(bytes, 1, DecodeChannels::AsStored).size(), upright.size());
    }
}

// A well-formed payload first shows the parser reads a valid tag. Each damaged variant must then
// give 1, the value that leaves the picture unturned, rather than fail or read garbage.
TEST(OrientationTest, DamagedOrMissingTagsLeaveThePictureAsStored) {
    // The lambda puts the six-byte EXIF header ('E', 'x', 'i', 'f' and two zero bytes) in front of
    // the TIFF bytes it is given.
    const auto exif = [](std::vector<std::uint8_t> tiff) {
        std::vector<std::uint8_t> payload = {'E', 'x', 'i', 'f', 0, 0};
        for (const std::uint8_t byte : tiff) {
            payload.push_back(byte);
        }
        return payload;
    };
    // The well-formed payload, which reads as 6; the cases below each break it in one place.
    const std::vector<std::uint8_t> good =
        exif({'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0});
    EXPECT_EQ(ExifOrientation(good), 6);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> payload;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not EXIF", {'X', 'M', 'P', 0, 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8}},
        {"no byte order", exif({'X', 'X', 0, 42, 0, 0, 0, 8, 0, 0})},
        {"no TIFF mark", exif({'M', 'M', 0, 41, 0, 0, 0, 8, 0, 0})},
        {"IFD far outside", exif({'M', 'M', 0, 42, 0xFF, 0xFF, 0xFF, 0xF0, 0, 0})},
        {"more entries than bytes",
         exif({'M', 'M', 0, 42, 0, 0, 0, 8, 0xFF, 0xFF, 0x01, 0x12, 0, 3})},
        {"value not a SHORT",
         exif({'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 4, 0, 0, 0, 1, 0, 6, 0, 0})},
        {"value 9",
         exif({'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 9, 0, 0})},
        {"value 0",
         exif({'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0})},
        {"cut in the entry", std::vector<std::uint8_t>(good.begin(), good.end() - 4)},
    };
    // Every damaged payload must give 1; the case name is printed with any failure.
    for (const Case& c : cases) {
        EXPECT_EQ(ExifOrientation(c.payload), 1) << c.name;
    }

    // A file without any EXIF segment, and one cut inside its EXIF segment.
    std::vector<std::uint8_t> plain;
    // cv::imencode writes the plain file described above, so the probe has no tag to read and must
    // report 1.
    cv::imencode(".jpg", PortraitMarks(), plain);
    EXPECT_EQ(ProbeJpeg(plain).orientation, 1);
    std::vector<std::uint8_t> cut = TaggedJpeg(PortraitMarks(), 6);
    // Keeping 20 bytes cuts the file inside its EXIF segment. The probe must name the file
    // truncated and still report orientation 1, so a caller that ignores the problem sees no turn.
    cut.resize(20);
    EXPECT_EQ(ProbeJpeg(cut).problem, "truncated");
    EXPECT_EQ(ProbeJpeg(cut).orientation, 1);
}

// The fixture holds a temporary folder and a three-picture library. Only b.jpg carries orientation
// tag 6; it sits between two plain solid pictures of opposite shape, 80 x 60 and 60 x 80.
class TurnedLibraryTest : public ::testing::Test {
protected:
    TempFolder folder_;
    RecordingReporter reporter_;
    const cv::Mat upright_ = PortraitMarks(120, 160);

    LibrarySettings Settings() const {
        LibrarySettings settings;
        settings.LibraryFolder = folder_ / "library";
        settings.CacheFile = folder_ / "library.dat";
        // Cell size 24 and ratio 1.33 are the same values passed to MeasureLibraryPicture in the
        // test below.
        settings.CellSize = 24;
        settings.ShapeRatio = 1.33f;
        return settings;
    }
    std::string InLibrary(const std::string& name) const { return folder_ / ("library/" + name); }
    void WriteLibrary() const {
        std::filesystem::create_directories(folder_ / "library");
        testing::WriteJpeg(InLibrary("a.jpg"), testing::Solid(80, 60, {20, 120, 200}));
        WriteTaggedJpeg(InLibrary("b.jpg"), upright_, 6);
        testing::WriteJpeg(InLibrary("c.jpg"), testing::Solid(60, 80, {200, 20, 90}));
    }
};

// Each of the three readers (library measurement, tile preparation and source reading) is compared
// with the same photo written without a tag. A reader that ignored the tag would see a turned
// picture and fail.
TEST_F(TurnedLibraryTest, MeasurementTileAndSourceSeeThePhotoUpright) {
    WriteLibrary();
    const std::string plain = folder_ / "upright.jpg";
    testing::WriteJpeg(plain, upright_);
    const std::string turned = InLibrary("b.jpg");

    const PictureMeasurement expected = MeasureLibraryPicture(plain, 24, 1.33f);
    const PictureMeasurement measured = MeasureLibraryPicture(turned, 24, 1.33f);
    ASSERT_EQ(measured.problem, "");
    // Only green and blue are compared here, each of the 3 x 3 regions within 6 levels, which
    // allows for the two files being encoded separately.
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            EXPECT_NEAR(measured.measured.Colours.Green[x][y],
                        expected.measured.Colours.Green[x][y], 6)
                << x << "," << y;
            EXPECT_NEAR(measured.measured.Colours.Blue[x][y], expected.measured.Colours.Blue[x][y],
                        6)
                << x << "," << y;
        }
    }

    CellGrid grid;
    grid.ShapeRatio = 1.33f;
    grid.CellWidth = 32;
    grid.CellHeight = 24;
    const cv::Mat tile = PrepareTile(turned, grid);
    EXPECT_LT(MeanDifference(tile, PrepareTile(plain, grid)), 4);

    std::string problem;
    // ReadPictureFile reports through the pointer; an empty string means the read succeeded.
    const cv::Mat source = ReadPictureFile(turned, &problem);
    EXPECT_EQ(problem, "");
    EXPECT_LT(MeanDifference(source, upright_), 4);
}

// The cache is first measured with the tagged photo. A second cache is then made from the photo's
// stored pixels written without a tag. The tagged file is put back, and AnalyseLibrary must notice
// that the entry disagrees, measure again, and rewrite the cache byte for byte as the first one.
TEST_F(TurnedLibraryTest, ACacheMeasuredOnTheSideIsMendedWhenAFreshProgramReadsIt) {
    WriteLibrary();
    const LibrarySettings settings = Settings();
    LibraryRecords fresh;
    ASSERT_TRUE(MeasureLibrary(fresh, settings, reporter_, EnglishTexts()));
    // The whole cache file is kept as bytes, so later runs can be compared with it exactly.
    const std::string upright = testing::ReadFile(settings.CacheFile);

    // What an earlier program measured: the turned photo's stored pixels.
    testing::WriteJpeg(InLibrary("b.jpg"), testing::StoredFor(upright_, 6));
    // Removing the cache means the stale cache holds only what this second run measures.
    std::filesystem::remove(settings.CacheFile);
    LibraryRecords stale;
    ASSERT_TRUE(MeasureLibrary(stale, settings, reporter_, EnglishTexts()));
    // If the turn did not change the measurement, the mending checked below would prove nothing.
    ASSERT_NE(testing::ReadFile(settings.CacheFile), upright) << "the turn changes the measurement";
    // With the tag back, the cache on disk disagrees with what the file now decodes to.
    WriteTaggedJpeg(InLibrary("b.jpg"), upright_, 6);

    LibraryRecords read;  // a program started afresh
    ASSERT_TRUE(AnalyseLibrary(read, settings, reporter_, EnglishTexts()));
    EXPECT_EQ(read.LibraryKey, fresh.LibraryKey);
    EXPECT_EQ(read.LibraryOrder, fresh.LibraryOrder);
    EXPECT_EQ(read.LevelToRank, fresh.LevelToRank);
    EXPECT_EQ(read.LibraryGreen, fresh.LibraryGreen);
    EXPECT_EQ(testing::ReadFile(settings.CacheFile), upright) << "the cache is rewritten";
    EXPECT_TRUE(reporter_.Logged("measured again"));

    // A cache that holds the upright measurements already stays as it is.
    reporter_.logs.clear();
    LibraryRecords again;
    ASSERT_TRUE(AnalyseLibrary(again, settings, reporter_, EnglishTexts()));
    EXPECT_EQ(again.LibraryKey, fresh.LibraryKey);
    EXPECT_FALSE(reporter_.Logged("measured again"));
}

}  // namespace
}  // namespace tesselux
