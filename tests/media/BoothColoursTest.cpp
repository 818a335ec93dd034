/*
 * Tests the colour corrections tab and the corrected fly-in. The first fixture builds a console on
 * fakes with the built-in English texts and writes a two-colour sample to a scratch folder. It
 * counts redraws through the `sampleShown` callback. Its tests move bars through the console's
 * control values, then compare `Shown()` with one run of `ApplyBoothCorrections` on the untouched
 * `FilterSample()`. The second fixture starts a small mosaic in the live cycle with the red bar at
 * -100, so a corrected fly-in photo is recognised by an all-zero red channel.
 */
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "common/BackgroundWork.h"
#include "config/texts/ApplyInterfaceTexts.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/MosaicInitiator.h"
#include "dynamics/live/DynamicsController.h"
#include "dynamics/live/PhotoList.h"
#include "media/BoothColours.h"
#include "support/FakePorts.h"
#include "support/LiveCycleFixture.h"
#include "support/RecordingDisplay.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

// Exact equality of two pictures. Size and type are compared first, and `&&` stops there if they
// differ, so `cv::norm` is only reached for matrices it accepts; a largest absolute difference of
// 0 means every element matches.
bool Same(const cv::Mat& a, const cv::Mat& b) {
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// The "Colours" tab on a console of fakes, with a 600 x 300 sample on disk.
class BoothColoursTest : public ::testing::Test, protected testing::FakePorts {
protected:
    // Members are built in declaration order, so the folder, the console and the work runner all
    // exist before `colours`, which is built from `console` and `work`.
    testing::TempFolder root;
    Console console{ports(), KnownFolders{}};
    ImmediateWork work;
    BoothColours colours{console, work};
    // Counts every call of `sampleShown`, so a test can tell whether an action redrew the sample.
    int redraws = 0;

    BoothColoursTest() {
        // The texts are installed and applied to the fake view before any test reads a label such
        // as "Brightness: 0".
        console.texts() = InterfaceTexts::BuiltInEnglish();
        ApplyInterfaceTexts(console.texts(), view, console.values());
        colours.sampleShown = [this](const cv::Mat&) { ++redraws; };
        // 300 rows by 600 columns: the left 300 x 300 square gets a second colour, so the sample
        // holds two distinct colours for the corrections to act on.
        cv::Mat picture(300, 600, CV_8UC3, cv::Scalar(60, 110, 150));
        picture(cv::Rect(0, 0, 300, 300)).setTo(cv::Scalar(140, 70, 90));
        cv::imwrite(root / "sample.png", picture);
    }

    // Only the control value is written; the tests show the labels, steps and shown picture follow
    // from the value change alone, with no call on `colours`.
    void Set(const char* bar, int position) { console.values().SetNumber(bar, position); }
    // The expected picture for a set of corrections: one application to a clone of the filter
    // sample, so the sample itself is left untouched. Matching `Shown()` against it proves the
    // corrections are not stacked on an earlier result.
    cv::Mat OneApplication(const BoothCorrections& corrections) const {
        cv::Mat expected = colours.FilterSample().clone();
        ApplyBoothCorrections(expected, corrections);
        return expected;
    }
};

// 600 x 300 scaled to a width of 480 keeps its 2:1 shape, giving 480 x 240. A load draws once, and
// with every bar at 0 no step runs and the picture is shown unchanged.
TEST_F(BoothColoursTest, TheSampleIs480WideAndShownAsItIsWhileAllBarsAreAtZero) {
    colours.LoadSample(root / "sample.png");
    EXPECT_EQ(colours.FilterSample().size(), cv::Size(480, 240));
    EXPECT_EQ(colours.FilterSample().type(), CV_8UC3);
    EXPECT_TRUE(Same(colours.Shown(), colours.FilterSample()));
    EXPECT_EQ(colours.ShownSteps(), CorrectionSteps{});
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(view.Get("BrightnessLbl").text, "Brightness: 0");
    EXPECT_EQ(view.Get("BlueLbl").text, "Blue: 0");
}

// Each bar names its label; brightness and contrast read twice their
// position. Only the operation a bar belongs to runs.
TEST_F(BoothColoursTest, EachBarShowsItsValueAndRunsOnlyItsOperation) {
    colours.LoadSample(root / "sample.png");
    // The first flag of `CorrectionSteps` is set by brightness, contrast and saturation, the
    // second by red, green and blue; for example `BrightBar` at 25 labels "Brightness: 50" and
    // sets only the first flag.
    const struct {
        const char* bar;
        int position;
        const char* label;
        const char* text;
        CorrectionSteps steps;
    } cases[] = {
        {"BrightBar", 25, "BrightnessLbl", "Brightness: 50", {true, false}},
        {"ContrastBar", -50, "ContrastLbl", "Contrast: -100", {true, false}},
        {"SaturationBar", 100, "SaturationLbl", "Saturation: 100", {true, false}},
        {"RedBar", 20, "RedLbl", "Red: 20", {false, true}},
        {"GreenBar", -100, "GreenLbl", "Green: -100", {false, true}},
        {"BlueBar", 5, "BlueLbl", "Blue: 5", {false, true}},
    };
    for (const auto& c : cases) {
        // Each case starts from all bars at zero, so only its own bar is off zero and the expected
        // steps are not mixed with an earlier case's.
        colours.ResetFilters();
        Set(c.bar, c.position);
        EXPECT_EQ(view.Get(c.label).text, c.text);
        EXPECT_EQ(colours.ShownSteps(), c.steps) << c.bar;
        EXPECT_TRUE(
            Same(colours.Shown(), OneApplication(CurrentBoothCorrections(console.values()))))
            << c.bar;
    }
    EXPECT_EQ(CurrentBoothCorrections(console.values()), (BoothCorrections{0, 0, 0, 0, 0, 5}));
}

TEST_F(BoothColoursTest, MovingBarsNeverChangesTheSampleAndTheCheckBoxesDoNotMatterToIt) {
    colours.LoadSample(root / "sample.png");
    const cv::Mat sample = colours.FilterSample().clone();
    // Only the last position, -40, should count; the earlier 25 and 10 must leave no trace in the
    // shown picture.
    for (const int position : {25, 10, -40}) {
        Set("BrightBar", position);
    }
    Set("RedBar", 30);
    EXPECT_TRUE(Same(colours.FilterSample(), sample));
    const cv::Mat once = OneApplication({-40, 0, 0, 30, 0, 0});
    EXPECT_TRUE(Same(colours.Shown(), once));

    // Each of the three flag changes redraws once, yet the picture stays the same: the check boxes
    // decide only which fly-in photos are corrected.
    const int before = redraws;
    console.values().SetFlag("CorrectBox", true);
    console.values().SetFlag("CorrectBox2", true);
    console.values().SetFlag("CorrectBox", false);
    EXPECT_EQ(redraws, before + 3);
    EXPECT_TRUE(Same(colours.Shown(), once));
}

// Every bar is set to -20, so each operation has something to undo.
TEST_F(BoothColoursTest, ResetPutsEveryBarAndLabelBackToZero) {
    colours.LoadSample(root / "sample.png");
    for (const char* bar :
         {"BrightBar", "ContrastBar", "SaturationBar", "RedBar", "GreenBar", "BlueBar"}) {
        Set(bar, -20);
    }
    // The reset button is enabled while some bar is off zero, and disabled once all are back.
    EXPECT_TRUE(view.Get("ResetFilterBtn").enabled);
    colours.ResetFilters();
    EXPECT_FALSE(view.Get("ResetFilterBtn").enabled);  // nothing left to reset
    EXPECT_EQ(CurrentBoothCorrections(console.values()), BoothCorrections{});
    EXPECT_EQ(view.Get("ContrastLbl").text, "Contrast: 0");
    EXPECT_EQ(view.Get("GreenLbl").text, "Green: 0");
    EXPECT_TRUE(Same(colours.Shown(), colours.FilterSample()));
}

// A new sample picked through the file dialog replaces the old one and gets the current bars at
// once.
TEST_F(BoothColoursTest, AnotherSampleIsChosenByDialogAndAFailedChoiceKeepsTheOld) {
    colours.LoadSample(root / "sample.png");
    Set("RedBar", 40);
    cv::imwrite(root / "tall.jpg", cv::Mat(400, 100, CV_8UC3, cv::Scalar(20, 200, 20)));
    dialogs.AnswerFile(FileChoice{root / "tall.jpg", 0});
    colours.OpenBoothExample();
    ASSERT_EQ(dialogs.ShownDialogs().size(), 1u);
    EXPECT_EQ(dialogs.ShownDialogs()[0].text, "Open picture");
    EXPECT_EQ(colours.FilterSample().size(), cv::Size(480, 1920));
    // `RedBar` was set to 40 before the new sample was opened, and it is applied to the new sample
    // without moving the bar again.
    EXPECT_TRUE(Same(colours.Shown(), OneApplication({0, 0, 0, 40, 0, 0})));

    // Three failures follow: a cancelled dialog, a file that is not a picture, and a path that
    // does not exist. None may replace the sample or trigger a redraw.
    const cv::Mat kept = colours.FilterSample().clone();
    const int before = redraws;
    root.Write("broken.jpg", "not a picture");
    dialogs.AnswerFile(std::nullopt);  // cancelled
    colours.OpenBoothExample();
    dialogs.AnswerFile(FileChoice{root / "broken.jpg", 0});
    colours.OpenBoothExample();
    colours.LoadSample(root / "missing.png");
    EXPECT_TRUE(Same(colours.FilterSample(), kept));
    EXPECT_EQ(redraws, before);
}

// The fly-in prepares its photo with the corrections when "booth pictures"
// is ticked and the photo is a booth photo, or when "library pictures" is
// ticked, whatever the photo.
class CorrectedFlyInTest : public testing::LiveCycleFixture {
protected:
    // The settings and pictures are all in place before `AnalyzeAndInitiate` builds the mosaic
    // from them.
    CorrectedFlyInTest() {
        ControlValues& values = console.values();
        values.SetNumber("AmountSpin", 8);
        values.SetNumber("CellSpin", 24);
        values.SetNumber("ComBar", 14410);
        values.SetNumber("RedBar", -100);  // a corrected photo has no red left
        // Six library pictures of 64 rows by 48 columns. Their red channel (the third `cv::Scalar`
        // value) is 120 in all of them, so an uncorrected photo never passes `RedRemoved()`.
        for (int i = 0; i < 6; ++i) {
            cv::imwrite(root / ("library/pic" + std::to_string(i) + ".jpg"),
                        cv::Mat(64, 48, CV_8UC3, cv::Scalar(i * 30, 200 - i * 20, 120)));
        }
        // The bitmaps are created and given a source picture and path before initiation.
        console.bitmaps().Create();
        console.bitmaps().SourceBitmap = cv::Mat(48, 64, CV_8UC3, cv::Scalar(60, 120, 180));
        console.sourcePicturePath() = "/pictures/source.jpg";
        initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn);
    }

    // Channel 2 is red in OpenCV's BGR and BGRA order. An empty bitmap counts as not corrected, so
    // a missing fly-in cannot pass as a corrected one.
    bool RedRemoved() const {
        cv::Mat red;
        cv::extractChannel(display.layer.bitmap, red, 2);
        return !red.empty() && cv::countNonZero(red) == 0;
    }
};

// The cases cover each box on its own with booth and library photos, and both boxes off. A library
// photo with only the booth box ticked stays uncorrected.
TEST_F(CorrectedFlyInTest, TheTwoBoxesDecideWhichPhotosAreCorrected) {
    const struct {
        bool boothBox;
        bool libraryBox;
        bool boothPhoto;
        bool corrected;
    } cases[] = {
        {false, false, true, false}, {true, false, false, false}, {true, false, true, true},
        {false, true, false, true},  {false, true, true, true},
    };
    // Placements are started once; every later case reaches its next fly-in by advancing the
    // clock.
    bool started = false;
    for (const auto& c : cases) {
        console.values().SetFlag("CorrectBox", c.boothBox);
        console.values().SetFlag("CorrectBox2", c.libraryBox);
        if (c.boothPhoto) {
            cv::imwrite(root / "library/booth.jpg",
                        cv::Mat(64, 48, CV_8UC3, cv::Scalar(40, 90, 220)));
            controller.photoList().AddBoothPhoto("booth.jpg");
        }
        if (!started) {
            controller.StartPlacements();
            started = true;
        } else {
            // Up to 6000 steps of 10 ms (60 s) to reach the rest, then up to as many to the next
            // fade-in. Waiting for the rest first makes sure the fade-in checked is a new one,
            // prepared after this case's flags were set.
            for (int step = 0;
                 step < 6000 && controller.CurrentPhase() != DynamicsController::Phase::Rest;
                 ++step) {
                timers.Advance(10);
            }
            for (int step = 0;
                 step < 6000 && controller.CurrentPhase() != DynamicsController::Phase::FadeIn;
                 ++step) {
                timers.Advance(10);
            }
        }
        // This fails the test if either wait ran out before a fade-in began.
        ASSERT_EQ(controller.CurrentPhase(), DynamicsController::Phase::FadeIn);
        EXPECT_EQ(console.dynamics().BoothPhotoShown, c.boothPhoto);
        EXPECT_EQ(RedRemoved(), c.corrected) << c.boothBox << c.libraryBox << c.boothPhoto;
    }
}

}  // namespace
}  // namespace tesselux
