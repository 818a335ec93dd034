#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <utility>

#include <opencv2/imgcodecs.hpp>

#include "common/BackgroundWork.h"
#include "common/Random.h"
#include "config/texts/ApplyInterfaceTexts.h"
#include "dynamics/animation/FlyAnimation.h"
#include "dynamics/animation/RebuildPlacement.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/ConsoleLabels.h"
#include "dynamics/console/MosaicInitiator.h"
#include "dynamics/live/DynamicsController.h"
#include "dynamics/live/PhotoList.h"
#include "support/FakePorts.h"
#include "support/LiveCycleFixture.h"
#include "support/RecordingDisplay.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

namespace fs = std::filesystem;
using Phase = DynamicsController::Phase;

constexpr int kCellWidth = 12;
constexpr int kCellHeight = 9;
constexpr std::uint32_t kBack = 0x00302010;     // 0x00BBGGRR
const cv::Scalar kBackPixel(0x30, 0x20, 0x10);  // as the mosaic holds it (BGR)

// Each cell's tile has its own colour: blue by column, green by row.
cv::Scalar TileColour(int column, int row) { return cv::Scalar(25 * column, 30 * row, 128); }

// The live cycle in clear mode over a mosaic laid out by hand (any grid,
// tiles of known colours), with every phase short: a placement takes about
// a second of virtual time.
class ClearModeTest : public testing::LiveCycleFixture {
protected:
    RandomGenerator random{7};

    ClearModeTest() {
        console.folders().PicturesFolder = root / "pictures";
        fs::create_directories(root / "pictures");
        ControlValues& values = console.values();
        for (const auto& [name, value] :
             std::initializer_list<std::pair<const char*, double>>{{"FrameBox", 20},
                                                                   {"BlendBar", 0},
                                                                   {"ShowBar", 0},
                                                                   {"BoothBar", 0},
                                                                   {"FlyBar", 1},
                                                                   {"SleepBar", 0},
                                                                   {"ComBar", 14410},
                                                                   {"FlyBox", 0},
                                                                   {"ColBar2", 0},
                                                                   {"BlendBar2", 0},
                                                                   {"BackCol", kBack}}) {
            values.SetNumber(name, value);
        }
        values.SetFlag("CBClear", true);
        console.bitmaps().Create();
    }

    // A built mosaic of columns x rows cells as clear mode finds it: tiles
    // named per cell, the mask (all opaque unless given), and the orders.
    void Build(int columns, int rows, int side, bool cellFill = false, cv::Mat mask = {}) {
        MosaicState& m = initiator.mosaic();
        CellGrid& g = m.Plan.Grid;
        g.Columns = columns;
        g.Rows = rows;
        g.CellWidth = kCellWidth;
        g.CellHeight = kCellHeight;
        g.ShapeRatio = static_cast<float>(kCellWidth) / kCellHeight;
        g.MosaicWidth = columns * kCellWidth;
        g.MosaicHeight = rows * kCellHeight;
        const int cells = g.CellCount();
        m.Plan.CellVisible.assign(static_cast<size_t>(cells) + 1, 1);
        m.Plan.CellColours.assign(static_cast<size_t>(cells) + 1, RegionColours{});
        m.PlacedTiles.assign(static_cast<size_t>(cells) + 1, TPlaced{});
        for (int k = 1; k <= cells; ++k) {
            const std::string tile = root / ("tiles/" + std::to_string(k) + ".jpg");
            fs::create_directories(root / "tiles");
            cv::imwrite(tile, cv::Mat(24, 32, CV_8UC3, TileColour(g.ColumnOf(k), g.RowOf(k))),
                        {cv::IMWRITE_JPEG_QUALITY, 98});
            m.PlacedTiles[static_cast<size_t>(k)] =
                TPlaced{tile, g.ColumnOf(k), g.RowOf(k), 0, 0, k};
            const cv::Scalar colour = TileColour(g.ColumnOf(k), g.RowOf(k));
            RegionColours& measured = m.Plan.CellColours[static_cast<size_t>(k)];
            for (int x = 0; x < 3; ++x) {
                for (int y = 0; y < 3; ++y) {
                    measured.Blue[x][y] = static_cast<int>(colour[0]);
                    measured.Green[x][y] = static_cast<int>(colour[1]);
                    measured.Red[x][y] = static_cast<int>(colour[2]);
                }
            }
        }
        m.Mosaic = cv::Mat(g.MosaicHeight, g.MosaicWidth, CV_8UC3, cv::Scalar(200, 200, 200));
        m.Start = {48, 36};
        console.bitmaps().SourceMask =
            mask.empty() ? cv::Mat(g.MosaicHeight, g.MosaicWidth, CV_8UC4, cv::Scalar::all(255))
                         : mask;
        console.bitmaps().BlurredSource =
            cv::Mat(g.MosaicHeight, g.MosaicWidth, CV_8UC4, cv::Scalar::all(90));
        console.values().SetNumber("RebuildBox", side - 1);
        m.Orders = FillOrders{};
        if (cellFill) {
            console.values().SetNumber("EngineBox",
                                       static_cast<int>(ColourEngine::FullyRandomized));
            PrepareCellFillOrder(g, console.bitmaps().SourceMask, random, m.PlacedTiles, m.Orders);
        }
        PrepareBlockOrder(g, side - 1, random, m.Orders);
    }

    // A mask whose columns left of `x` are transparent.
    cv::Mat LeftTransparent(int columns, int rows, int x) const {
        cv::Mat mask(rows * kCellHeight, columns * kCellWidth, CV_8UC4, cv::Scalar::all(255));
        mask.colRange(0, x).setTo(cv::Scalar::all(0));
        return mask;
    }

    // Photos for the cell fill, in the photo list.
    void Photos(int count) {
        std::vector<std::string> files{""};
        for (int i = 0; i < count; ++i) {
            files.push_back(root / ("library/photo" + std::to_string(i) + ".jpg"));
            cv::imwrite(files.back(), cv::Mat(60, 80, CV_8UC3, cv::Scalar(10 + 40 * i, 200, 60)));
        }
        controller.photoList().Fill(files, random, clock);
    }

    // A booth photo taken in, in the colour of one cell's tile, so the
    // replacement choice (at full accuracy) sends it there.
    void BoothPhoto(const std::string& name, int column, int row) {
        cv::imwrite(root / ("library/" + name), cv::Mat(60, 80, CV_8UC3, TileColour(column, row)));
        controller.photoList().AddBoothPhoto(name);
    }

    // Runs until `landings` blocks or cells have landed in all (at most ten
    // virtual minutes).
    void RunUntilLanded(size_t landings) {
        for (int step = 0; step < 60000 && display.changes.size() < landings; ++step) {
            timers.Advance(10);
        }
        ASSERT_EQ(display.changes.size(), landings);
    }

    cv::Scalar CellMean(int column, int row) const {
        const cv::Rect cell(column * kCellWidth + 3, row * kCellHeight + 2, kCellWidth - 6,
                            kCellHeight - 4);
        return cv::mean(display.shown(cell));
    }
    static bool Near(const cv::Scalar& a, const cv::Scalar& b) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(a[c] - b[c]) > 10) {
                return false;
            }
        }
        return true;
    }
    bool Logged(const std::string& text) {
        const auto& lines = console.log().Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }
    std::set<std::pair<int, int>> LandedCorners() const {
        std::set<std::pair<int, int>> corners;
        for (const cv::Rect& r : display.changes) {
            corners.insert({r.x / kCellWidth, r.y / kCellHeight});
        }
        return corners;
    }
};

TEST_F(ClearModeTest, BlocksOfTwoOnATenBySevenGridRebuildEachBlockFromItsOwnTiles) {
    Build(10, 7, 2);
    controller.StartPlacements();
    // The picture starts empty, in the background colour.
    EXPECT_EQ(display.shown.at<cv::Vec3b>(0, 0), cv::Vec3b(0x30, 0x20, 0x10));
    EXPECT_EQ(controller.CurrentPhase(), Phase::FadeIn);
    EXPECT_EQ(display.layer.rect.size(), cv::Size2d(48, 36));

    // 5 x 3 regular blocks, the bottom row at row 5 overlapping row 4, and
    // the corner (the bottom row's last block once more): 21 entries, one
    // pass.
    RunUntilLanded(21);
    for (const cv::Rect& r : display.changes) {
        EXPECT_EQ(r.size(), cv::Size(2 * kCellWidth, 2 * kCellHeight));
    }
    std::set<std::pair<int, int>> expected;
    for (const BlockPosition& b : initiator.mosaic().Orders.RebuildOrder) {
        expected.insert({b.Column, b.Row});
    }
    EXPECT_EQ(LandedCorners(), expected);
    EXPECT_EQ(expected.count({4, 5}), 1u);
    EXPECT_EQ(expected.count({4, 4}), 1u);
    EXPECT_EQ(controller.animation().PassesCompleted(), 1);
    EXPECT_EQ(initiator.mosaic().Orders.RebuildPosition, 0);

    // Every cell shows its own tile: the block's tiles were drawn in their
    // places, column by column.
    for (int column = 0; column < 10; ++column) {
        for (int row = 0; row < 7; ++row) {
            EXPECT_TRUE(Near(CellMean(column, row), TileColour(column, row)))
                << "cell " << column << "," << row << ": " << CellMean(column, row);
        }
    }
    // One line per block, not one per tile.
    const auto& lines = console.log().Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("Original size 3:") != std::string::npos;
                            }),
              21);
    EXPECT_TRUE(Logged("Original size 3: 4 tiles, 32x24"));
    // The next block was drawn together ahead of its placement.
    EXPECT_GE(controller.animation().BlocksAhead().Hits(), 19);
}

TEST_F(ClearModeTest, TransparencyAtStartSkipsBlocksInTheTransparentHalf) {
    // Columns 0 to 4 transparent: the blocks at columns 0 and 2 lie wholly
    // in it, those at column 4 reach into the opaque half.
    Build(10, 7, 2, false, LeftTransparent(10, 7, 5 * kCellWidth));
    console.values().SetNumber("TransparentBox", 1);
    controller.StartPlacements();
    EXPECT_FALSE(display.layer.opaque);
    RunUntilLanded(13);
    std::set<std::pair<int, int>> expected;
    for (const BlockPosition& b : initiator.mosaic().Orders.RebuildOrder) {
        if (b.Column >= 4) {
            expected.insert({b.Column, b.Row});
        }
    }
    EXPECT_EQ(expected.size(), 12u);  // and the corner block twice
    EXPECT_EQ(LandedCorners(), expected);
    // Column 4 lands in the background colour, column 5 with its tile.
    EXPECT_TRUE(Near(CellMean(4, 1), kBackPixel));
    EXPECT_TRUE(Near(CellMean(5, 1), TileColour(5, 1)));
}

TEST_F(ClearModeTest, TheCellFillStartsAtPositionOneAndSnapshotsEveryPass) {
    Build(4, 3, 1, true);
    Photos(5);
    const MosaicState& m = initiator.mosaic();
    ASSERT_EQ(m.Orders.RandomFillCount, 12);
    controller.StartPlacements();
    EXPECT_EQ(console.dynamics().RandomFillPosition, 1);
    RunUntilLanded(1);
    EXPECT_EQ(display.changes[0].tl(),
              cv::Point(m.PlacedTiles[1].X * kCellWidth, m.PlacedTiles[1].Y * kCellHeight));

    RunUntilLanded(12);
    const std::string snapshot = SnapshotPath(root / "pictures", clock.NowMs());
    EXPECT_FALSE(fs::exists(snapshot));
    std::set<std::pair<int, int>> all;
    for (int m1 = 1; m1 <= 12; ++m1) {
        all.insert(
            {m.PlacedTiles[static_cast<size_t>(m1)].X, m.PlacedTiles[static_cast<size_t>(m1)].Y});
        EXPECT_EQ(fs::path(m.PlacedTiles[static_cast<size_t>(m1)].Tile).parent_path(),
                  fs::path(root / "library"));
    }
    EXPECT_EQ(LandedCorners(), all);

    // The thirteenth placement ends the pass: the full picture is saved and
    // the fill begins again at position 1.
    RunUntilLanded(13);
    EXPECT_EQ(console.dynamics().RandomFillPosition, 1);
    EXPECT_EQ(display.changes[12], display.changes[0]);
    const cv::Mat saved = cv::imread(snapshot);
    ASSERT_FALSE(saved.empty()) << snapshot;
    EXPECT_EQ(saved.size(), cv::Size(4 * kCellWidth, 3 * kCellHeight));
    EXPECT_EQ(controller.animation().SnapshotsWritten(), 1);

    // A second pass within the same minute replaces the same file.
    RunUntilLanded(25);
    EXPECT_EQ(controller.animation().SnapshotsWritten(), 2);
    EXPECT_EQ(SnapshotPath(root / "pictures", clock.NowMs()), snapshot);
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "pictures"), fs::directory_iterator()),
              1);

    // A new mosaic's fill order starts at its first position too.
    Build(4, 3, 1, true);
    RunUntilLanded(26);
    EXPECT_EQ(console.dynamics().RandomFillPosition, 1);
    EXPECT_EQ(display.changes[25].tl(),
              cv::Point(m.PlacedTiles[1].X * kCellWidth, m.PlacedTiles[1].Y * kCellHeight));
}

TEST_F(ClearModeTest, ASnapshotThatCannotBeWrittenIsLoggedAndTheShowGoesOn) {
    Build(4, 3, 1, true);
    Photos(2);
    console.folders().PicturesFolder = root / "no such folder";
    controller.StartPlacements();
    RunUntilLanded(14);
    EXPECT_EQ(controller.animation().SnapshotsWritten(), 0);
    EXPECT_TRUE(Logged("was not written"));
}

TEST_F(ClearModeTest, AFinishedPassMakesTheInterludeDueOnlyWhenTheScenarioSaysSo) {
    for (const int force : {0, 1}) {
        SCOPED_TRACE(force);
        // Blocks of 6 on 10 x 7: four blocks, the edge ones overlapping.
        Build(10, 7, 6);
        console.scenario().ForceInterludeAfterPass = force;
        console.values().SetNumber("ComBar", 600);
        controller.StartPlacements();
        RunUntilLanded(4);
        // Watched tick by tick: the due interlude is soon served (by a new
        // mosaic, which fails here for want of a source, and the show goes
        // on), and that clears it.
        bool due = false;
        for (int step = 0; step < 100; ++step) {
            timers.Advance(10);
            due = due || console.dynamics().InterludeDue;
        }
        EXPECT_EQ(due, force == 1);
        console.dynamics().InterludeDue = false;
        console.scenario().ForceInterludeAfterPass = 0;
        controller.StartPlacements();  // stop
        timers.Advance(5000);
        display.changes.clear();
    }
}

TEST_F(ClearModeTest, SearchesThatFindNothingSkipThePlacementAndRest) {
    struct Case {
        const char* name;
        bool cellFill;
        const char* logged;
    };
    for (const Case& c :
         {Case{"every block transparent", false, "every block lies in the transparent part"},
          Case{"no photo file", true, "no photo of the photo list exists"}}) {
        SCOPED_TRACE(c.name);
        Build(10, 7, 2, c.cellFill,
              c.cellFill ? cv::Mat() : LeftTransparent(10, 7, 10 * kCellWidth));
        console.values().SetNumber("TransparentBox", c.cellFill ? 0 : 1);
        if (c.cellFill) {
            Photos(2);
            fs::remove_all(root / "library");
        }
        controller.StartPlacements();
        EXPECT_EQ(controller.CurrentPhase(), Phase::Rest);
        EXPECT_TRUE(Logged(c.logged));
        EXPECT_FALSE(console.dynamics().PlacementBusy);
        timers.Advance(3000);  // rest after rest, nothing shown
        EXPECT_EQ(controller.CurrentPhase(), Phase::Rest);
        EXPECT_TRUE(display.changes.empty());
        EXPECT_EQ(console.dynamics().RandomFillPosition, 0);
        controller.StartPlacements();  // stop
        timers.Advance(1000);
    }
}

TEST_F(ClearModeTest, AWaitingBoothPhotoFliesIntoItsBestCellBeforeTheNextBlock) {
    Build(10, 7, 2);
    Photos(3);
    console.values().SetNumber("RelaxBar", 100);
    ASSERT_TRUE(console.values().Flag("CBClearBooth"));  // on unless the operator turns it off
    const cv::Size block(2 * kCellWidth, 2 * kCellHeight);
    const cv::Size cell(kCellWidth, kCellHeight);

    // Two photos arrive before the start: each comes before a block, so the
    // rebuild goes on however many wait.
    BoothPhoto("guest1.jpg", 7, 5);
    BoothPhoto("guest2.jpg", 2, 1);
    controller.StartPlacements();
    RunUntilLanded(4);
    EXPECT_EQ(display.changes[0], cv::Rect(cv::Point(2 * kCellWidth, 1 * kCellHeight), cell));
    EXPECT_EQ(display.changes[1].size(), block);
    EXPECT_EQ(display.changes[2], cv::Rect(cv::Point(7 * kCellWidth, 5 * kCellHeight), cell));
    EXPECT_EQ(display.changes[3].size(), block);
    EXPECT_TRUE(Logged("New picture triggered: guest2.jpg"));
    EXPECT_EQ(controller.animation().BoothPhotosBetweenBlocks(), 2);
    RunUntilLanded(6);
    EXPECT_EQ(display.changes[4].size(), block) << "no booth photo waits: blocks only";
    EXPECT_EQ(display.changes[5].size(), block);

    // One arriving during the show comes next, before the next block.
    BoothPhoto("guest3.jpg", 4, 3);
    RunUntilLanded(8);
    EXPECT_EQ(display.changes[6], cv::Rect(cv::Point(4 * kCellWidth, 3 * kCellHeight), cell));
    EXPECT_EQ(display.changes[7].size(), block);
    EXPECT_EQ(controller.animation().BoothPhotosBetweenBlocks(), 3);

    // With the switch off the rebuild shows only its blocks, and the photo
    // keeps waiting at the head of the list.
    console.values().SetFlag("CBClearBooth", false);
    BoothPhoto("guest4.jpg", 1, 1);
    RunUntilLanded(12);
    for (size_t i = 8; i < 12; ++i) {
        EXPECT_EQ(display.changes[i].size(), block) << i;
    }
    EXPECT_EQ(console.photoGrid().Cell(1, 1), "guest4.jpg");
    EXPECT_EQ(controller.animation().BoothPhotosBetweenBlocks(), 3);
}

// A block is shown for the show time, however the last placement was
// shown: a booth photo before it left BoothPhotoShown set, and every block
// then took the booth show time (5 s of "Static" instead of 0.5 s). And a
// phase of half seconds ends on time, not at the next 200 ms tick.
TEST_F(ClearModeTest, EachPlacementTakesWhatItsBarsSetWithinAFrame) {
    Build(12, 12, 6);
    // The start size is above the block's size, so the flight runs its time.
    initiator.mosaic().Start = {120, 90};
    Photos(3);
    ControlValues& values = console.values();
    // Half seconds, as the bars set them: 3.5 s a block.
    values.SetNumber("BlendBar", 1);   // 0.5 s
    values.SetNumber("ShowBar", 1);    // 0.5 s
    values.SetNumber("BoothBar", 10);  // 5 s
    values.SetNumber("FlyBar", 2);     // 1 s
    values.SetNumber("SleepBar", 3);   // 1.5 s
    const std::int64_t blockMs = 500 + 500 + 1000 + 1500;
    const std::int64_t boothMs = 500 + 5000 + 1000 + 1500;
    const std::int64_t frameMs = 50;  // flights at 20 frames per second
    std::vector<DynamicsController::PhaseTiming> timings;
    controller.phaseEnded = [&](const DynamicsController::PhaseTiming& t) { timings.push_back(t); };
    std::vector<std::int64_t> landed;
    BoothPhoto("guest.jpg", 3, 3);
    controller.StartPlacements();
    const std::int64_t start = clock.NowMs();
    for (size_t done = 1; done <= 5; ++done) {
        RunUntilLanded(done);
        landed.push_back(clock.NowMs());
    }
    // The booth photo first (1 cell), then four 6 x 6 blocks.
    EXPECT_EQ(display.changes[0].size(), cv::Size(kCellWidth, kCellHeight));
    EXPECT_GE(landed[0] - start, boothMs - 1500);  // no rest before the first
    EXPECT_LE(landed[0] - start, boothMs - 1500 + frameMs);
    for (size_t i = 1; i < landed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(display.changes[i].size(), cv::Size(6 * kCellWidth, 6 * kCellHeight));
        // A rest, then the block's fade-in, show and flight.
        EXPECT_GE(landed[i] - landed[i - 1], blockMs);
        EXPECT_LE(landed[i] - landed[i - 1], blockMs + frameMs);
    }
    for (const auto& t : timings) {
        EXPECT_LE(t.actualMs, t.plannedMs + t.tickMs);
        if (t.phase == Phase::Show) {
            EXPECT_EQ(t.plannedMs, &t == &timings[1] ? 5000 : 500);
        }
    }
}

TEST_F(ClearModeTest, TheCounterShowsThePassProgressOnLanding) {
    struct Case {
        const char* name;
        int side;
        bool cellFill;
        const char* pattern;  // with the count of the pass
        int all;
    };
    for (const Case& c : {Case{"blocks", 2, false, "Rebuilt %d of 21 blocks", 21},
                          Case{"cells", 1, true, "Filled %d of 12 cells", 12}}) {
        SCOPED_TRACE(c.name);
        display.changes.clear();
        if (c.cellFill) {
            Build(4, 3, 1, true);
            Photos(3);
        } else {
            Build(10, 7, c.side);
        }
        controller.animation().ShowNewMosaicCount();
        EXPECT_EQ(view.Get("ReplaceLbl").text, CountText(c.pattern, 0, 0));
        controller.StartPlacements();
        EXPECT_EQ(view.Get("ReplaceLbl").text, CountText(c.pattern, 0, 0)) << "not before landing";
        for (int done = 1; done <= c.all + 1; ++done) {
            RunUntilLanded(static_cast<size_t>(done));
            const int shown = (done - 1) % c.all + 1;
            EXPECT_EQ(view.Get("ReplaceLbl").text, CountText(c.pattern, shown, 0));
        }
        controller.StartPlacements();  // stop
        timers.Advance(5000);
    }
}

// Every pixel of a block belongs to exactly one of its tiles, in any block
// size: the block drawn together equals its tiles drawn one by one, and no
// line of the background colour runs between them. Start sizes whose
// s-th parts do not divide evenly (998 / 6 = 166.3) once left such a line.
TEST(RebuildBlockTest, TheBlockIsItsTilesDrawnOneByOneWithoutSeams) {
    testing::TempFolder folder;
    const cv::Vec4b back(0, 0, 0, 255);
    for (const cv::Size start : {cv::Size(998, 749), cv::Size(640, 480), cv::Size(47, 35)}) {
        for (int side = 1; side <= 6; ++side) {
            SCOPED_TRACE(std::to_string(start.width) + " side " + std::to_string(side));
            RebuildBlockJob job;
            job.Side = side;
            job.Grid.CellWidth = 16;
            job.Grid.CellHeight = 12;
            job.Photo.ShapeRatio = 4.0f / 3.0f;
            job.Photo.Start = {start.width, start.height};
            job.BackColour = 0;
            for (int t = 0; t < side * side; ++t) {
                const std::string tile = folder / ("tile" + std::to_string(t) + ".jpg");
                cv::imwrite(tile,
                            cv::Mat(30, 40, CV_8UC3, cv::Scalar(60 + 5 * t, 250 - 6 * t, 128)),
                            {cv::IMWRITE_JPEG_QUALITY, 100});
                job.Tiles.push_back(tile);
            }
            const cv::Mat block = PrepareRebuildBlock(job).Layer;
            ASSERT_EQ(block.type(), CV_8UC4);
            cv::Mat owners(block.size(), CV_32S, cv::Scalar(-1));
            for (int t = 0; t < side * side; ++t) {
                RebuildBlockJob alone = job;
                for (int other = 0; other < side * side; ++other) {
                    if (other != t) {
                        alone.Tiles[static_cast<size_t>(other)].clear();
                    }
                }
                const cv::Mat drawn = PrepareRebuildBlock(alone).Layer;
                ASSERT_EQ(drawn.size(), block.size());
                for (int y = 0; y < drawn.rows; ++y) {
                    for (int x = 0; x < drawn.cols; ++x) {
                        if (drawn.at<cv::Vec4b>(y, x) == back) {
                            continue;
                        }
                        ASSERT_EQ(owners.at<int>(y, x), -1) << "tiles overlap at " << x << "," << y;
                        owners.at<int>(y, x) = t;
                        ASSERT_EQ(block.at<cv::Vec4b>(y, x), drawn.at<cv::Vec4b>(y, x))
                            << "tile " << t << " at " << x << "," << y;
                    }
                }
            }
            std::vector<cv::Point> seams;
            cv::findNonZero(owners == -1, seams);
            ASSERT_TRUE(seams.empty()) << seams.size() << " pixels of no tile, the first at "
                                       << seams.front().x << "," << seams.front().y;
        }
    }
}

}  // namespace
}  // namespace tesselux
