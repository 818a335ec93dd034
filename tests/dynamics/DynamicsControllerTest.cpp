#include <gtest/gtest.h>

#include <filesystem>

#include <opencv2/imgcodecs.hpp>

#include "common/BackgroundWork.h"
#include "config/texts/ApplyInterfaceTexts.h"
#include "dynamics/animation/FlyAnimation.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/MosaicInitiator.h"
#include "dynamics/live/DynamicsController.h"
#include "dynamics/live/PhotoIntake.h"
#include "dynamics/live/PhotoList.h"
#include "support/FakePorts.h"
#include "support/LiveCycleFixture.h"
#include "support/RecordingDisplay.h"
#include "support/TaggedJpeg.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

using Phase = DynamicsController::Phase;

// A small mosaic (16 columns of 24-pixel cells) from a library of plain
// pictures, with the live cycle on the virtual clock.
class DynamicsControllerTest : public testing::LiveCycleFixture {
protected:
    DynamicsControllerTest() {
        ControlValues& values = console.values();
        values.SetNumber("AmountSpin", 16);
        values.SetNumber("CellSpin", 24);
        values.SetNumber("FrameBox", 20);  // fades tick every 25 ms, flights every 50 ms
        values.SetNumber("BlendBar", 2);   // 1 s
        values.SetNumber("ShowBar", 2);
        values.SetNumber("BoothBar", 4);
        values.SetNumber("FlyBar", 4);  // 2 s
        values.SetNumber("SleepBar", 2);
        values.SetNumber("ComBar", 14410);
        values.SetNumber("FlyBox", 0);
        for (int i = 0; i < 12; ++i) {
            const cv::Mat picture(64, 48, CV_8UC3, cv::Scalar(i * 20, 255 - i * 20, 90));
            cv::imwrite(root / ("library/pic" + std::to_string(i) + ".jpg"), picture);
        }
        console.bitmaps().Create();
        console.bitmaps().SourceBitmap = cv::Mat(48, 64, CV_8UC3, cv::Scalar(60, 120, 180));
        console.sourcePicturePath() = "/pictures/source.jpg";
        initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn);
    }

    void Start() { controller.StartPlacements(); }
    void Advance(std::int64_t ms) { timers.Advance(ms); }
    bool Running(const std::string& timer) const { return timers.IsEnabled(timer); }
    // Runs until the cycle reaches `phase` (at most a minute).
    void RunUntil(Phase phase) {
        for (int step = 0; step < 6000 && controller.CurrentPhase() != phase; ++step) {
            Advance(10);
        }
        ASSERT_EQ(controller.CurrentPhase(), phase);
    }
    int ChangedCells() const { return static_cast<int>(display.changes.size()); }
    bool LastLogLineEndsWith(const std::string& text) {
        const std::string& line = console.log().Lines().back();
        return line.size() >= text.size() &&
               line.compare(line.size() - text.size(), text.size(), text) == 0;
    }
};

TEST_F(DynamicsControllerTest, APlacementFadesInShowsFliesLandsAndRests) {
    ASSERT_EQ(controller.photoList().Count(), 12);
    const cv::Mat before = initiator.mosaic().Mosaic.clone();
    std::vector<DynamicsController::PhaseTiming> timings;
    controller.phaseEnded = [&](const DynamicsController::PhaseTiming& t) { timings.push_back(t); };
    Start();
    EXPECT_EQ(view.Get("StartBtn").text, "Stop Dynamics");
    EXPECT_EQ(view.Status(2), " Dynamic mode");
    EXPECT_FALSE(view.Get("CellSpin").enabled);
    EXPECT_EQ(controller.CurrentPhase(), Phase::FadeIn);
    EXPECT_TRUE(display.layer.visible);
    // The counter moves when the photo lands, not when it starts.
    const std::string cells = std::to_string(initiator.mosaic().Plan.Grid.CellCount());
    EXPECT_EQ(view.Get("ReplaceLbl").text, "Replaced 0 of " + cells);

    Advance(500);
    EXPECT_GT(display.layer.alpha, 0.3);
    EXPECT_LT(display.layer.alpha, 0.7);
    RunUntil(Phase::Flight);
    EXPECT_EQ(view.Get("ReplaceLbl").text, "Replaced 0 of " + cells);
    RunUntil(Phase::Rest);
    EXPECT_EQ(view.Get("ReplaceLbl").text, "Replaced 1 of " + cells);
    EXPECT_FALSE(display.layer.visible);
    ASSERT_EQ(ChangedCells(), 1);
    const cv::Rect cell = display.changes[0];
    const CellGrid& grid = initiator.mosaic().Plan.Grid;
    EXPECT_EQ(cell.size(), cv::Size(grid.CellWidth, grid.CellHeight));
    cv::Mat difference;
    cv::absdiff(before, initiator.mosaic().Mosaic, difference);
    cv::Mat outside = difference.clone();
    outside(cell).setTo(0);
    EXPECT_EQ(cv::countNonZero(outside.reshape(1)), 0) << "only the target cell changes";

    // Every phase lasted what it was set to, to within one tick.
    ASSERT_EQ(timings.size(), 3u);
    for (const auto& t : timings) {
        EXPECT_LE(t.actualMs, t.plannedMs + t.tickMs);
    }
    EXPECT_EQ(timings[0].plannedMs, 1000);
    EXPECT_EQ(timings[1].plannedMs, 1000);

    RunUntil(Phase::FadeIn);  // the rest ends with the next placement
    EXPECT_EQ(console.dynamics().PlacementCounter, 2);
}

// Landscape cells, and every library picture a portrait photo stored on its
// side with an orientation tag (green top, red middle, blue bottom): its
// crop to the cells' 4:3 is the red middle.
class PortraitFlightTest : public DynamicsControllerTest {
protected:
    PortraitFlightTest() {
        console.values().SetNumber("ShapeBar", 133);
        console.values().SetNumber("BackCol", 0x00FF00FF);  // magenta
        console.values().SetNumber("BlendBar2", 0);         // the cell keeps the photo's colours
        console.values().SetNumber("ColBar2", 0);
        initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn);
        for (int i = 0; i < 12; ++i) {
            testing::WriteTaggedJpeg(root / ("library/pic" + std::to_string(i) + ".jpg"),
                                     testing::PortraitMarks(120, 160), 6);
        }
    }

    // The layer's picture as drawn: its source part, or all of it.
    static cv::Mat Shown(const PhotoLayer& layer) {
        const cv::Rect2d& source = layer.source;
        return source.empty() ? layer.bitmap : layer.bitmap(cv::Rect(source));
    }
    // Flies the first photo; answers the layer at the start of the fade-in,
    // at the first and the last frame of the flight, and the landed cell.
    void Fly(PhotoLayer& start, PhotoLayer& firstFlight, PhotoLayer& lastFlight, cv::Mat& cell) {
        Start();
        start = display.layer;
        RunUntil(Phase::Flight);
        Advance(50);  // the first frame of the flight
        firstFlight = display.layer;
        while (controller.CurrentPhase() == Phase::Flight) {
            lastFlight = display.layer;
            Advance(10);
        }
        ASSERT_EQ(ChangedCells(), 1);
        cell = initiator.mosaic().Mosaic(display.changes[0]).clone();
    }
};

TEST_F(PortraitFlightTest, AWholePhotoIsShownUncroppedAndClosesInOnItsCropAsItLands) {
    PhotoLayer start, firstFlight, lastFlight;
    cv::Mat cell;
    Fly(start, firstFlight, lastFlight, cell);

    // Upright and whole: the green top band shows, the background beside it.
    EXPECT_TRUE(start.visible);
    EXPECT_TRUE(start.source.empty());
    const cv::Mat& whole = start.bitmap;
    const cv::Scalar top = cv::mean(whole(cv::Rect(whole.cols * 2 / 5, 2, whole.cols / 5, 4)));
    EXPECT_GT(top[1], 150);
    EXPECT_LT(top[2], 100);
    EXPECT_EQ(whole.at<cv::Vec4b>(whole.rows / 2, 1), cv::Vec4b(255, 0, 255, 255));

    // The crop closes in during the flight: almost all of the picture at
    // the first frame, the 4:3 middle (168 of 300 rows) at the last.
    EXPECT_FALSE(firstFlight.source.empty());
    EXPECT_GT(Shown(firstFlight).rows, whole.rows * 0.85);
    const cv::Mat last = Shown(lastFlight);
    EXPECT_NEAR(static_cast<double>(last.rows) / whole.rows, 0.5625, 0.02);
    EXPECT_NEAR(static_cast<double>(last.cols) / last.rows, 1.33, 0.03);
    const cv::Scalar lastMean = cv::mean(last);
    EXPECT_GT(lastMean[2], 180) << "red: the crop, without the bands";
    EXPECT_LT(lastMean[1], 80);

    // The cell shows what the last frame showed.
    const cv::Scalar landed = cv::mean(cell);
    EXPECT_GT(landed[2], 180);
    EXPECT_LT(landed[1], 80);
}

TEST_F(PortraitFlightTest, AFlyOutGrowsFromItsCropToTheWholePhoto) {
    console.values().SetFlag("CBInvert", true);
    Start();
    ASSERT_EQ(controller.CurrentPhase(), Phase::FlightOut);
    const PhotoLayer inCell = display.layer;  // the tile as the cell shows it
    EXPECT_NEAR(static_cast<double>(Shown(inCell).rows) / inCell.bitmap.rows, 0.5625, 0.02);
    EXPECT_GT(cv::mean(Shown(inCell))[2], 180);
    RunUntil(Phase::ShowOut);
    const PhotoLayer shown = display.layer;
    EXPECT_TRUE(shown.source.empty());
    const cv::Mat& whole = shown.bitmap;
    EXPECT_GT(cv::mean(whole(cv::Rect(whole.cols * 2 / 5, 2, whole.cols / 5, 4)))[1], 150);
    EXPECT_EQ(whole.at<cv::Vec4b>(whole.rows / 2, 1), cv::Vec4b(255, 0, 255, 255));
}

TEST_F(PortraitFlightTest, UntickedThePhotoIsCroppedBeforeItIsShown) {
    console.values().SetFlag("CBWholePhoto", false);
    PhotoLayer start, firstFlight, lastFlight;
    cv::Mat cell;
    Fly(start, firstFlight, lastFlight, cell);
    for (const PhotoLayer* layer : {&start, &firstFlight, &lastFlight}) {
        EXPECT_TRUE(layer->source.empty());
        const cv::Scalar mean = cv::mean(layer->bitmap);
        EXPECT_GT(mean[2], 180);
        EXPECT_LT(mean[1], 80);
    }
    EXPECT_GT(cv::mean(cell)[2], 180);
}

TEST_F(DynamicsControllerTest, BlendBarZeroShowsThePhotoOnTheFirstTickWithoutCountingAFrame) {
    console.values().SetNumber("BlendBar", 0);
    Start();
    Advance(25);
    EXPECT_EQ(controller.CurrentPhase(), Phase::Show);
    EXPECT_DOUBLE_EQ(display.layer.alpha, 1.0);
    EXPECT_EQ(console.dynamics().FrameCount, 0);
    EXPECT_TRUE(Running("ShowTimer"));
    EXPECT_FALSE(Running("BlendTimer"));
}

TEST(AnimationIntervals, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(IntervalsForRate(40).fadeMs, 12);  // 12.5
    EXPECT_EQ(IntervalsForRate(40).flightMs, 25);
    EXPECT_EQ(IntervalsForRate(15).fadeMs, 33);
    EXPECT_EQ(IntervalsForRate(50).flightMs, 20);
}

TEST_F(DynamicsControllerTest, FrameRateSetsTheAnimationTimers) {
    console.values().SetNumber("FrameBox", 40);
    EXPECT_EQ(timers.Interval("BlendTimer"), 12);
    EXPECT_EQ(timers.Interval("BlendTimerOut"), 12);
    EXPECT_EQ(timers.Interval("FlyTimer"), 25);
    EXPECT_EQ(timers.Interval("FlyTimerOut"), 25);
}

TEST_F(DynamicsControllerTest, StoppingDuringTheFlightLandsThePhotoAndRestsNoMore) {
    Start();
    RunUntil(Phase::Flight);
    Advance(300);
    controller.StartPlacements();  // stop
    EXPECT_EQ(view.Status(2), " Stop signal given");
    EXPECT_EQ(view.Get("StartBtn").text, "Start Dynamics");
    RunUntil(Phase::Idle);
    EXPECT_EQ(ChangedCells(), 1);
    EXPECT_EQ(view.Status(2), " Static mode");
    EXPECT_FALSE(Running("SleepTimer"));
    EXPECT_FALSE(console.dynamics().PlacementBusy);
    Advance(20000);
    EXPECT_EQ(console.dynamics().PlacementCounter, 1);
}

// A source chosen while a placement from before a stop still flies: loading
// it stops the flight timers, and the placement must still end, or "Start
// Dynamics" would find it busy for good. A photo lands at once; a tile
// flying out is taken away.
TEST_F(DynamicsControllerTest, ASourceChosenDuringAFlightAfterAStopLetsTheNextStartWork) {
    for (const bool flyOut : {false, true}) {
        SCOPED_TRACE(flyOut ? "fly-out" : "fly-in");
        std::filesystem::create_directories(root / "sources");
        cv::imwrite(root / "sources/a.png", cv::Mat(48, 64, CV_8UC3, cv::Scalar(200, 40, 40)));
        console.values().SetText("SourceFolder", root / "sources");
        console.sourceLists().SourcesInit();
        console.values().SetFlag("CBInvert", flyOut);
        const int changed = ChangedCells();
        const int placements = console.dynamics().PlacementCounter;
        Start();
        RunUntil(flyOut ? Phase::FlightOut : Phase::Flight);
        Advance(300);
        controller.StartPlacements();  // stop: the flight goes on
        console.sourceLists().MultiSourceDblClick(0);
        EXPECT_FALSE(Running("FlyTimer"));
        EXPECT_FALSE(Running("FlyTimerOut"));
        EXPECT_FALSE(console.dynamics().PlacementBusy);
        EXPECT_EQ(controller.CurrentPhase(), Phase::Idle);
        EXPECT_FALSE(display.layer.visible && display.layer.alpha > 0);
        EXPECT_EQ(ChangedCells(), changed + (flyOut ? 0 : 1)) << "the photo landed";
        EXPECT_EQ(view.Status(2), " Static mode");
        EXPECT_FALSE(Running("fpsTimer"));

        // The new source needs a new mosaic; then the show starts again.
        ASSERT_TRUE(initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn));
        ASSERT_TRUE(view.Get("StartBtn").enabled);
        Start();
        EXPECT_EQ(console.dynamics().PlacementCounter, placements + 2);
        EXPECT_EQ(controller.CurrentPhase(), flyOut ? Phase::FlightOut : Phase::FadeIn);
        RunUntil(Phase::Rest);
        controller.StartPlacements();  // stop, for the next round
        RunUntil(Phase::Idle);
    }
}

// A timer handler that fails is told in the log, and the show goes on: a
// rest whose next placement fails half-way (PlacementBusy set, no phase
// timer running) gives that placement up and rests again.
TEST_F(DynamicsControllerTest, AFailingPhaseHandlerIsToldAndTheCycleGoesOn) {
    Start();
    RunUntil(Phase::Rest);
    display.failingLayerUpdates = 1;  // the next placement's first update
    Advance(1'200);                   // the rest ends, its placement fails
    EXPECT_TRUE(LastLogLineEndsWith("Warning: SleepTimer: the display is gone"));
    EXPECT_EQ(controller.CurrentPhase(), Phase::Rest) << "given up: a rest follows";
    EXPECT_FALSE(console.dynamics().PlacementBusy);
    RunUntil(Phase::FadeIn);
    RunUntil(Phase::Rest);
    EXPECT_EQ(ChangedCells(), 2) << "the next photo landed";

    // A failure in the middle of a flight ends that placement too.
    RunUntil(Phase::Flight);
    display.failingLayerUpdates = 1;
    RunUntil(Phase::Rest);
    EXPECT_TRUE(LastLogLineEndsWith("Warning: FlyTimer: the display is gone"));
    EXPECT_FALSE(Running("FlyTimer"));
    EXPECT_FALSE(display.layer.visible);
    RunUntil(Phase::FadeIn);
}

TEST_F(DynamicsControllerTest, StoppingDuringARestRunsOneMorePlacement) {
    Start();
    RunUntil(Phase::Rest);
    controller.StartPlacements();  // stop
    Advance(30000);
    EXPECT_EQ(console.dynamics().PlacementCounter, 2);
    EXPECT_EQ(ChangedCells(), 2);
    EXPECT_EQ(controller.CurrentPhase(), Phase::Idle);
    EXPECT_EQ(view.Status(2), " Static mode");
}

TEST_F(DynamicsControllerTest, StartingDuringAnOldPlacementStartsNoSecondOne) {
    Start();
    RunUntil(Phase::Show);
    controller.StartPlacements();  // stop: the placement goes on
    controller.StartPlacements();  // start again while it still runs
    EXPECT_EQ(console.dynamics().PlacementCounter, 1);
    RunUntil(Phase::Rest);  // and it carries on into a rest
    EXPECT_EQ(console.dynamics().PlacementCounter, 1);
}

TEST_F(DynamicsControllerTest, TheInterludeIntervalAtItsMaximumNeverComesDue) {
    controller.StartPlacements(false);  // the poll and the interval only
    Advance(8'000'000);
    EXPECT_FALSE(console.dynamics().InterludeDue);
    EXPECT_EQ(view.Get("ComProg").gaugePosition, 80'000);
}

TEST_F(DynamicsControllerTest, OneStepBelowTheMaximumTheInterludeComesDueAfter7204Seconds) {
    console.values().SetNumber("ComBar", 14409);
    controller.StartPlacements(false);  // the poll and the interval only
    Advance(7'204'000);
    EXPECT_FALSE(console.dynamics().InterludeDue);
    Advance(1'000);
    EXPECT_TRUE(console.dynamics().InterludeDue);
}

TEST_F(DynamicsControllerTest, ADueInterludeWithoutMediaBuildsANewMosaicAndGoesOn) {
    console.values().SetNumber("ComBar", 60);  // 30 s
    Start();
    const int shows = display.shows;
    Advance(31'000);
    EXPECT_TRUE(console.dynamics().InterludeDue);
    RunUntil(Phase::Rest);
    RunUntil(Phase::FadeIn);
    EXPECT_EQ(display.shows, shows + 1) << "a new mosaic was built";
    EXPECT_FALSE(console.dynamics().InterludeDue);
    EXPECT_FALSE(console.dynamics().AutoRestart);
    EXPECT_TRUE(Running("ComTimer"));
}

TEST_F(DynamicsControllerTest, AnInterludeDueWhileStoppedComesFirstAfterTheRestart) {
    console.values().SetNumber("ComBar", 60);
    Start();
    controller.StartPlacements();  // stop
    RunUntil(Phase::Idle);
    Advance(40'000);
    EXPECT_TRUE(console.dynamics().InterludeDue);
    const int shows = display.shows;
    Start();  // resets the interval's start, but not what is already due
    EXPECT_TRUE(console.dynamics().InterludeDue);
    RunUntil(Phase::Rest);
    RunUntil(Phase::FadeIn);
    EXPECT_EQ(display.shows, shows + 1);
}

TEST_F(DynamicsControllerTest, ResetWhileRunningRebuildsAndKeepsThePhotoList) {
    Start();
    RunUntil(Phase::Rest);
    const std::string cells = std::to_string(initiator.mosaic().Plan.Grid.CellCount());
    EXPECT_EQ(view.Get("ReplaceLbl").text, "Replaced 1 of " + cells);
    RunUntil(Phase::Flight);
    const StringGrid grid = console.photoGrid();
    const int shows = display.shows;
    controller.ResetViewer();
    EXPECT_FALSE(console.dynamics().DynamicsRunning);
    EXPECT_EQ(view.Get("StartBtn").text, "Start Dynamics");
    EXPECT_TRUE(view.Get("StartBtn").enabled);  // enabled again by the rebuild
    EXPECT_EQ(display.shows, shows + 1);
    EXPECT_DOUBLE_EQ(display.layer.alpha, 0.0);
    for (int row = 1; row < grid.RowCount(); ++row) {
        EXPECT_EQ(console.photoGrid().Cell(1, row), grid.Cell(1, row));
    }
    for (const char* timer :
         {"BlendTimer", "ShowTimer", "FlyTimer", "SleepTimer", "NewTimer", "ComTimer"}) {
        EXPECT_FALSE(Running(timer)) << timer;
    }
    EXPECT_FALSE(console.dynamics().PlacementBusy);
    // The fresh mosaic's round has no cell replaced yet.
    EXPECT_EQ(view.Get("ReplaceLbl").text, "Replaced 0 of " + cells);
}

TEST_F(DynamicsControllerTest, TheBoothModeLastsUntilThePhotoIsTakenIn) {
    console.values().SetText("BoothFolder", root / "booth");
    std::filesystem::create_directories(root / "booth");
    // Stopped (the poll goes on after a stop), then running.
    Start();
    controller.StartPlacements();
    RunUntil(Phase::Idle);
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running);
        if (running) {
            Start();
        }
        const int before = controller.intake().PhotosTakenIn();
        const std::string name = running ? "guest2.jpg" : "guest1.jpg";
        cv::imwrite(root / ("booth/" + name), cv::Mat(30, 40, CV_8UC3, cv::Scalar(1, 2, 3)));
        for (int step = 0; step < 2000 && view.Status(2) != " Booth image mode"; ++step) {
            Advance(10);
        }
        ASSERT_EQ(view.Status(2), " Booth image mode");
        for (int step = 0; step < 2000 && controller.intake().PhotosTakenIn() == before; ++step) {
            Advance(10);
        }
        ASSERT_EQ(controller.intake().PhotosTakenIn(), before + 1);
        EXPECT_TRUE(std::filesystem::is_empty(root / "booth"));
        EXPECT_EQ(view.Status(2), running ? " Dynamic mode" : " Static mode");
    }
}

// A photo that vanishes from the booth before its Pause is over is not taken
// in: the status goes back to the cycle's own mode.
TEST_F(DynamicsControllerTest, AnAbandonedTakeInLeavesTheBoothMode) {
    console.values().SetText("BoothFolder", root / "booth");
    std::filesystem::create_directories(root / "booth");
    Start();
    const std::filesystem::path photo = root / "booth/gone.jpg";
    cv::imwrite(photo, cv::Mat(30, 40, CV_8UC3, cv::Scalar(1, 2, 3)));
    for (int step = 0; step < 2000 && view.Status(2) != " Booth image mode"; ++step) {
        Advance(10);
    }
    ASSERT_EQ(view.Status(2), " Booth image mode");
    std::filesystem::remove(photo);
    for (int step = 0; step < 2000 && view.Status(2) == " Booth image mode"; ++step) {
        Advance(10);
    }
    EXPECT_EQ(view.Status(2), " Dynamic mode");
    EXPECT_EQ(controller.intake().PhotosTakenIn(), 0);
}

TEST_F(DynamicsControllerTest, AStartSizeBelowTheCellSizeLandsOnTheFirstFlightFrame) {
    initiator.mosaic().Start = StartTile{10, 12};  // smaller than a 24-pixel cell
    Start();
    RunUntil(Phase::Flight);
    Advance(50);
    EXPECT_EQ(controller.CurrentPhase(), Phase::Rest);
    EXPECT_EQ(ChangedCells(), 1);
}

TEST_F(DynamicsControllerTest, AFlyOutLeavesTheMosaicAsItWasAndFadesAway) {
    console.values().SetFlag("CBInvert", true);
    EXPECT_TRUE(console.dynamics().ReverseFlight);
    const cv::Mat before = initiator.mosaic().Mosaic.clone();
    Start();
    EXPECT_EQ(controller.CurrentPhase(), Phase::FlightOut);
    RunUntil(Phase::ShowOut);
    EXPECT_DOUBLE_EQ(display.layer.alpha, 1.0);
    RunUntil(Phase::FadeOut);
    RunUntil(Phase::Rest);
    EXPECT_DOUBLE_EQ(display.layer.alpha, 0.0);
    EXPECT_EQ(ChangedCells(), 0);
    EXPECT_EQ(cv::norm(before, initiator.mosaic().Mosaic, cv::NORM_INF), 0.0);
    EXPECT_NE(console.log().Lines().back().find("New picture triggered: pic"), std::string::npos);

    // The next fly-out's tile was drawn and prepared while this one flew.
    RunUntil(Phase::FlightOut);
    EXPECT_EQ(controller.animation().FlyOutsPreparedAhead(), 1);
}

TEST_F(DynamicsControllerTest, WithoutAnyPhotoFileTheCycleHaltsUntilReset) {
    std::filesystem::remove_all(root / "library");
    Start();
    EXPECT_TRUE(console.dynamics().PlacementBusy);
    EXPECT_EQ(controller.CurrentPhase(), Phase::Idle);
    Advance(10'000);
    EXPECT_EQ(ChangedCells(), 0);
}

}  // namespace
}  // namespace tesselux

namespace tesselux {
namespace {

TEST_F(DynamicsControllerTest, WritingTheSettingsPutsTheFlightDirectionBackToTheCheckBox) {
    console.values().SetFlag("CBInvert", true);
    console.dynamics().ReverseFlight = false;  // as after a rest with a booth photo waiting
    console.settings().SetMainFile(root / "Tesselux.ini");
    ASSERT_TRUE(console.settings().Write());
    EXPECT_TRUE(console.dynamics().ReverseFlight);
}

TEST_F(DynamicsControllerTest, ABoothPhotoWaitingMakesTheNextPlacementAFlyIn) {
    console.values().SetFlag("CBInvert", true);
    console.values().SetNumber("BoothBar", 2);
    Start();
    RunUntil(Phase::Rest);
    cv::imwrite(root / "library/guest.jpg", cv::Mat(300, 400, CV_8UC3, cv::Scalar(10, 10, 240)));
    controller.photoList().AddBoothPhoto("guest.jpg");
    RunUntil(Phase::FadeIn);
    EXPECT_TRUE(console.dynamics().BoothPhotoShown);
    EXPECT_NE(controller.animation().LastPhotoPath().find("guest.jpg"), std::string::npos);
    RunUntil(Phase::Rest);
    RunUntil(Phase::FlightOut);  // and the next one flies out again
}

}  // namespace
}  // namespace tesselux
