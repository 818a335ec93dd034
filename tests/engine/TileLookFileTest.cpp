// The tile looks kept beside the library cache: a warm file spares every
// decode, and nothing stale or damaged in it is ever used.
#include <gtest/gtest.h>
#include <atomic>

#include <filesystem>
#include <fstream>

#include "engine/EngineFixtures.h"
#include "engine/bestfit/TileLookFile.h"
#include "engine/bestfit/TileLooks.h"
#include "engine/library/LibraryRecords.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

using testing::RecordingReporter;
namespace fs = std::filesystem;

constexpr float kShape = 4.0f / 3.0f;

class TileLookFileTest : public ::testing::Test {
protected:
    TileLookFileTest() {
        library_.Resize(3);
        const cv::Vec3b colours[] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
        for (int picture = 1; picture <= 3; ++picture) {
            const std::string path = folder_ / ("p" + std::to_string(picture) + ".jpg");
            testing::WriteJpeg(path, testing::Solid(64, 48, colours[picture - 1]));
            library_.LibraryFiles[picture] = path;
        }
    }

    // The looks of a program started afresh over the file, counting the
    // pictures it decodes.
    std::vector<RegionColours> FreshLooks(int& decoded, RecordingReporter& reporter,
                                          float shape = kShape) const {
        // The memo measures on two workers, so the count is atomic.
        std::atomic<int> count{0};
        TileLookMemo memo([&count](const std::string& path, float ratio, RegionColours& look) {
            ++count;
            return MeasureTileLook(path, ratio, look);
        });
        memo.KeepIn(LooksFile());
        std::vector<RegionColours> looks = memo.Looks(library_, shape, 2, reporter);
        decoded = count.load();
        return looks;
    }

    std::string LooksFile() const { return TileLookFileFor(folder_ / "library.dat"); }

    testing::TempFolder folder_;
    LibraryRecords library_;
};

TEST_F(TileLookFileTest, AWarmFileSparesEveryDecodeAndAChangedPictureIsMeasuredAgain) {
    int decoded = 0;
    RecordingReporter reporter;
    const std::vector<RegionColours> first = FreshLooks(decoded, reporter);
    EXPECT_EQ(decoded, 3);  // no file yet: measured, then written
    EXPECT_NEAR(first[2].Green[1][1], 200, 2);

    const std::vector<RegionColours> warm = FreshLooks(decoded, reporter);
    EXPECT_EQ(decoded, 0);
    for (int picture = 1; picture <= 3; ++picture) {
        EXPECT_EQ(warm[picture].Red, first[picture].Red) << picture;
        EXPECT_EQ(warm[picture].Blue, first[picture].Blue) << picture;
    }

    // Another time stamp alone (the same bytes) makes the look stale; so
    // does a new picture under the same name.
    const std::string& second = library_.LibraryFiles[2];
    fs::last_write_time(second, fs::last_write_time(second) + std::chrono::seconds(5));
    FreshLooks(decoded, reporter);
    EXPECT_EQ(decoded, 1);
    const std::string& third = library_.LibraryFiles[3];
    testing::WriteJpeg(third, testing::Solid(64, 48, {0, 0, 20}));
    fs::last_write_time(third, fs::last_write_time(third) + std::chrono::seconds(5));
    const std::vector<RegionColours> changed = FreshLooks(decoded, reporter);
    EXPECT_EQ(decoded, 1);
    EXPECT_NEAR(changed[3].Red[0][0], 20, 2);
    FreshLooks(decoded, reporter);
    EXPECT_EQ(decoded, 0);  // the new look was kept

    // Looks of another tile shape are no looks of this one.
    FreshLooks(decoded, reporter, 1.0f);
    EXPECT_EQ(decoded, 3);
    EXPECT_FALSE(reporter.Logged("Warning"));
}

TEST_F(TileLookFileTest, ADamagedFileIsMeasuredOverWithALogLine) {
    int decoded = 0;
    RecordingReporter quiet;
    FreshLooks(decoded, quiet);
    const std::string whole = testing::ReadFile(LooksFile());
    // The first look's line and its first colour.
    const std::size_t look = whole.find('\n', whole.find('\n') + 1) + 1;
    const std::size_t colour = whole.find(' ', whole.find(' ', look) + 1) + 1;
    const std::size_t end = whole.find("end ");
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"no end line", whole.substr(0, end)},
        {"end line counts another number", whole.substr(0, end) + "end 4\n"},
        {"colour out of range",
         whole.substr(0, colour) + "256" + whole.substr(whole.find(' ', colour))},
        {"no number", std::string(whole).replace(look, 1, "x")},
        {"another header", "Tesselux tile looks 2" + whole.substr(whole.find('\n'))},
        {"empty", ""},
    };
    for (const auto& damaged : cases) {
        std::ofstream(LooksFile(), std::ios::binary | std::ios::trunc) << damaged.text;
        RecordingReporter reporter;
        FreshLooks(decoded, reporter);
        EXPECT_EQ(decoded, 3) << damaged.what;
        EXPECT_TRUE(reporter.Logged("tile looks file " + LooksFile() + " cannot be used"))
            << damaged.what;
        EXPECT_EQ(ReadTileLooks(LooksFile()).outcome, TileLookRead::Outcome::Loaded)
            << damaged.what << ": written again";
    }
}

TEST_F(TileLookFileTest, AFileThatIsNoLookFileIsNeverReplaced) {
    const std::string settings =
        folder_.Write("library.dat.looks", "[Settings]\nLanguage=English\n");
    int decoded = 0;
    RecordingReporter reporter;
    FreshLooks(decoded, reporter);
    EXPECT_EQ(decoded, 3);
    EXPECT_TRUE(reporter.Logged("cannot be written"));
    EXPECT_EQ(testing::ReadFile(settings), "[Settings]\nLanguage=English\n");
}

}  // namespace
}  // namespace tesselux
