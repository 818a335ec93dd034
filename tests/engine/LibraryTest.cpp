/*
 * Covers how library pictures are listed, measured, ordered by brightness and cached. WithKeys
 * drives the ordering helpers directly: SortLibraryByKey sorts the 1-based keys and records in
 * LibraryOrder which picture holds each rank, and BuildLevelToRank fills the 256-entry table that
 * maps a brightness level to a rank. LibraryFolderTest writes JPEG files into a temporary library
 * folder and runs AnalyseLibrary, which reads a usable cache file or else lists and measures the
 * folder and writes a new cache. LibraryReady reads true after measuring and false after a cache
 * read. A MeasurementMemo passed between runs carries what earlier runs learned about each file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>

#include "common/Random.h"
#include "engine/EngineFixtures.h"
#include "engine/bestfit/TileLookFile.h"
#include "engine/bestfit/TileLooks.h"
#include "engine/library/Library.h"
#include "engine/library/LibraryCache.h"
#include "engine/library/LibraryRecords.h"
#include "engine/render/PictureOps.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

using testing::EnglishTexts;
using testing::RecordingReporter;
using testing::Solid;
using testing::TempFolder;
using testing::WriteJpeg;

// Copies the keys into slots 1 to n, leaving slot 0 unused, then runs the sort-then-rank sequence
// with no files or colours.
LibraryRecords WithKeys(const std::vector<int>& keys) {
    LibraryRecords library;
    library.Resize(static_cast<int>(keys.size()));
    std::copy(keys.begin(), keys.end(), library.LibraryKey.begin() + 1);
    SortLibraryByKey(library);
    BuildLevelToRank(library);
    return library;
}

// With a single picture, rank 1 holds at every level, so any brightness maps to it.
TEST(LevelToRankTest, OnePictureLeavesEveryEntryAtOne) {
    const LibraryRecords library = WithKeys({4200});
    for (int level = 0; level < 256; ++level) {
        EXPECT_EQ(library.LevelToRank[level], 1) << level;
    }
    EXPECT_EQ(library.LibraryOrder[1], 1);
}

// With two pictures the equal keys stay in their listed order; the four-picture case below
// differs.
TEST(LevelToRankTest, TwoEqualKeysKeepTheirListedOrder) {
    const LibraryRecords library = WithKeys({900, 900});
    EXPECT_EQ(library.LibraryOrder[1], 1);
    EXPECT_EQ(library.LibraryOrder[2], 2);
}

TEST(LevelToRankTest, SharedDarkestLevelHalvesAndRoundingToEven) {
    // Pictures 2 and 3 share key 500 (level 5); 12650 is level 126 and
    // 12750 level 128 (halves to even). With four pictures the Shell sort
    // exchanges the two equal keys: rank 1 is picture 3.
    const LibraryRecords library = WithKeys({12750, 500, 500, 12650});
    EXPECT_EQ((std::vector<int>(library.LibraryOrder.begin() + 1, library.LibraryOrder.end())),
              (std::vector<int>{3, 2, 4, 1}));
    EXPECT_EQ((std::vector<int>(library.LibraryKey.begin() + 1, library.LibraryKey.end())),
              (std::vector<int>{500, 500, 12650, 12750}));

    // Levels above 128, the brightest key, all keep the top rank 4.
    std::array<int, 256> expected{};
    expected.fill(4);
    // Only levels 0 and 1 keep rank 1.
    expected[0] = expected[1] = 1;
    // Level 5 points to rank 2 (rank 1 reads "unset"); the gap below it is
    // filled from the dark end: round((1 + 2) / 2) = 2.
    for (int level = 2; level <= 125; ++level) {
        expected[level] = 2;  // round((2 + 3) / 2) = 2 up to level 125
    }
    expected[126] = 3;
    expected[127] = 4;  // round((3 + 4) / 2) = 4
    EXPECT_EQ(library.LevelToRank, expected);
}

// Keys 300 and 1000 are levels 3 and 10. Level 3 ends at rank 2 like its neighbour, and every
// level from 10 up holds the top rank 2.
TEST(LevelToRankTest, DarkestPictureAloneIsRefilledByTheGapFilling) {
    // Rank 1 at level 3 still reads 1 after the first pass.
    const LibraryRecords library = WithKeys({300, 1000});
    EXPECT_EQ(library.LevelToRank[1], 1);
    EXPECT_EQ(library.LevelToRank[2], 2);  // round((1 + 2) / 2)
    EXPECT_EQ(library.LevelToRank[3], 2);
    EXPECT_EQ(library.LevelToRank[10], 2);
    EXPECT_EQ(library.LevelToRank[255], 2);
}

class LibraryFolderTest : public ::testing::Test {
protected:
    // Every call in one test returns the same paths, so a cache written by one AnalyseLibrary call
    // is found by the next unless the test removes it. Threads 0 is used when a test does not
    // choose a count.
    LibrarySettings Settings(int threads = 0) const {
        LibrarySettings settings;
        settings.LibraryFolder = folder_.path() + "/library";
        settings.CacheFile = folder_.path() + "/library.dat";
        settings.CellSize = 24;
        settings.ShapeRatio = 0.75f;
        settings.Threads = threads;
        return settings;
    }
    std::string Picture(const std::string& name) const {
        return folder_.path() + "/library/" + name;
    }
    void Write(const std::string& name, const cv::Mat& picture) const {
        // Missing folders are created first, so names such as sub/d.jpg can be written.
        std::filesystem::create_directories(std::filesystem::path(Picture(name)).parent_path());
        WriteJpeg(Picture(name), picture);
    }
    // Pictures of random blocks, each different.
    void WriteRandomPictures(int count) const {
        // Seed 7 makes each call write the same files. Each block fills from a random corner to
        // the bottom-right edge, so later blocks overlap earlier ones.
        RandomGenerator random(7);
        for (int i = 0; i < count; ++i) {
            cv::Mat picture(60 + random.Random(200), 60 + random.Random(200), CV_8UC3);
            for (int block = 0; block < 12; ++block) {
                const int x = random.Random(picture.cols - 10);
                const int y = random.Random(picture.rows - 10);
                picture(cv::Rect(x, y, picture.cols - x, picture.rows - y))
                    .setTo(cv::Scalar(random.Random(256), random.Random(256), random.Random(256)));
            }
            // Zero-padded numbers make name order match creation order.
            char name[32];
            std::snprintf(name, sizeof name, "p%03d.jpg", i);
            Write(name, picture);
        }
    }

    TempFolder folder_;
    RecordingReporter reporter_;
};

// The listing finds the eight top-level names ending in .jpg in any case; sub/d.jpg and f.png are
// not among them. Five of the eight are then dropped with a log line, which leaves 3.
TEST_F(LibraryFolderTest, BadFilesAreSkippedWithALogLine) {
    Write("b.jpg", Solid(64, 48, {0, 0, 250}));
    Write("A.JPG", Solid(64, 48, {0, 250, 0}));
    Write("c.jpg", Solid(3, 3, {0, 250, 0}));
    Write("sub/d.jpg", Solid(64, 48, {0, 250, 0}));
    Write("e.png.jpg", Solid(64, 48, {0, 250, 0}));
    cv::imwrite(Picture("f.png"), Solid(64, 48, {0, 250, 0}));
    std::filesystem::copy_file(Picture("f.png"), Picture("g.jpg"));
    folder_.Write("library/empty.jpg", "");
    folder_.Write("library/text.jpg", "not a picture");
    const std::string whole = testing::ReadFile(Picture("b.jpg"));
    folder_.Write("library/truncated.jpg", whole.substr(0, whole.size() / 2));

    LibraryRecords library;
    ASSERT_TRUE(AnalyseLibrary(library, Settings(), reporter_, EnglishTexts()));
    ASSERT_EQ(library.LibraryCount, 3);
    // Files are ordered by name, A.JPG before b.jpg; e.png.jpg counts by its last extension.
    EXPECT_EQ(library.LibraryFiles[1], Picture("A.JPG"));
    EXPECT_EQ(library.LibraryFiles[2], Picture("b.jpg"));
    EXPECT_EQ(library.LibraryFiles[3], Picture("e.png.jpg"));
    // The line counts the pictures in use, after the bad files were dropped.
    EXPECT_TRUE(reporter_.Logged("Library loaded (3 pictures)"));
    EXPECT_FALSE(reporter_.Logged("Library loaded (8"));
    for (const char* expected :
         {"c.jpg skipped (smaller than 4 x 4 pixels)", "empty.jpg skipped (empty file)",
          "g.jpg skipped (not a JPEG picture)", "text.jpg skipped (not a JPEG picture)",
          "truncated.jpg skipped (truncated)"}) {
        EXPECT_TRUE(reporter_.Logged(expected)) << expected;
    }
    // Brightness is green: the red b.jpg is the darkest.
    EXPECT_EQ(library.LibraryOrder[1], 2);
    EXPECT_TRUE(library.LibraryReady);
    // A run that measures from scratch shows exactly these two status lines.
    EXPECT_EQ(reporter_.statuses,
              (std::vector<std::string>{"Initiating library...", "Analyzing library..."}));
}

// The JPEG bytes of a picture with its frame header changed: another frame
// marker, and the size it declares.
std::string WithFrame(const cv::Mat& picture, std::uint8_t marker, int width, int height) {
    // Scans from byte 2 for the first 0xFF 0xC0 pair and replaces its second byte with the given
    // marker. It then writes height and width big-endian at offsets 5 to 8 after the pair; at + 9
    // < size keeps every write inside the buffer. If no pair is found, the encoding comes back
    // unchanged.
    std::vector<uchar> bytes;
    cv::imencode(".jpg", picture, bytes);
    for (size_t at = 2; at + 9 < bytes.size(); ++at) {
        if (bytes[at] == 0xFF && bytes[at + 1] == 0xC0) {
            bytes[at + 1] = marker;
            bytes[at + 5] = static_cast<uchar>(height >> 8);
            bytes[at + 6] = static_cast<uchar>(height);
            bytes[at + 7] = static_cast<uchar>(width >> 8);
            bytes[at + 8] = static_cast<uchar>(width);
            break;
        }
    }
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(LibraryFolderTest, PicturesDeclaringFarTooManyPixelsAreSkipped) {
    // 910 bytes declaring 60000 x 60000 once became a gray tile.
    Write("good.jpg", Solid(64, 48, {0, 0, 250}));
    // Only the header changes: the data still holds 64 x 48 pixels while the file declares 60000 x
    // 60000.
    folder_.Write("library/huge.jpg", WithFrame(Solid(64, 48, {9, 9, 9}), 0xC0, 60000, 60000));
    LibraryRecords library;
    ASSERT_TRUE(AnalyseLibrary(library, Settings(), reporter_, EnglishTexts()));
    EXPECT_EQ(library.LibraryCount, 1);
    EXPECT_TRUE(reporter_.Logged("huge.jpg skipped (declares 60000 x 60000 pixels"));
}

TEST_F(LibraryFolderTest, PictureThatNeverDecodesIsRememberedForTheRun) {
    // A lossless frame passes the header check but is not decoded: without
    // remembering it, every later listing counted it and found the cache
    // of the others invalid.
    WriteRandomPictures(3);
    folder_.Write("library/lossless.jpg", WithFrame(Solid(64, 48, {9, 9, 9}), 0xC3, 64, 48));
    // One memo is shared by both calls; the first call measures the three usable pictures and
    // writes their cache.
    MeasurementMemo memo;
    LibraryRecords measured;
    ASSERT_TRUE(AnalyseLibrary(measured, Settings(), reporter_, EnglishTexts(), &memo));
    ASSERT_EQ(measured.LibraryCount, 3);
    ASSERT_TRUE(reporter_.Logged("lossless.jpg skipped"));
    LibraryRecords listedAgain;
    RecordingReporter again;
    // The memo still excludes lossless.jpg, so the three-picture cache matches the listing and is
    // read rather than rejected.
    ASSERT_TRUE(AnalyseLibrary(listedAgain, Settings(), again, EnglishTexts(), &memo));
    EXPECT_FALSE(again.Logged("cannot be used")) << again.logs.back();
    EXPECT_FALSE(listedAgain.LibraryReady);  // read from the cache
    EXPECT_EQ(listedAgain.LibraryKey, measured.LibraryKey);
}

TEST_F(LibraryFolderTest, NoPictureGivesTheWarningBox) {
    // empty.jpg is the only candidate and it is skipped, which leaves zero pictures:
    // AnalyseLibrary returns false, gives one warning and writes no cache.
    std::filesystem::create_directories(folder_.path() + "/library");
    folder_.Write("library/empty.jpg", "");
    LibraryRecords library;
    EXPECT_FALSE(AnalyseLibrary(library, Settings(), reporter_, EnglishTexts()));
    EXPECT_EQ(reporter_.warnings,
              (std::vector<std::string>{"No picture library detected.\r\nPlease add pictures in "
                                        "the \"/Pictures\" folder"}));
    EXPECT_FALSE(std::filesystem::exists(Settings().CacheFile));
}

TEST_F(LibraryFolderTest, OnlyTheFirst5000NamesFitTheDataModel) {
    Write("a.jpg", Solid(8, 8, {1, 2, 3}));
    // a.jpg plus 5002 copies make 5003 names. The first 5000 by name are a.jpg and n00000 to
    // n04998, so slot 5000 holds n04998.
    for (int i = 0; i < 5002; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "n%05d.jpg", i);
        std::filesystem::copy_file(Picture("a.jpg"), Picture(name));
    }
    LibraryRecords library;
    ASSERT_TRUE(ListLibrary(library, Settings().LibraryFolder, false, reporter_, EnglishTexts()));
    EXPECT_EQ(library.LibraryCount, 5000);
    EXPECT_EQ(library.LibraryFiles[5000], Picture("n04998.jpg"));
    EXPECT_TRUE(reporter_.Logged("5003 pictures; the first 5000 are used, 3 left out"));
}

TEST_F(LibraryFolderTest, ResultsDoNotDependOnTheThreadCount) {
    WriteRandomPictures(40);
    std::vector<LibraryRecords> results;
    for (const int threads : {1, 2, 5}) {
        LibraryRecords library;
        // The cache is removed before each run, so every thread count measures instead of reading
        // the previous result.
        std::filesystem::remove(Settings().CacheFile);
        ASSERT_TRUE(AnalyseLibrary(library, Settings(threads), reporter_, EnglishTexts()));
        results.push_back(library);
    }
    for (const LibraryRecords& other : {results[1], results[2]}) {
        EXPECT_EQ(other.LibraryKey, results[0].LibraryKey);
        EXPECT_EQ(other.LibraryOrder, results[0].LibraryOrder);
        EXPECT_EQ(other.LibraryRed, results[0].LibraryRed);
        EXPECT_EQ(other.LibraryBlue, results[0].LibraryBlue);
        EXPECT_EQ(other.LevelToRank, results[0].LevelToRank);
    }
    // The progress bar moves in tens and returns to 0.
    EXPECT_EQ(reporter_.progress.back(), std::make_pair(0, 40));
    for (const auto& [position, maximum] : reporter_.progress) {
        EXPECT_EQ(position % 10, 0);
    }
}

TEST_F(LibraryFolderTest, ReducedDecodingMeasuresLikeFullDecoding) {
    // A smooth picture large enough for the 1/8 reduction at cell size 24.
    cv::Mat picture(480, 640, CV_8UC3);
    for (int y = 0; y < picture.rows; ++y) {
        for (int x = 0; x < picture.cols; ++x) {
            picture.at<cv::Vec3b>(y, x) =
                cv::Vec3b(static_cast<uchar>(x * 255 / 640), static_cast<uchar>(y * 255 / 480), 90);
        }
    }
    Write("big.jpg", picture);
    // The picture is 640 x 480, so a 1/8 decode still gives 80 x 60, above the 24-pixel cell. The
    // full-size reference goes through the same resample, crop and region steps, and each green
    // and blue region must agree within 2.
    const PictureMeasurement reduced = MeasureLibraryPicture(Picture("big.jpg"), 24, 0.75f);
    ASSERT_EQ(reduced.problem, "");
    cv::Mat full = cv::imread(Picture("big.jpg"));
    Resample(full, 24, 24, ResampleKind::Linear);
    CropToRatio(full, 0.75f);
    const RegionMeasurement expected = MeasureRegions(full);
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            EXPECT_NEAR(reduced.measured.Colours.Green[x][y], expected.Colours.Green[x][y], 2);
            EXPECT_NEAR(reduced.measured.Colours.Blue[x][y], expected.Colours.Blue[x][y], 2);
        }
    }
}

TEST_F(LibraryFolderTest, CacheStandsInUntilDeletedThenNewFilesAreFound) {
    Write("a.jpg", Solid(40, 40, {0, 100, 0}));
    LibraryRecords library;
    ASSERT_TRUE(AnalyseLibrary(library, Settings(), reporter_, EnglishTexts()));
    const std::string cache = testing::ReadFile(Settings().CacheFile);

    // b.jpg appears after the cache exists. The next run still reads the one-picture cache and
    // shows no status, because nothing is listed or measured.
    Write("b.jpg", Solid(40, 40, {0, 10, 0}));
    reporter_.statuses.clear();
    ASSERT_TRUE(AnalyseLibrary(library, Settings(), reporter_, EnglishTexts()));
    EXPECT_EQ(library.LibraryCount, 1);  // the cache, without listing
    EXPECT_TRUE(reporter_.statuses.empty());

    // Removing the cache forces a new listing. b.jpg, with green 10, is darker than a.jpg, with
    // green 100, so rank 1 is picture 2.
    std::filesystem::remove(Settings().CacheFile);
    ASSERT_TRUE(AnalyseLibrary(library, Settings(), reporter_, EnglishTexts()));
    EXPECT_EQ(library.LibraryCount, 2);
    EXPECT_EQ(library.LibraryOrder[1], 2);  // b.jpg is darker
    EXPECT_NE(testing::ReadFile(Settings().CacheFile), cache);
}

TEST_F(LibraryFolderTest, FreshProgramListsBeforeReadingTheCache) {
    WriteRandomPictures(12);
    LibraryRecords measured;
    ASSERT_TRUE(AnalyseLibrary(measured, Settings(), reporter_, EnglishTexts()));

    // A new record set and reporter stand for a new program start. The cache layout holds no file
    // names, so equal LibraryFiles show a fresh listing, while LibraryReady shows the measurements
    // were read.
    LibraryRecords fresh;
    RecordingReporter quiet;
    ASSERT_TRUE(AnalyseLibrary(fresh, Settings(), quiet, EnglishTexts()));
    EXPECT_FALSE(quiet.Logged("Warning"));
    EXPECT_EQ(fresh.LibraryFiles, measured.LibraryFiles);
    EXPECT_EQ(fresh.LibraryKey, measured.LibraryKey);
    EXPECT_EQ(fresh.LibraryGreen, measured.LibraryGreen);
    EXPECT_FALSE(fresh.LibraryReady);  // read, not measured
}

TEST_F(LibraryFolderTest, TheTileLooksLieBesideTheCacheAndACacheWithoutThemStillServes) {
    WriteRandomPictures(4);
    LibraryRecords measured;
    ASSERT_TRUE(AnalyseLibrary(measured, Settings(), reporter_, EnglishTexts()));
    int decoded = 0;
    const auto freshLooks = [&](RecordingReporter& reporter) {
        decoded = 0;
        // The decoder counts each look that has to be measured and reports failure, so every look
        // missing from the file shows up in decoded.
        TileLookMemo memo([&decoded](const std::string&, float, RegionColours&) {
            ++decoded;
            return false;
        });
        // The looks file name is derived from the cache file path.
        memo.KeepIn(TileLookFileFor(Settings().CacheFile));
        memo.Looks(measured, Settings().ShapeRatio, 1, reporter);
    };
    // A later run's Best fit finds every look the analysis measured.
    freshLooks(reporter_);
    // Zero decodes: the analysis stored every look in that file.
    EXPECT_EQ(decoded, 0);

    // A cache of a program that kept no looks: read as ever, the looks
    // measured.
    std::filesystem::remove(TileLookFileFor(Settings().CacheFile));
    LibraryRecords fresh;
    RecordingReporter quiet;
    // The cache is read without the looks file, and afterwards each of the four looks has to be
    // decoded again.
    ASSERT_TRUE(AnalyseLibrary(fresh, Settings(), quiet, EnglishTexts()));
    EXPECT_FALSE(fresh.LibraryReady);  // read, not measured
    EXPECT_EQ(fresh.LibraryGreen, measured.LibraryGreen);
    freshLooks(quiet);
    EXPECT_EQ(decoded, 4);
    EXPECT_FALSE(quiet.Logged("Warning"));
}

TEST_F(LibraryFolderTest, UnusableCacheIsReportedAndMeasuredAgain) {
    WriteRandomPictures(3);
    // One key line followed by text cannot describe three pictures. The file is logged as
    // unusable, the folder is measured, and the file is rewritten.
    folder_.Write("library.dat", "  500    1\r\nnonsense\r\n");
    LibraryRecords library;
    ASSERT_TRUE(AnalyseLibrary(library, Settings(), reporter_, EnglishTexts()));
    EXPECT_TRUE(reporter_.Logged("cannot be used"));
    EXPECT_EQ(library.LibraryCount, 3);
    EXPECT_TRUE(library.LibraryReady);
    // 3 * 12 + 256 * 7 + 27 * 17 = 36 + 1792 + 459 = 2287 bytes: three key lines, the level table,
    // and nine colour lines for each of three pictures.
    EXPECT_EQ(testing::ReadFile(Settings().CacheFile).size(), 3 * 12u + 256 * 7u + 27 * 17u);
}

TEST_F(LibraryFolderTest, MemoMeasuresOnlyChangedFiles) {
    Write("a.jpg", Solid(40, 40, {0, 100, 0}));
    Write("b.jpg", Solid(40, 40, {0, 200, 0}));
    // The same memo is shared by both calls. The second run keeps a.jpg's result and measures
    // b.jpg again, because its content and size changed under the same name.
    MeasurementMemo memo;
    LibraryRecords library;
    ASSERT_TRUE(MeasureLibrary(library, Settings(), reporter_, EnglishTexts(), &memo));
    // A booth photo replaces b.jpg under the same name.
    Write("b.jpg", cv::Mat(80, 80, CV_8UC3, cv::Scalar(0, 20, 0)));
    ASSERT_TRUE(MeasureLibrary(library, Settings(), reporter_, EnglishTexts(), &memo));
    EXPECT_EQ(library.LibraryOrder[1], 2);
    // A solid green of 20 gives a key near 2000, matching 100 per level in the LevelToRank keys,
    // which makes the new b.jpg darker than a.jpg.
    EXPECT_NEAR(library.LibraryKey[1], 2000, 100);
}

}  // namespace
}  // namespace tesselux
