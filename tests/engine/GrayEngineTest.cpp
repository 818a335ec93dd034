#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "common/Random.h"
#include "common/Rounding.h"
#include "engine/EngineFixtures.h"
#include "engine/library/GrayPreviews.h"
#include "engine/placement/GrayEngine.h"
#include "engine/placement/MosaicBuilder.h"
#include "engine/render/PictureOps.h"
#include "engine/render/SourcePicture.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

using testing::EnglishTexts;
using testing::RecordingReporter;
using testing::Solid;
using testing::TempFolder;
using testing::WriteJpeg;

using LevelFunction = std::function<int(int column, int row)>;

CellGrid GridOf(int columns, int rows, float shapeRatio = 1.0f) {
    CellGrid grid;
    grid.Columns = columns;
    grid.Rows = rows;
    grid.ShapeRatio = shapeRatio;
    return grid;
}

// A 24-bit gray picture with one pixel per cell, so the resampling keeps
// every level as it is.
cv::Mat GrayPicture(int columns, int rows, const LevelFunction& level) {
    cv::Mat picture(rows, columns, CV_8UC3);
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            picture.at<cv::Vec3b>(y, x) = cv::Vec3b::all(static_cast<uchar>(level(x, y)));
        }
    }
    return picture;
}

// A 32-bit gray map from levels given column by column.
cv::Mat GrayMapOf(int columns, int rows, const std::vector<int>& levels) {
    cv::Mat map(rows, columns, CV_8UC4);
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            const auto v = static_cast<uchar>(levels[static_cast<size_t>(x * rows + y)]);
            map.at<cv::Vec4b>(y, x) = cv::Vec4b(v, v, v, 255);
        }
    }
    return map;
}

// The red channel of a 32-bit map, column by column.
std::vector<int> LevelsOf(const cv::Mat& map) {
    std::vector<int> levels;
    for (int x = 0; x < map.cols; ++x) {
        for (int y = 0; y < map.rows; ++y) {
            levels.push_back(map.at<cv::Vec4b>(y, x)[2]);
        }
    }
    return levels;
}

LibraryRecords LibraryOfLevels(std::vector<int> levels) {
    std::sort(levels.begin(), levels.end());
    LibraryRecords library;
    library.Resize(static_cast<int>(levels.size()));
    for (int rank = 1; rank <= library.LibraryCount; ++rank) {
        library.LibraryKey[static_cast<size_t>(rank)] = 100 * levels[static_cast<size_t>(rank - 1)];
        library.LibraryOrder[static_cast<size_t>(rank)] = rank;
    }
    return library;
}

struct GrayRun {
    bool built = false;
    GrayAnalysis analysis;
    cv::Mat map;
};

GrayRun RunGray(const CellGrid& grid, const LibraryRecords& library, const cv::Mat& source,
                const GraySettings& settings, RandomGenerator& random) {
    GrayRun run;
    run.built = BuildGrayMap({grid, library, source, random}, settings, run.analysis, run.map);
    return run;
}

GraySettings WithDistance(int distBar, int quality = 90) {
    GraySettings settings;
    settings.Distance = distBar;
    settings.Quality = quality;
    return settings;
}

bool Untouched(RandomGenerator& used, std::uint32_t seed) {
    RandomGenerator fresh(seed);
    return used.Random(1 << 30) == fresh.Random(1 << 30);
}

TEST(GrayEngineTest, OneLibraryLevelAgainstOneCellLevel) {
    struct Case {
        int cellLevel;
        int libraryLevel;
        int pictures;
        int quality;
    };
    const Case cases[] = {
        {100, 200, 7, 61},  // 100 - round(100 / 2.56)
        {230, 30, 1, 22},   // 100 - round(200 / 2.56)
        {77, 77, 3, 100},
    };
    for (const Case& c : cases) {
        RandomGenerator random(1);
        const cv::Mat source = GrayPicture(4, 3, [&](int, int) { return c.cellLevel; });
        const LibraryRecords library =
            LibraryOfLevels(std::vector<int>(static_cast<size_t>(c.pictures), c.libraryLevel));
        const GrayRun run = RunGray(GridOf(4, 3), library, source, {}, random);
        ASSERT_TRUE(run.built);
        EXPECT_EQ(run.map.size(), cv::Size(4, 3));
        EXPECT_EQ(LevelsOf(run.map), std::vector<int>(12, c.libraryLevel)) << c.cellLevel;
        EXPECT_EQ(run.analysis.Quality, c.quality) << c.cellLevel;
    }
    EXPECT_EQ(GrayQualityLabel(61), "Gray quality: 61%");
}

TEST(GrayEngineTest, CellsOfALevelTakeTheirSlotsFromTheLast) {
    // All four cells at 100; the library offers 50 and 150 twice each, so
    // row 100 holds 50, 50, 150, 150. Column 0 comes first and takes the
    // last slots. A plain source leaves every arrangement equal, so the
    // refinement keeps the order.
    RandomGenerator random(1);
    const GrayRun run = RunGray(GridOf(2, 2), LibraryOfLevels({50, 150, 150, 50}),
                                GrayPicture(2, 2, [](int, int) { return 100; }), {}, random);
    EXPECT_EQ(LevelsOf(run.map), (std::vector<int>{150, 150, 50, 50}));
    EXPECT_EQ(run.analysis.Quality, 100);  // the row's mean is its own level
}

// 48 cells, levels 100..147, one per cell: each bin holds four cells, less
// than a tenth. `crowded` moves five cells to level 200, a bin above a tenth.
cv::Mat SpreadSource(bool crowded) {
    return GrayPicture(8, 6, [crowded](int x, int y) {
        const int k = x * 6 + y;
        return crowded && k >= 43 ? 200 : 100 + k;
    });
}

TEST(GrayEngineTest, IdenticalDistributionsGiveEveryCellItsOwnLevel) {
    for (const bool crowded : {false, true}) {
        const cv::Mat source = SpreadSource(crowded);
        // The library holds every cell level twice: scaled, the same
        // distribution.
        std::vector<int> levels;
        for (int v : LevelsOf(To32Bit(source))) {
            levels.insert(levels.end(), {v, v});
        }
        RandomGenerator random(5);
        const GrayRun run = RunGray(GridOf(8, 6), LibraryOfLevels(levels), source,
                                    WithDistance(crowded ? 15 : 2), random);
        EXPECT_EQ(LevelsOf(run.map), LevelsOf(To32Bit(source))) << crowded;
        EXPECT_EQ(run.analysis.Quality, 100);
        EXPECT_EQ(run.analysis.PeakCellShare >= 0.1f, crowded);
        EXPECT_TRUE(Untouched(random, 5)) << "no dithering draws";
    }
}

TEST(GrayEngineTest, DitheringNeedsADistanceAboveTwoAndASpreadDistribution) {
    struct Case {
        int distBar;
        bool crowded;
        bool dithered;
    };
    const Case cases[] = {
        {0, false, false}, {2, false, false}, {15, true, false}, {3, false, true}, {6, false, true},
    };
    for (const Case& c : cases) {
        const cv::Mat source = SpreadSource(c.crowded);
        const std::vector<int> own = LevelsOf(To32Bit(source));
        RandomGenerator random(9);
        const GrayRun run =
            RunGray(GridOf(8, 6), LibraryOfLevels(own), source, WithDistance(c.distBar), random);
        const bool changed = LevelsOf(run.map) != own;
        EXPECT_EQ(changed, c.dithered) << c.distBar << " " << c.crowded;
        EXPECT_EQ(run.analysis.Quality < 100, c.dithered) << c.distBar;
        EXPECT_EQ(!Untouched(random, 9), c.dithered) << c.distBar;
        // Levels are only exchanged, never made up.
        std::vector<int> planned = LevelsOf(run.map);
        std::vector<int> sorted = own;
        std::sort(planned.begin(), planned.end());
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(planned, sorted);
    }
}

TEST(GrayEngineTest, RefusesWithoutPicturesOrSourceOrBeyondTheCellLimit) {
    const LibraryRecords library = LibraryOfLevels({10, 20});
    const cv::Mat source = GrayPicture(4, 3, [](int, int) { return 10; });
    const cv::Mat noSource;
    struct Case {
        CellGrid grid;
        const LibraryRecords& pictures;
        const cv::Mat& picture;
    };
    const LibraryRecords empty;
    const Case cases[] = {
        {GridOf(4, 3), empty, source},
        {GridOf(4, 3), library, noSource},
        {GridOf(96, 79), library, source},  // 7584 cells
    };
    for (const Case& c : cases) {
        RandomGenerator random(1);
        GrayAnalysis analysis;
        analysis.Quality = 42;
        cv::Mat map(1, 1, CV_8UC4, cv::Scalar::all(7));
        EXPECT_FALSE(BuildGrayMap({c.grid, c.pictures, c.picture, random}, {}, analysis, map));
        EXPECT_EQ(analysis.Quality, 42);
        EXPECT_EQ(map.size(), cv::Size(1, 1));
    }
}

TEST(GrayEngineTest, PreviewControlWithoutAreaStillGivesTheMap) {
    RandomGenerator random(1);
    GraySettings settings;
    settings.Previews.Histogram = cv::Size(0, 0);
    settings.Previews.Reconstruction = cv::Size(0, 50);
    const GrayRun run =
        RunGray(GridOf(4, 3), LibraryOfLevels({10, 20}),
                GrayPicture(4, 3, [](int x, int) { return 10 * x; }), settings, random);
    ASSERT_TRUE(run.built);
    EXPECT_EQ(run.map.size(), cv::Size(4, 3));
    EXPECT_TRUE(run.analysis.Hist32.empty());
    EXPECT_TRUE(run.analysis.Recon32.empty());
    EXPECT_EQ(run.analysis.Gray32.size(), cv::Size(400, 20));
}

TEST(CellLevelsTest, ColumnByColumnFromTheGrayedSource) {
    // A colour source at grid size: the gray conversion alone decides.
    cv::Mat source(2, 3, CV_8UC3);
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 2; ++y) {
            source.at<cv::Vec3b>(y, x) = cv::Vec3b(0, static_cast<uchar>(50 * (x * 2 + y)), 200);
        }
    }
    const std::vector<int> levels = CellLevels(MakeGraySource(source, 3, 2));
    ASSERT_EQ(levels.size(), 7u);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(levels[static_cast<size_t>(k)], Round(0.299 * 200 + 0.587 * 50 * (k - 1))) << k;
    }
}

TEST(CellLevelsTest, ShrinkingWeighsTheWholeCell) {
    // Dark lines every tenth column: a filter that samples a few pixels per
    // cell sees either white or black; the mean is 229.5 (the edge cells,
    // with fewer neighbours to weigh, a few levels off).
    cv::Mat lines(400, 400, CV_8UC3, cv::Scalar::all(255));
    for (int x = 0; x < 400; x += 10) {
        lines.col(x).setTo(cv::Scalar::all(0));
    }
    for (const cv::Size size : {cv::Size(4, 4), cv::Size(20, 10), cv::Size(40, 5)}) {
        const std::vector<int> levels = CellLevels(MakeGraySource(lines, size.width, size.height));
        for (size_t k = 1; k < levels.size(); ++k) {
            EXPECT_NEAR(levels[k], 229.5, 10) << size << " cell " << k;
        }
    }
    // A plain picture stays plain, larger or smaller.
    const cv::Mat plain = Solid(37, 23, cv::Vec3b(90, 90, 90));
    for (const cv::Size size : {cv::Size(5, 3), cv::Size(80, 41)}) {
        const cv::Mat scaled = ResampleBicubic(plain, size.width, size.height);
        EXPECT_EQ(
            cv::norm(scaled, Solid(size.width, size.height, cv::Vec3b(90, 90, 90)), cv::NORM_INF),
            0)
            << size;
    }
}

TEST(RefineGrayMapTest, QualityZeroRunsOnePassOnTheOffsetBlocks) {
    // Distinct source levels; the map has one exchange in the block at
    // (0, 0) and one in the block at (1, 1).
    std::vector<int> source(16);
    for (int i = 0; i < 16; ++i) {
        source[static_cast<size_t>(i)] = 10 * i;
    }
    std::vector<int> map = source;
    std::swap(map[0 * 4 + 0], map[1 * 4 + 0]);  // (0, 0) and (1, 0)
    std::swap(map[1 * 4 + 1], map[2 * 4 + 2]);  // (1, 1) and (2, 2)
    const cv::Mat src = GrayMapOf(4, 4, source);

    cv::Mat once = GrayMapOf(4, 4, map);
    RefineGrayMap(once, src, 0);
    std::vector<int> expected = source;
    std::swap(expected[0 * 4 + 0], expected[1 * 4 + 0]);
    EXPECT_EQ(LevelsOf(once), expected);

    cv::Mat twice = GrayMapOf(4, 4, map);
    RefineGrayMap(twice, src, 1);
    EXPECT_EQ(LevelsOf(twice), source);
}

TEST(RefineGrayMapTest, OneRowOrOneColumnHasNoBlock) {
    for (const cv::Size size : {cv::Size(6, 1), cv::Size(1, 6)}) {
        const std::vector<int> source = {0, 50, 100, 150, 200, 250};
        const std::vector<int> map(source.rbegin(), source.rend());
        cv::Mat refined = GrayMapOf(size.width, size.height, map);
        RefineGrayMap(refined, GrayMapOf(size.width, size.height, source), 100);
        EXPECT_EQ(LevelsOf(refined), map) << size;
    }
}

TEST(RefineGrayMapTest, TiesGoToTheEarliestArrangement) {
    // Block levels (x, y) = 0, (x + 1, y) = 10, (x, y + 1) = 20,
    // (x + 1, y + 1) = 30; column by column that is 0, 20, 10, 30.
    const std::vector<int> block = {0, 20, 10, 30};
    struct Case {
        std::vector<int> source;  // column by column
        std::vector<int> result;
    };
    const Case cases[] = {
        // The top row wants 25, the bottom row 5: 3412, 3421, 4312 and
        // 4321 all cost 20; 3412 is listed first.
        {{25, 5, 25, 5}, {20, 0, 30, 10}},
        // Nothing beats the identity, which is tried first.
        {{5, 25, 5, 25}, block},
        // A unique best: 2143.
        {{10, 30, 0, 20}, {10, 30, 0, 20}},
    };
    for (const Case& c : cases) {
        // The only block starts at (0, 0): the second pass, offset 0.
        cv::Mat map = GrayMapOf(2, 2, block);
        RefineGrayMap(map, GrayMapOf(2, 2, c.source), 1);
        EXPECT_EQ(LevelsOf(map), c.result);
    }
}

// Pixels of `colour` in one column of a preview.
int CountInColumn(const cv::Mat& preview, int column, const cv::Vec4b& colour) {
    int count = 0;
    for (int y = 0; y < preview.rows; ++y) {
        count += preview.at<cv::Vec4b>(y, column) == colour ? 1 : 0;
    }
    return count;
}

TEST(GrayPreviewsTest, HistogramBarsAndTheTrueRatio) {
    const cv::Vec4b cellBar(128, 128, 108, 255);
    const cv::Vec4b libraryBar(158, 138, 108, 255);
    // Every cell in bin 1, every picture in bin 64: both peaks are 1, so a
    // full bar is 100 / 1.5 pixels tall. The true ratio shortens the bars of
    // the smaller set by the ratio of the totals.
    struct Case {
        int cells;
        int pictures;
        bool trueRatio;
        int cellBarHeight;
        int libraryBarHeight;
    };
    const Case cases[] = {
        {100, 400, false, 67, 67},
        {100, 400, true, 17, 67},
        {400, 100, true, 67, 17},
        {100, 100, true, 67, 67},
    };
    for (const Case& c : cases) {
        BinCounts cellBins{};
        BinCounts libraryBins{};
        cellBins[1] = c.cells;
        libraryBins[64] = c.pictures;
        const HistogramFigures figures{cellBins, libraryBins, c.cells, c.pictures, 1.0f, 1.0f};
        const cv::Mat hist =
            DrawHistogramPreview(figures, cv::Size(400, 200), c.trueRatio, 0x00F0F0F0);
        ASSERT_EQ(hist.size(), cv::Size(400, 200));
        // Bin 1 spans columns 0..5, bin 64 columns 395..399; 0 and 399 are
        // the frame.
        EXPECT_EQ(CountInColumn(hist, 3, cellBar), c.cellBarHeight) << c.cells << c.trueRatio;
        EXPECT_EQ(CountInColumn(hist, 397, libraryBar), c.libraryBarHeight) << c.cells;
        EXPECT_EQ(CountInColumn(hist, 3, libraryBar), 0);
        EXPECT_EQ(CountInColumn(hist, 397, cellBar), 0);
        // The middle line, the frame and the face colour between the bars.
        EXPECT_EQ(hist.at<cv::Vec4b>(99, 200), cv::Vec4b(127, 127, 127, 255));
        EXPECT_EQ(hist.at<cv::Vec4b>(0, 200), cv::Vec4b(127, 127, 127, 255));
        EXPECT_EQ(hist.at<cv::Vec4b>(150, 200), cv::Vec4b(240, 240, 240, 255));
    }
}

TEST(GrayPreviewsTest, GrayScaleAndTheMapInTheMosaicsProportions) {
    const cv::Mat scale = DrawGrayScalePreview(400);
    ASSERT_EQ(scale.size(), cv::Size(400, 20));
    EXPECT_EQ(scale.at<cv::Vec4b>(10, 0), cv::Vec4b(1, 1, 1, 255));
    EXPECT_EQ(scale.at<cv::Vec4b>(10, 399), cv::Vec4b(255, 255, 255, 255));
    for (int x = 1; x < 400; ++x) {
        EXPECT_GE(scale.at<cv::Vec4b>(19, x)[0], scale.at<cv::Vec4b>(19, x - 1)[0]);
    }

    struct Case {
        int columns;
        int rows;
        float shapeRatio;
        cv::Size preview;
    };
    const Case cases[] = {
        {8, 4, 0.75f, {300, 200}},  // 300 x 4 / 8 / 0.75
        {4, 8, 1.0f, {112, 225}},   // 225 x 4 / 8 = 112.5, halves to even
        {5, 5, 1.34f, {302, 225}},  // square grids fit the height
    };
    for (const Case& c : cases) {
        const cv::Mat map(c.rows, c.columns, CV_8UC4, cv::Scalar(60, 60, 60, 255));
        const cv::Mat preview = DrawReconstructionPreview(map, cv::Size(300, 225), c.shapeRatio);
        EXPECT_EQ(preview.size(), c.preview) << c.columns << "x" << c.rows;
        EXPECT_EQ(preview.at<cv::Vec4b>(0, 0), cv::Vec4b(60, 60, 60, 255));
    }
}

// Plain gray library pictures and a plain middle-gray source: a build with
// "Scramble source image" spreads the library's levels over the cells and
// places each picture on a cell of exactly its level.
class GrayBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_ / "library");
        for (const int level : {40, 90, 160, 220}) {
            WriteJpeg(folder_ / ("library/g" + std::to_string(level) + ".jpg"),
                      Solid(40, 40, cv::Vec3b::all(static_cast<uchar>(level))));
        }
        librarySettings_.LibraryFolder = folder_ / "library";
        librarySettings_.CellSize = 8;
        librarySettings_.ShapeRatio = 1.0f;
        settings_.Grid = {8, 4, 100};  // 4 x 2 cells on an 80 x 40 source
        settings_.Placement.Engine = ColourEngine::ScrambleSource;
        bitmaps_.Create();
        bitmaps_.SourceBitmap = Solid(80, 40, cv::Vec3b::all(128));
        ExtractMask(bitmaps_.SourceBitmap, bitmaps_.SourceMask);
    }

    // Level of each picture as measured.
    std::map<int, int> PictureLevels() const {
        std::map<int, int> levels;
        for (int rank = 1; rank <= library_.LibraryCount; ++rank) {
            levels[library_.LibraryOrder[static_cast<size_t>(rank)]] =
                Round(library_.LibraryKey[static_cast<size_t>(rank)] / 100.0);
        }
        return levels;
    }

    BuildServices Services() { return {random_, reporter_, nullptr, nullptr, 1}; }

    TempFolder folder_;
    LibrarySettings librarySettings_;
    LibraryRecords library_;
    RecordingReporter reporter_;
    MosaicSettings settings_;
    WorkingBitmaps bitmaps_;
    MosaicState state_;
    RandomGenerator random_{4};
};

TEST_F(GrayBuildTest, ScrambleSourcePlacesEveryCellByTheMap) {
    ASSERT_TRUE(MeasureLibrary(library_, librarySettings_, reporter_, EnglishTexts()));
    ASSERT_TRUE(BuildMosaic(settings_, library_, bitmaps_, state_, Services()).ok);
    const CellGrid& grid = state_.Plan.Grid;
    ASSERT_EQ(bitmaps_.GrayMap.size(), cv::Size(grid.Columns, grid.Rows));
    ASSERT_EQ(grid.CellCount(), 8);
    const std::map<int, int> pictureLevel = PictureLevels();
    std::map<int, int> cellsPerLevel;
    for (int k = 1; k <= grid.CellCount(); ++k) {
        const int level = bitmaps_.GrayMap.at<cv::Vec4b>(grid.RowOf(k), grid.ColumnOf(k))[2];
        ++cellsPerLevel[level];
        EXPECT_EQ(pictureLevel.at(state_.Plan.Chosen[static_cast<size_t>(k)]), level) << k;
    }
    // Each library level on two of the eight cells.
    ASSERT_EQ(cellsPerLevel.size(), 4u);
    for (const auto& [level, count] : cellsPerLevel) {
        EXPECT_EQ(count, 2) << level;
    }
    EXPECT_EQ(state_.Gray.Columns, 4);
    EXPECT_FALSE(state_.Gray.Hist32.empty());
}

TEST_F(GrayBuildTest, OtherEnginesLeaveTheMapAlone) {
    ASSERT_TRUE(MeasureLibrary(library_, librarySettings_, reporter_, EnglishTexts()));
    settings_.Placement.Engine = ColourEngine::KeepOriginal;
    ASSERT_TRUE(BuildMosaic(settings_, library_, bitmaps_, state_, Services()).ok);
    EXPECT_TRUE(bitmaps_.GrayMap.empty());
    EXPECT_EQ(state_.Gray.Columns, 0);
}

TEST_F(GrayBuildTest, RefreshAnalysesTheLibraryOnlyBeforeItIsMeasured) {
    const TextLookup text = EnglishTexts();
    const GrayRefreshInputs refresh{librarySettings_, text};
    ASSERT_TRUE(RefreshGrayAnalysis(settings_, refresh, library_, bitmaps_, state_, Services()));
    EXPECT_TRUE(library_.LibraryReady);
    EXPECT_EQ(library_.LibraryCount, 4);
    ASSERT_GE(reporter_.statuses.size(), 2u);
    EXPECT_EQ(reporter_.statuses[reporter_.statuses.size() - 2], "Creating grayscale map...");
    EXPECT_EQ(reporter_.statuses.back(), "Ready");
    EXPECT_EQ(bitmaps_.GrayMap.size(), cv::Size(4, 2));

    // Measured once, the library stands: the refresh works without its
    // folder and follows the page's controls.
    std::filesystem::remove_all(folder_ / "library");
    reporter_.statuses.clear();
    settings_.TrueRatio = true;
    state_.Gray.Hist32.release();
    EXPECT_TRUE(RefreshGrayAnalysis(settings_, refresh, library_, bitmaps_, state_, Services()));
    EXPECT_EQ(reporter_.statuses, (std::vector<std::string>{"Creating grayscale map...", "Ready"}));
    EXPECT_FALSE(state_.Gray.Hist32.empty());
    EXPECT_TRUE(reporter_.warnings.empty());
}

TEST_F(GrayBuildTest, RefreshWithoutPicturesOrSourceBuildsNothing) {
    const TextLookup text = EnglishTexts();
    const GrayRefreshInputs refresh{librarySettings_, text};
    std::filesystem::remove_all(folder_ / "library");
    std::filesystem::create_directories(folder_ / "library");
    EXPECT_FALSE(RefreshGrayAnalysis(settings_, refresh, library_, bitmaps_, state_, Services()));
    EXPECT_EQ(reporter_.warnings.size(), 1u);  // "No picture library detected."

    library_ = LibraryOfLevels({40, 90});
    library_.LibraryReady = true;
    bitmaps_.SourceBitmap.release();
    EXPECT_FALSE(RefreshGrayAnalysis(settings_, refresh, library_, bitmaps_, state_, Services()));
    EXPECT_TRUE(bitmaps_.GrayMap.empty());
    EXPECT_TRUE(std::find(reporter_.statuses.begin(), reporter_.statuses.end(),
                          "Creating grayscale map...") == reporter_.statuses.end());
}

}  // namespace
}  // namespace tesselux
