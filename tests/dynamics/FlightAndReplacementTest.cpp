/*
 * Checks the flight and replacement helpers directly (flight position and size curves, photo
 * reduction, range selection, cell choice), then drives the live cycle on the virtual clock to
 * test how booth photos are copied into the library. The curve tests use a 5000 ms flight, so
 * m/5000 is the fraction of the flight flown. FindReplacementTest builds a tiny MosaicState by
 * hand, and each FindReplacement call mutates it by marking the chosen cell, so later calls in the
 * same test depend on earlier ones. ReducedLibraryCopyTest starts the placements in its
 * constructor, and its tests only advance the timers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <filesystem>

#include <opencv2/imgcodecs.hpp>

#include "common/Random.h"
#include "config/texts/InterfaceTexts.h"
#include "dynamics/animation/FlightCurves.h"
#include "dynamics/animation/FlyAnimation.h"
#include "dynamics/live/PhotoPreparation.h"
#include "dynamics/live/ReplacementChoice.h"
#include "engine/placement/MosaicBuilder.h"
#include "support/LiveCycleFixture.h"

namespace tesselux {
namespace {

TEST(FlightCurves, EveryPathRunsFromTheStartCornerToTheCell) {
    // Both ends are checked for every path kind, so Wobble and Spiral may curve in between but
    // must start at (100, 50) and finish exactly at (700, 450).
    for (const PathKind kind : {PathKind::Linear, PathKind::Wobble, PathKind::Spiral}) {
        const FlightPath path{100, 50, 700, 450, kind, 1, -1, false};
        const FlightPoint start = FlightPosition(0, 5000, path);
        const FlightPoint end = FlightPosition(5000, 5000, path);
        EXPECT_NEAR(start.x, 100, 0.01);
        EXPECT_NEAR(start.y, 50, 0.01);
        EXPECT_NEAR(end.x, 700, 0.01);
        EXPECT_NEAR(end.y, 450, 0.01);
    }
}

TEST(FlightCurves, SlowStartCoversSevenPointSixPercentAtAQuarter) {
    FlightPath path{0, 0, 1000, 0, PathKind::Linear, 1, 1, true};
    // At 1250 of 5000 ms, a quarter of the way, the slow start should reach 1000 / (1 + e^2.5),
    // about 75.9 of 1000. Without it, the linear path reaches 250.
    EXPECT_NEAR(FlightPosition(1250, 5000, path).x, 1000.0 / (1.0 + std::exp(2.5)), 0.05);
    path.SlowStart = false;
    EXPECT_NEAR(FlightPosition(1250, 5000, path).x, 250.0, 0.01);
}

TEST(FlightCurves, ATargetStraightBelowKeepsTheLeftEdgeOnEveryPath) {
    for (const PathKind kind : {PathKind::Linear, PathKind::Wobble, PathKind::Spiral}) {
        // Start and target share x = 300. Whatever sideways swing a path kind adds, it must vanish
        // here at every sampled time.
        const FlightPath path{300, 0, 300, 800, kind, -1, 1, false};
        for (const double m : {0.0, 700.0, 2500.0, 4100.0}) {
            EXPECT_FLOAT_EQ(FlightPosition(m, 5000, path).x, 300.0f);
        }
    }
}

TEST(FlightCurves, SizeFallsFromJustUnderTheStartToTheCell) {
    // At t = 0 the size is just under the start: 1000 - 0.0358 * 960 = 965.632, which rounds to
    // 966.
    EXPECT_EQ(FlightSize(40, 1000, 0.0f), static_cast<int>(std::lround(1000 - 0.0358 * 960)));
    EXPECT_EQ(FlightSize(40, 1000, 1.0f), 40);
    int previous = FlightSize(40, 1000, 0.0f);
    // Sampling in float steps of 0.1 may stop just short of 1.0. The checks only need a size that
    // never grows and never drops below the cell's 40.
    for (float t = 0.1f; t <= 1.0f; t += 0.1f) {
        const int size = FlightSize(40, 1000, t);
        EXPECT_LE(size, previous);
        EXPECT_GE(size, 40);
        previous = size;
    }
}

TEST(ReducedPhotoSize, OnlyPhotosWiderThan1200AreReducedToTheirLongerSide) {
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {4000, 3000, 1200, 900},   // landscape: the width becomes 1200
        {1000, 3000, 1000, 3000},  // not wider than 1200: kept
        {1300, 3000, 520, 1200},   // wider, but portrait: the height becomes 1200
        {1200, 800, 1200, 800},
        {3000, 3000, 1200, 1200},
    };
    // The stream output names the failing size in the message, because the cases share one
    // assertion line.
    for (const Case& c : cases) {
        EXPECT_EQ(ReducedPhotoSize(c.width, c.height), cv::Size(c.expectedWidth, c.expectedHeight))
            << c.width << " x " << c.height;
    }
}

TEST(SelectFromRange, TheRangeIncludesTheFirstPositionOutsideTheTolerance) {
    struct Case {
        std::vector<int> sorted;  // position 0 is never a candidate
        int relax;
        int expected;
    };
    const Case cases[] = {
        {{0, 100, 105, 112, 130}, 80, 4},  // 100/112 = 0.893 > 0.88; 100/130 = 0.769
        {{0, 100, 105, 112, 130, 200}, 80, 4},
        {{0, 100, 105, 112, 130}, 100, 1},  // the best is always chosen
        {{0, 0, 5, 9}, 80, 1},              // a best distance of 0
        {{0, 100, 101, 102}, 0, 3},         // nothing reaches the tolerance: the last position
        {{0, 100}, 80, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectFromRange(c.sorted, c.relax), c.expected);
    }
}

// A 3 x 2 grid whose cells are plain colours; cell 2 is masked out.
class FindReplacementTest : public ::testing::Test {
protected:
    MosaicState mosaic;
    RandomGenerator random{7};

    FindReplacementTest() {
        // Three columns of two rows. The expected TargetX below implies column-major numbering:
        // cell 3 is index 2, column 2 / 2 = 1, row 2 % 2 = 0.
        CellGrid& grid = mosaic.Plan.Grid;
        grid.Columns = 3;
        grid.Rows = 2;
        grid.CellWidth = 10;
        grid.CellHeight = 20;
        // Seven entries, because cells are numbered 1 to 6 and entry 0 is left unused.
        mosaic.Plan.CellColours.resize(7);
        mosaic.Plan.CellVisible.assign(7, 1);
        mosaic.Plan.CellVisible[2] = 0;
        mosaic.PlacedTiles.resize(7);
        for (int k = 1; k <= 6; ++k) {
            // Cell k gets the plain level 40k, so the levels run 40, 80, ..., 240.
            Fill(k, 40 * k);
            // Picture order: the records are not in cell order.
            TPlaced& entry = mosaic.PlacedTiles[static_cast<size_t>(7 - k)];
            entry.Index = k;
            // Only the masked cell 2 carries the Alpha flag.
            entry.Alpha = k == 2;
        }
    }

    // Sets every region of a cell's red, green and blue grids to one level, giving the cell a
    // single flat colour.
    void Fill(int cell, int level) {
        RegionColours& colours = mosaic.Plan.CellColours[static_cast<size_t>(cell)];
        for (auto* grid : {&colours.Red, &colours.Green, &colours.Blue}) {
            for (auto& column : *grid) {
                column.fill(level);
            }
        }
    }

    static RegionColours Plain(int level) {
        RegionColours colours;
        for (auto* grid : {&colours.Red, &colours.Green, &colours.Blue}) {
            for (auto& column : *grid) {
                column.fill(level);
            }
        }
        return colours;
    }
};

TEST_F(FindReplacementTest, TheBestVisibleCellIsChosenMarkedAndPositioned) {
    // A level of 120 matches cell 3 exactly.
    const Replacement r = FindReplacement(Plain(120), mosaic, 100, "/lib/a.jpg", random);
    EXPECT_EQ(r.Cell, 3);  // level 120
    EXPECT_EQ(r.TargetX, 10);  // column 1
    EXPECT_EQ(r.TargetY, 0);   // row 0
    // Cell 3's record sits at PlacedTiles[7 - 3] = [4], so finding it requires mapping through
    // Index rather than the cell number.
    EXPECT_EQ(mosaic.PlacedTiles[4].Tile, "/lib/a.jpg");
    EXPECT_EQ(mosaic.PlacedTiles[4].New, 1);
    // One cell is marked, and the round counts the six cells.
    EXPECT_EQ(ReplacedLabel(r, InterfaceTexts::BuiltInEnglish()), "Replaced 1 of 6");
}

TEST_F(FindReplacementTest, AMaskedCellIsNeverChosenAndEveryVisibleCellOnceARound) {
    // The masked cell 2 (level 80) matches best, yet five photos go to the
    // five visible cells, each once; then a new round begins.
    std::set<int> cells;
    for (int photo = 0; photo < 5; ++photo) {
        // The photos must not reach the masked cell 2 even though it matches 80 exactly. After the
        // fifth, every visible cell is marked, and the round counter moves on to 2.
        cells.insert(FindReplacement(Plain(80), mosaic, 100, "p.jpg", random).Cell);
    }
    EXPECT_EQ(cells, (std::set<int>{1, 3, 4, 5, 6}));
    EXPECT_EQ(mosaic.ReplaceRound, 2);
    const int next = FindReplacement(Plain(80), mosaic, 100, "p.jpg", random).Cell;
    // Levels 40 (cell 1) and 120 (cell 3) are both 40 away from 80, so either may be chosen.
    EXPECT_TRUE(next == 1 || next == 3) << next;  // the two nearest visible cells
}

TEST_F(FindReplacementTest, TheLastUnmarkedCellSharesItsChanceWithTheFirstExcludedOne) {
    // With one unmarked visible cell left, the range reaches the first
    // excluded position, so the photo goes there half of the time.
    int lastCell = 0;
    int excluded = 0;
    for (int trial = 0; trial < 400; ++trial) {
        // Each trial starts from a fresh copy, so the marks from one trial never reach the next.
        MosaicState copy = mosaic;
        for (int m = 1; m <= 6; ++m) {
            // Marks every cell except cell 6 as already replaced this round.
            copy.PlacedTiles[static_cast<size_t>(m)].New = copy.PlacedTiles[static_cast<size_t>(m)].Index == 6 ? 0 : 1;
        }
        // Level 200 matches cell 5 exactly, but cell 5 is marked. Cell 6 (240) is the only
        // unmarked visible cell.
        const int cell = FindReplacement(Plain(200), copy, 80, "p.jpg", random).Cell;
        (cell == 6 ? lastCell : excluded) += 1;
    }
    // Over 400 trials, an even split gives about 200 each. A threshold of 150 on both sides allows
    // for random spread.
    EXPECT_GT(lastCell, 150);
    EXPECT_GT(excluded, 150);
}

TEST_F(FindReplacementTest, AWhollyTransparentSourceSpreadsPhotosOverEveryCell) {
    // With no visible cell at all, the choice falls back to spreading photos over all six cells.
    mosaic.Plan.CellVisible.assign(7, 0);
    std::set<int> cells;
    for (int photo = 0; photo < 6; ++photo) {
        cells.insert(FindReplacement(Plain(80), mosaic, 100, "p.jpg", random).Cell);
    }
    EXPECT_EQ(cells.size(), 6u);
}

// With " Save a copy of booth image" on, a booth photo wider than 1200
// pixels is replaced in the library by its reduced copy, but only once its
// own full-size original stands in the copy folder.
class ReducedLibraryCopyTest : public testing::LiveCycleFixture {
protected:
    ReducedLibraryCopyTest() {
        ControlValues& values = console.values();
        values.SetNumber("AmountSpin", 8);
        values.SetNumber("CellSpin", 24);
        // Every phase bar is set to 2, so each placement passes quickly through the timers.
        for (const char* bar : {"BlendBar", "ShowBar", "BoothBar", "FlyBar", "SleepBar"}) {
            values.SetNumber(bar, 2);
        }
        // 14410 is the interval setting whose interlude never comes due, so no interlude
        // interrupts these runs.
        values.SetNumber("ComBar", 14410);
        values.SetFlag("SWCopyBooth", true);
        values.SetText("BoothFolder", root / "booth");
        values.SetText("CopyFolder", root / "copies");
        std::filesystem::create_directories(root / "booth");
        for (int i = 0; i < 6; ++i) {
            cv::imwrite(root / ("library/pic" + std::to_string(i) + ".jpg"),
                        cv::Mat(48, 64, CV_8UC3, cv::Scalar(i * 40, 90, 200)));
        }
        console.bitmaps().Create();
        console.bitmaps().SourceBitmap = cv::Mat(48, 64, CV_8UC3, cv::Scalar(60, 120, 180));
        console.sourcePicturePath() = "/pictures/source.jpg";
        initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn);
        controller.StartPlacements();
    }

    // Drops a 1600 x 1200 photo and runs until it has been shown; answers
    // its bytes.
    std::string ShowBoothPhoto(const std::string& name, int seed) {
        cv::Mat photo(1200, 1600, CV_8UC3);
        // Random noise between seed and seed + 60 gives each photo its own bytes, so the byte
        // comparisons can tell them apart.
        cv::randu(photo, seed, seed + 60);
        cv::imwrite(root / ("booth/" + name), photo);
        // The bytes are read before the timers run, while the file still stands in the booth
        // folder.
        const std::string bytes = testing::ReadFile(root / ("booth/" + name));
        // Runs at most 6000 steps of 10 ms, a minute of virtual time, stopping once the
        // animation's last photo is this one.
        for (int step = 0; step < 6000; ++step) {
            timers.Advance(10);
            if (controller.animation().LastPhotoPath().ends_with("/" + name)) {
                break;
            }
        }
        EXPECT_TRUE(controller.animation().LastPhotoPath().ends_with("/" + name));
        return bytes;
    }

    int LibraryWidth(const std::string& name) const {
        // If the file cannot be read, cv::imread gives an empty Mat, whose width of 0 fails any
        // width check.
        return cv::imread(root / ("library/" + name)).cols;
    }
};

TEST_F(ReducedLibraryCopyTest, TheLibraryKeepsTheFullSizeUntilTheOriginalIsInTheCopyFolder) {
    // The copy folder is missing: the library keeps the only full-size photo.
    const std::string first = ShowBoothPhoto("first.jpg", 0);
    // The copy folder does not exist yet, so the 1600-pixel photo stays full size in the library,
    // byte for byte.
    EXPECT_EQ(LibraryWidth("first.jpg"), 1600);
    EXPECT_EQ(testing::ReadFile(root / "library/first.jpg"), first);
    bool warned = false;
    for (const auto& line : console.log().Lines()) {
        warned = warned || line.find("Warning: snapshot image could not be saved (" +
                                     root / "copies) ") != std::string::npos;
    }
    EXPECT_TRUE(warned);

    std::filesystem::create_directories(root / "copies");
    const std::string second = ShowBoothPhoto("second.jpg", 100);
    // With the folder present, the landscape 1600 x 1200 photo is reduced to 1200 x 900 in the
    // library. The copy folder keeps the original bytes.
    EXPECT_EQ(LibraryWidth("second.jpg"), 1200);
    EXPECT_EQ(testing::ReadFile(root / "copies/second.jpg"), second);
    // The earlier photo, which had no original in the copy folder, is not reduced afterwards.
    EXPECT_EQ(LibraryWidth("first.jpg"), 1600);
}

}  // namespace
}  // namespace tesselux
