/*
 * Tests the camera corrections and the camera tab. `CorrectFrame` is checked pixel by pixel on a
 * picture whose blue values encode each pixel's row and column. `CameraControl` runs with the test
 * camera on the fake clock, a display that records what it is given, and work that finishes
 * immediately. Snapshots are checked as the files that appear in a scratch booth folder, whose
 * names come from `SnapshotName` of the clock time.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <opencv2/imgcodecs.hpp>

#include "common/BackgroundWork.h"
#include "config/texts/ApplyInterfaceTexts.h"
#include "dynamics/console/Console.h"
#include "media/camera/CameraControl.h"
#include "media/camera/FrameCorrections.h"
#include "media/camera/TestCamera.h"
#include "media/camera/V4l2Camera.h"
#include "support/FakePorts.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

namespace fs = std::filesystem;

// Rows 0..3 and columns 0..3 of a 4 x 4 picture: blue = 10·row + column.
cv::Mat Numbered() {
    // The blue value 10·row + column tells where each pixel of a corrected frame came from; the
    // largest, 33, fits in a `uchar`.
    cv::Mat picture(4, 4, CV_8UC3, cv::Scalar::all(0));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            picture.at<cv::Vec3b>(y, x)[0] = static_cast<uchar>(10 * y + x);
        }
    }
    return picture;
}

TEST(FrameCorrectionsTest, EachCorrectionMovesThePixelsItShould) {
    // Captureless lambdas convert to these plain function pointers, so each case can carry its
    // expected source mapping inline.
    struct Case {
        FrameCorrections corrections;
        // Where the pixel at (row, column) of the result comes from.
        int (*sourceRow)(int row);
        int (*sourceColumn)(int column);
    };
    // With deinterlacing, odd rows repeat the even row above (row 3 takes row 2, as 3 - 3 % 2 =
    // 2). Mirroring takes column 3 - c, so column 0 shows column 3.
    const Case cases[] = {
        {{false, false}, [](int r) { return r; }, [](int c) { return c; }},
        {{true, false}, [](int r) { return r - r % 2; }, [](int c) { return c; }},
        {{false, true}, [](int r) { return r; }, [](int c) { return 3 - c; }},
        {{true, true}, [](int r) { return r - r % 2; }, [](int c) { return 3 - c; }},
    };
    for (const Case& test : cases) {
        // A fresh picture for each case, since `CorrectFrame` changes the frame it is given.
        cv::Mat frame = Numbered();
        CorrectFrame(frame, test.corrections);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(frame.at<cv::Vec3b>(y, x)[0],
                          10 * test.sourceRow(y) + test.sourceColumn(x))
                    << "deinterlace " << test.corrections.deinterlace << " mirror "
                    << test.corrections.mirror << " at " << y << "," << x;
            }
        }
    }
}

// Keeps a copy of each frame shown, the last idle text and the last aspect, and reports a fixed
// 160 x 120 view.
class RecordingCameraDisplay final : public CameraDisplay {
public:
    void ShowFrame(const cv::Mat& picture) override { frames.push_back(picture.clone()); }
    void ShowIdle(const std::string& text) override { hint = text; }
    void SetAspect(int width, int height) override { aspect = {width, height}; }
    cv::Size ViewSize() const override { return {160, 120}; }

    std::vector<cv::Mat> frames;
    std::string hint;
    cv::Size aspect;
};

// The camera tab on the virtual clock with the test camera, frames grabbed
// in the caller, and a booth folder in a scratch folder.
class CameraControlTest : public ::testing::Test, protected testing::FakePorts {
protected:
    testing::TempFolder root;
    Console console{ports(), KnownFolders{}};
    RecordingCameraDisplay display;
    ImmediateWork work;
    TestCamera camera{clock, false};
    // `control` is declared after the console, camera, display and work, so all four exist when it
    // is built from them.
    CameraControl control{console, camera, display, work};
    std::string booth = root / "Booth";

    CameraControlTest() {
        console.texts() = InterfaceTexts::BuiltInEnglish();
        ApplyInterfaceTexts(console.texts(), view, console.values());
        // The booth folder must exist and be set in `BoothFolder` before any snapshot is due.
        fs::create_directories(booth);
        console.values().SetText("BoothFolder", booth);
        control.SetCaptureInline(true);
    }

    // The camera live, the dynamics running and snapshots on.
    void Live(int period) {
        control.InitiateCam();
        control.CamViewDblClick();
        console.dynamics().DynamicsRunning = true;
        control.DynamicsChanged();
        console.values().SetNumber("SnapEdit", period);
        console.values().SetFlag("CBSnap", true);
    }

    // The names are sorted because `directory_iterator` gives no fixed order; sorting lets the
    // tests compare lists and index them.
    std::vector<std::string> BoothFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(booth)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Of the three RGB24 formats offered, the widest (index 2, 1920 x 1080) is chosen, and the display
// gets its aspect.
TEST_F(CameraControlTest, StartUpChoosesTheWidestFormatAndShowsTheIdlePicture) {
    control.InitiateCam();
    EXPECT_TRUE(control.HasCamera());
    EXPECT_FALSE(control.CameraConnected());
    EXPECT_EQ(control.CameraFrameWidth(), 1920);
    EXPECT_EQ(control.CameraFrameHeight(), 1080);
    EXPECT_EQ(display.aspect, cv::Size(1920, 1080));
    EXPECT_EQ(display.hint, "Doubleclick to start or stop");
    EXPECT_EQ(view.Get("FormatBox").items,
              (std::vector<std::string>{"RGB24 640x480", "RGB24 1280x720", "RGB24 1920x1080"}));
    EXPECT_EQ(console.values().Integer("FormatBox"), 2);

    // Picking format 0 and applying it connects the camera at 640 x 480. A double click then
    // disconnects it, so the click toggles the connection.
    console.values().SetNumber("FormatBox", 0);
    control.SetWebcamSize();
    EXPECT_TRUE(control.CameraConnected());
    EXPECT_EQ(display.aspect, cv::Size(640, 480));
    control.CamViewDblClick();
    EXPECT_FALSE(control.CameraConnected());
}

// With a period of 10 the first snapshot comes at 11,000 ms, not at 10,000, and the next at
// 22,000.
TEST_F(CameraControlTest, SnapshotsLandInTheBoothFolderEveryPeriodPlusOneSecond) {
    Live(10);
    EXPECT_TRUE(timers.IsEnabled(CameraControl::kTimer));
    timers.Advance(10'000);
    EXPECT_TRUE(BoothFiles().empty());
    timers.Advance(1'000);
    const std::vector<std::string> first{SnapshotName(clock.NowMs())};
    EXPECT_EQ(BoothFiles(), first);
    const cv::Mat written = cv::imread(booth + "/" + first[0]);
    // The snapshot keeps the full camera frame of 1920 x 1080, not the 160 x 120 view size.
    EXPECT_EQ(written.size(), cv::Size(1920, 1080));
    timers.Advance(10'000);
    EXPECT_EQ(BoothFiles().size(), 1u);
    timers.Advance(1'000);
    EXPECT_EQ(BoothFiles().size(), 2u);
    EXPECT_EQ(control.SnapshotsWritten(), 2);

    // Stopping the dynamics stops the clock, and so does stopping the camera.
    console.dynamics().DynamicsRunning = false;
    // The timer stops with the dynamics. It is set running again, so that the double click that
    // follows stops the camera while the dynamics run, and that alone must also stop the timer.
    control.DynamicsChanged();
    EXPECT_FALSE(timers.IsEnabled(CameraControl::kTimer));
    console.dynamics().DynamicsRunning = true;
    control.DynamicsChanged();
    control.CamViewDblClick();
    EXPECT_FALSE(timers.IsEnabled(CameraControl::kTimer));
    timers.Advance(60'000);
    EXPECT_EQ(BoothFiles().size(), 2u);
}

// The name the first snapshot will take at 11,000 ms is occupied in advance by an 8 x 8 picture.
TEST_F(CameraControlTest, ASecondSnapshotInTheSameSecondGetsItsOwnName) {
    Live(10);
    // A snapshot of that second is still in the booth folder (a clock set
    // back, or the show restarted): the new one must not replace it.
    const std::string due = SnapshotName(clock.NowMs() + 11'000);
    cv::imwrite(booth + "/" + due, cv::Mat(8, 8, CV_8UC3, cv::Scalar::all(9)));
    timers.Advance(11'000);
    const std::vector<std::string> files = BoothFiles();
    ASSERT_EQ(files.size(), 2u);
    // After sorting, the second name is the new snapshot with suffix 1, and the old file still has
    // its 8 columns.
    EXPECT_EQ(files[1], SnapshotName(clock.NowMs(), 1));
    EXPECT_EQ(cv::imread(booth + "/" + due).cols, 8);
}

// Mirroring is switched on before the camera goes live, so the snapshot is the mirrored frame.
TEST_F(CameraControlTest, TheFramesAreCorrectedBeforeTheSnapshot) {
    console.values().SetFlag("CBMirror", true);
    Live(10);
    timers.Advance(11'000);
    const cv::Mat snapshot = cv::imread(booth + "/" + BoothFiles().front());
    // The expected frame is drawn again from the test camera's frame count and the current time,
    // then flipped about the vertical axis.
    cv::Mat drawn(1080, 1920, CV_8UC3);
    TestCamera::Draw(drawn, camera.FramesDrawn(), clock.NowMs());
    cv::flip(drawn, drawn, 1);
    // `total()` counts pixels, not channels, so this bounds the mean summed channel difference per
    // pixel; the tolerance allows small differences from writing and reading the file.
    EXPECT_LT(cv::norm(snapshot, drawn, cv::NORM_L1) / snapshot.total(), 6.0);
}

TEST_F(CameraControlTest, WithoutACameraTheTabSaysSoAndStaysInert) {
    // On a machine with a real video device the "no camera" state cannot be produced, so the test
    // is skipped.
    if (!V4l2Camera().DeviceNames().empty()) {
        GTEST_SKIP() << "this machine has a video input";
    }
    V4l2Camera none;
    CameraControl noCamera{console, none, display, work};
    noCamera.InitiateCam();
    EXPECT_FALSE(noCamera.HasCamera());
    EXPECT_EQ(display.hint, "No camera found");
    EXPECT_FALSE(view.Get("CamBox").enabled);
    noCamera.CamViewDblClick();
    EXPECT_FALSE(noCamera.CameraConnected());
    // The dynamics flag and snapshots are turned on, yet no snapshot timer may be enabled without
    // a camera.
    console.dynamics().DynamicsRunning = true;
    console.values().SetFlag("CBSnap", true);
    EXPECT_FALSE(timers.IsEnabled(CameraControl::kTimer));
}

}  // namespace
}  // namespace tesselux
