#include <gtest/gtest.h>

#include <filesystem>

#include <opencv2/imgcodecs.hpp>

#include "dynamics/animation/FlyAnimation.h"
#include "dynamics/kept/MosaicKeeper.h"
#include "export/KeptMosaic.h"
#include "support/FileSizeLimit.h"
#include "support/LiveCycleFixture.h"

namespace tesselux {
namespace {

// The show keeps the mosaic it shows in the workspace, placement by placement.
class KeptMosaicLiveTest : public testing::LiveCycleFixture {
protected:
    KeptMosaicLiveTest() {
        ControlValues& values = console.values();
        console.folders().WorkspaceFolder = root.path();
        values.SetNumber("AmountSpin", 8);
        values.SetNumber("CellSpin", 24);
        for (const char* bar : {"BlendBar", "ShowBar", "BoothBar", "FlyBar", "SleepBar"}) {
            values.SetNumber(bar, 2);
        }
        values.SetNumber("ComBar", 14410);
        values.SetText("BoothFolder", root / "booth");
        std::filesystem::create_directories(root / "booth");
        for (int i = 0; i < 6; ++i) {
            cv::imwrite(root / ("library/pic" + std::to_string(i) + ".jpg"),
                        cv::Mat(48, 64, CV_8UC3, cv::Scalar(i * 40, 90, 200)));
        }
        console.bitmaps().Create();
        console.bitmaps().SourceBitmap = cv::Mat(48, 64, CV_8UC3, cv::Scalar(60, 120, 180));
        console.sourcePicturePath() = "/pictures/source.jpg";
        initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn);
    }

    KeptMosaic OnDisk() const {
        KeptMosaic kept;
        std::string problem;
        EXPECT_TRUE(ReadKeptMosaic(testing::ReadFile(KeptMosaicFilesIn(root.path()).Description),
                                   kept, problem))
            << problem;
        return kept;
    }

    // Drops a booth photo and runs the show until it has landed; answers
    // the cell (column, row) it landed in.
    cv::Point LandBoothPhoto(const std::string& name, int seed) {
        cv::Mat photo(300, 400, CV_8UC3);
        cv::randu(photo, seed, seed + 60);
        cv::imwrite(root / ("booth/" + name), photo);
        for (int step = 0; step < 6000; ++step) {
            timers.Advance(10);
            const KeptMosaic& kept = controller.keeper().Current();
            for (int column = 0; column < kept.Grid.Columns; ++column) {
                for (int row = 0; row < kept.Grid.Rows; ++row) {
                    if (kept.Cell(column, row).File.ends_with("/" + name)) {
                        return {column, row};
                    }
                }
            }
        }
        ADD_FAILURE() << name << " never landed";
        return {-1, -1};
    }
};

TEST_F(KeptMosaicLiveTest, TheWorkspaceHoldsTheMosaicAsOfTheLastPlacement) {
    // Right after the build: every visible cell as rendered, with its tile.
    KeptMosaic kept = OnDisk();
    EXPECT_EQ(kept.Cells, controller.keeper().Current().Cells);
    const MosaicState& state = initiator.mosaic();
    ASSERT_EQ(kept.Grid.CellCount(), state.Plan.Grid.CellCount());
    for (size_t m = 1; m < state.PlacedTiles.size(); ++m) {
        const TPlaced& placed = state.PlacedTiles[m];
        EXPECT_EQ(kept.Cells[static_cast<size_t>(placed.Index)].File, placed.Tile);
    }
    EXPECT_EQ(kept.SourcePicture, "/pictures/source.jpg");
    EXPECT_FALSE(cv::imread(KeptMosaicFilesIn(root.path()).BlurredSource).empty());

    // A cell is chosen before the photo flies; the description changes only
    // once it has landed, when the audience sees it.
    controller.StartPlacements();
    const cv::Point cell = LandBoothPhoto("guest.jpg", 10);
    kept = OnDisk();
    const KeptCell& landed = kept.Cell(cell.x, cell.y);
    EXPECT_EQ(landed.Origin, CellOrigin::Photo);
    EXPECT_EQ(landed.File, root / "library/guest.jpg");
    EXPECT_EQ(kept.Cells, controller.keeper().Current().Cells);
    // The screen copy is the mosaic as shown after the landing.
    const cv::Mat screen = cv::imread(KeptMosaicFilesIn(root.path()).Screen);
    ASSERT_EQ(screen.size(), initiator.mosaic().Mosaic.size());
}

TEST_F(KeptMosaicLiveTest, AWriteCutShortLeavesTheLastCompleteDescription) {
    // A kill or a full disk in the middle of a write: the text on disk is the
    // one before, whole, never a fragment; the next write puts the newest.
    ImmediateWork now;
    MosaicKeeper keeper([this] { return root.path(); }, now);
    keeper.MosaicBuilt(initiator.mosaic(), console.bitmaps().SourceMask,
                       console.bitmaps().BlurredSource, KeptSettings{}, false);
    const std::string path = KeptMosaicFilesIn(root.path()).Description;
    const std::string before = testing::ReadFile(path);
    ASSERT_NE(before, "");
    LandedPlacement placement;
    placement.Column = 1;
    placement.Row = 2;
    placement.Files = {root / "library/guest photo.jpg"};
    {
        const testing::FileSizeLimit limit(256);
        keeper.Landed(placement);
    }
    EXPECT_EQ(testing::ReadFile(path), before);
    EXPECT_NE(keeper.LastProblem(), "");
    keeper.Flush();
    EXPECT_EQ(OnDisk().Cell(1, 2).File, root / "library/guest photo.jpg");
}

}  // namespace
}  // namespace tesselux
