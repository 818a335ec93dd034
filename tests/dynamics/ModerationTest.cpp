/*
 * Tests photo moderation as part of the live cycle. It covers tile labels (letter columns from A,
 * rows from 1) and their parsing, and finding a placed photo by label or by name. It also covers
 * the queue that holds booth photos until each is approved or declined, the queue's text form and
 * reload after a restart, and the outline drawn around a found cell. The fixture builds a small
 * mosaic from six library pictures through the initiator and starts placements. Every test then
 * drives the show by advancing fake timers in 10 ms steps and records each booth photo that a
 * fly-in displayed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <opencv2/imgcodecs.hpp>

#include "dynamics/animation/FlyAnimation.h"
#include "dynamics/live/PhotoList.h"
#include "dynamics/moderation/PhotoModeration.h"
#include "engine/library/SafeWrite.h"
#include "engine/placement/CellGrid.h"
#include "support/LiveCycleFixture.h"

namespace tesselux {
namespace {

namespace fs = std::filesystem;
using State = PhotoStatus::State;

TEST(TileLabelTest, ColumnsAreLettersFromAAndRowsCountFromOne) {
    const struct {
        int column;
        int row;
        const char* label;
    } cases[] = {
        {0, 0, "A-1"},   {2, 11, "C-12"}, {25, 0, "Z-1"},   {26, 4, "AA-5"},
        {51, 0, "AZ-1"}, {52, 0, "BA-1"}, {701, 0, "ZZ-1"}, {702, 9, "AAA-10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TileLabel(c.column, c.row), c.label);
        EXPECT_EQ(ParseTileLabel(c.label), (CellPosition{c.column, c.row})) << c.label;
    }
    // Parsing ignores case and surrounding spaces and does not need the dash.
    EXPECT_EQ(ParseTileLabel(" c 12 "), (CellPosition{2, 11}));
    EXPECT_EQ(ParseTileLabel("aa12"), (CellPosition{26, 11}));
    // Rejected: empty text, a row without letters, row 0, a missing row, trailing characters, a
    // file name and a leading dash.
    for (const char* notALabel : {"", "12", "C-0", "C-", "C-12x", "guest.jpg", "-3"}) {
        EXPECT_FALSE(ParseTileLabel(notALabel)) << notALabel;
    }
}

TEST(FindPlacedPhotoTest, ByLabelOnASmallAndAWideGridAndByName) {
    // Column 39 on the wide grid is "AN" (26 for A-, plus 13 for N), which checks two-letter
    // labels through the whole search.
    for (const int columns : {8, 40}) {
        CellGrid grid;
        grid.Columns = columns;
        grid.Rows = 5;
        // The list holds one default entry before the pushed tile, so the match cannot simply be
        // the first element.
        PlacedTileList tiles(1);
        TPlaced tile;
        tile.Tile = "/lib/Guest_0042.jpg";
        tile.X = columns - 1;
        tile.Y = 3;
        tiles.push_back(tile);
        const std::string label = columns == 8 ? "H-4" : "AN-4";
        const auto byLabel = FindPlacedPhoto(label, tiles, grid);
        ASSERT_TRUE(byLabel);
        EXPECT_EQ(byLabel->cell, (CellPosition{columns - 1, 3}));
        EXPECT_EQ(byLabel->file, "Guest_0042.jpg");
        // Name matching is shown to ignore case, to work without the extension and to accept a
        // part of the name.
        for (const char* name : {"guest_0042.JPG", "Guest_0042", "0042"}) {
            const auto byName = FindPlacedPhoto(name, tiles, grid);
            ASSERT_TRUE(byName) << name;
            EXPECT_EQ(byName->label, label);
        }
        // The label parses, but its column lies beyond the grid, so nothing is found.
        EXPECT_FALSE(FindPlacedPhoto(columns == 8 ? "I-1" : "AO-1", tiles, grid));  // off the grid
        EXPECT_FALSE(FindPlacedPhoto("nobody", tiles, grid));
    }
}

// The live cycle with the moderation switch on: a small mosaic of six
// library pictures, short phases, a booth folder and the workspace in a
// scratch folder.
class ModerationTest : public testing::LiveCycleFixture {
protected:
    ModerationTest() {
        ControlValues& values = console.values();
        values.SetNumber("AmountSpin", 8);
        values.SetNumber("CellSpin", 24);
        for (const char* bar :
             {"BlendBar", "ShowBar", "BoothBar", "FlyBar", "SleepBar", "WaitBar"}) {
            // Every phase control is set to 2 so that phases stay short and a 30-second run covers
            // several cycles.
            values.SetNumber(bar, 2);
        }
        values.SetNumber("ComBar", 14410);
        values.SetText("BoothFolder", root / "booth");
        // Moderation is on, so booth photos wait in the queue instead of going straight into the
        // show.
        values.SetFlag("SWModerate", true);
        console.folders().WorkspaceFolder = root / "workspace";
        fs::create_directories(root / "booth");
        for (int i = 0; i < 6; ++i) {
            cv::imwrite(root / ("library/pic" + std::to_string(i) + ".jpg"),
                        cv::Mat(48, 64, CV_8UC3, cv::Scalar(i * 40, 90, 200)));
        }
        console.bitmaps().Create();
        console.bitmaps().SourceBitmap = cv::Mat(48, 64, CV_8UC3, cv::Scalar(60, 120, 180));
        console.sourcePicturePath() = "/pictures/source.jpg";
        initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn);
        controller.StartPlacements();
        controller.animation();
    }

    PhotoModeration& moderation() { return controller.moderation(); }
    ModerationQueue& queue() { return moderation().queue(); }

    void Drop(const std::string& name, int seed) {
        cv::imwrite(root / ("booth/" + name),
                    cv::Mat(120, 160, CV_8UC3, cv::Scalar(seed, 200, 30)));
    }
    // Runs the show for `ms`, noting every booth photo a fly-in showed.
    void Run(int ms) {
        // The time is advanced in 10 ms steps, so that each fly-in's photo can be seen before the
        // next one starts; any remainder below 10 ms is dropped.
        for (int step = 0; step < ms / 10; ++step) {
            timers.Advance(10);
            const std::string shown = fs::path(controller.animation().LastPhotoPath()).filename();
            // Only names beginning with "guest" are recorded, so library pictures flown in are
            // ignored.
            if (shown.starts_with("guest")) {
                shownPhotos.insert(shown);
            }
        }
    }
    std::string PathOf(const std::string& name) { return root / ("booth/" + name); }
    // A missing status fails the test but still returns Waiting, so the caller can carry on.
    State StateOf(const std::string& name) {
        const auto status = moderation().whereabouts().StatusOf(name);
        EXPECT_TRUE(status) << name;
        return status ? status->state : State::Waiting;
    }

    std::set<std::string> shownPhotos;
};

TEST_F(ModerationTest, OnlyApprovedPhotosAreShownAndDeclinedOnesAreMovedAside) {
    Drop("guest1.jpg", 10);
    Drop("guest2.jpg", 60);
    Drop("guest3.jpg", 120);
    Run(30'000);
    // With moderation on, nothing is shown in 30 seconds while every photo is still waiting.
    EXPECT_TRUE(shownPhotos.empty());
    ASSERT_EQ(queue().Waiting(), 3);
    EXPECT_EQ(StateOf("guest1.jpg"), State::Waiting);
    EXPECT_FALSE(moderation().whereabouts().StatusOf("nobody.jpg"));

    queue().Approve(PathOf("guest1.jpg"));
    queue().Decline(PathOf("guest2.jpg"));
    Run(30'000);
    EXPECT_EQ(shownPhotos, std::set<std::string>{"guest1.jpg"});
    // Declined: moved whole into the workspace's "Declined", never deleted.
    EXPECT_TRUE(fs::exists(root / "workspace/Declined/guest2.jpg"));
    EXPECT_FALSE(fs::exists(PathOf("guest2.jpg")));
    EXPECT_EQ(StateOf("guest2.jpg"), State::Declined);
    // Still waiting, and still where it landed.
    EXPECT_TRUE(fs::exists(PathOf("guest3.jpg")));
    EXPECT_EQ(StateOf("guest3.jpg"), State::Waiting);

    // Placed: the label of the cell it landed in, shown in the photo list
    // too, and a crop of the mosaic around it.
    const auto placed = moderation().whereabouts().StatusOf("guest1.jpg");
    ASSERT_TRUE(placed);
    ASSERT_EQ(placed->state, State::Placed);
    const auto found =
        FindPlacedPhoto("guest1.jpg", initiator.mosaic().PlacedTiles, initiator.mosaic().Plan.Grid);
    ASSERT_TRUE(found);
    EXPECT_EQ(placed->label, found->label);
    bool listed = false;
    const StringGrid& grid = console.photoGrid();
    // Row 0 is skipped because it holds the column headings.
    for (int row = 1; row < grid.RowCount(); ++row) {
        listed = listed || (grid.Cell(1, row) == "guest1.jpg" &&
                            grid.Cell(PhotoList::kTileColumn, row) == found->label);
    }
    EXPECT_TRUE(listed);
    const cv::Mat crop = cv::imdecode(placed->cropJpeg, cv::IMREAD_COLOR);
    ASSERT_FALSE(crop.empty());
    // The crop around the placed cell is bounded by kCropMaxSide on its longer side.
    EXPECT_LE(std::max(crop.cols, crop.rows), PhotoWhereabouts::kCropMaxSide);

    // Approving the rest shows guest3 and empties the queue; guest2 stays declined and so is not
    // shown.
    queue().ApproveAll();
    Run(30'000);
    EXPECT_EQ(shownPhotos, (std::set<std::string>{"guest1.jpg", "guest3.jpg"}));
    EXPECT_EQ(queue().Waiting(), 0);
}

TEST_F(ModerationTest, TheQueueAndItsDecisionsSurviveARestart) {
    Drop("guest1.jpg", 10);
    Drop("guest2.jpg", 60);
    // A second StartPlacements, after the one in the constructor, stops placements, so the photos
    // stay queued while time passes.
    controller.StartPlacements();  // stopped: nothing is taken in meanwhile
    Run(10'000);
    ASSERT_EQ(queue().Waiting(), 2);
    queue().Approve(PathOf("guest2.jpg"));

    // A new start reads the queue from the workspace before its first poll.
    ModerationQueue restarted(console, work);
    restarted.Load();
    ASSERT_EQ(restarted.Entries().size(), 2u);
    EXPECT_EQ(restarted.Entries()[0].path, PathOf("guest1.jpg"));
    EXPECT_EQ(restarted.Entries()[0].decision, ModerationQueue::Decision::Waiting);
    EXPECT_EQ(restarted.Entries()[1].decision, ModerationQueue::Decision::Approved);
    // The arrival time is kept across the reload, not reset to the time of loading.
    EXPECT_EQ(restarted.Entries()[0].arrived, queue().Entries()[0].arrived);
    // No temporary file is left beside it.
    for (const auto& entry : fs::directory_iterator(root / "workspace/Settings")) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(kTemporaryPrefix))
            << entry.path();
    }
}

TEST(QueueTextTest, ADamagedLineCostsOnlyItsEntry) {
    // Lines are tab-separated decision, number and path. The "X" decision and the "nope" number
    // each lose only their own line, and a tab inside the path is kept as part of it. Writing the
    // two entries and parsing them again yields two.
    const auto entries =
        ParseQueueText("A\t5\t/b/one.jpg\nX\t1\t/b/x.jpg\nW\tnope\t/b/y.jpg\nW\t7\t/b/t\tab.jpg\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].decision, ModerationQueue::Decision::Approved);
    EXPECT_EQ(entries[1].path, "/b/t\tab.jpg");
    EXPECT_EQ(ParseQueueText(QueueText(entries)).size(), 2u);
}

TEST_F(ModerationTest, WithTheSwitchOffEveryPhotoGoesInAsBefore) {
    // With the switch off, a dropped photo is placed directly and the queue stays empty.
    console.values().SetFlag("SWModerate", false);
    Drop("guest1.jpg", 10);
    Run(30'000);
    EXPECT_EQ(shownPhotos, std::set<std::string>{"guest1.jpg"});
    EXPECT_EQ(StateOf("guest1.jpg"), State::Placed);
    EXPECT_TRUE(queue().Entries().empty());
}

TEST_F(ModerationTest, SearchOutlinesTheCellAndLetsGoAfterItsTime) {
    const auto found = moderation().Find("B-3");
    ASSERT_TRUE(found);
    const CellGrid& grid = initiator.mosaic().Plan.Grid;
    // B-3 is column 1 and row 2 counted from zero, so the outline starts one cell across and two
    // cells down.
    const cv::Rect cell(grid.CellWidth, 2 * grid.CellHeight, grid.CellWidth, grid.CellHeight);
    EXPECT_EQ(display.highlight, cell);
    // The outline is still present 100 ms before kHighlightMs and gone 100 ms after it.
    timers.Advance(CellHighlight::kHighlightMs - 100);
    EXPECT_EQ(display.highlight, cell);
    timers.Advance(200);
    EXPECT_TRUE(display.highlight.empty());
    // A search that finds nothing leaves no outline.
    EXPECT_FALSE(moderation().Find("nobody"));
    EXPECT_TRUE(display.highlight.empty());
}

}  // namespace
}  // namespace tesselux
