#include <gtest/gtest.h>

#include <filesystem>

#include <opencv2/imgcodecs.hpp>

#include "simulate/BoothSimulator.h"
#include "simulate/ShowSimulation.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

namespace fs = std::filesystem;

// A small workspace: twelve library pictures, one source, a booth folder;
// and a folder of guests' photos, one of which is not a picture at all.
class ShowSimulationTest : public ::testing::Test {
protected:
    testing::TempFolder root;
    SimulationOptions options;

    ShowSimulationTest() {
        const std::string ws = root / "workspace";
        for (const char* folder :
             {"Library", "Sources", "Booth", "Copies", "Commercials", "Settings"}) {
            fs::create_directories(ws + "/" + folder);
        }
        for (int i = 0; i < 12; ++i) {
            cv::imwrite(ws + "/Library/tile" + std::to_string(i) + ".jpg",
                        cv::Mat(60, 80, CV_8UC3, cv::Scalar(i * 20, 100, 250 - i * 20)));
        }
        cv::imwrite(ws + "/Sources/source.jpg",
                    cv::Mat(300, 400, CV_8UC3, cv::Scalar(40, 140, 220)));
        root.Write("workspace/Settings/Tesselux.ini",
                   "[Settings]\r\nBooth picture path=" + ws + "/Booth\r\nPicture path=" + ws +
                       "/Library\r\nSource path=" + ws + "/Sources\r\nCopy path=" + ws +
                       "/Copies\r\nVideo path=" + ws + "/Commercials\r\n");
        // The folder first: a picture written into a missing folder is
        // silently not written.
        fs::create_directories(root / "photos");
        fs::create_directories(root / "photos");  // imwrite makes no folder
        for (int i = 0; i < 6; ++i) {
            cv::imwrite(root / ("photos/guest" + std::to_string(i) + ".jpg"),
                        cv::Mat(900, 1200, CV_8UC3, cv::Scalar(200, 30 * i, 60)));
        }
        root.Write("photos/readme.txt", "not a photo");
        options.workspace = ws;
        options.photos = root / "photos";
        options.hours = 0.25;
        options.seed = 4;
    }

    // Short phases: a placement about every 6 s.
    void FastTimings() {
        root.Write("workspace/Settings/Tesselux.ini",
                   testing::ReadFile(options.workspace + "/Settings/Tesselux.ini") +
                       "[Timers]\r\nBlend=2\r\nShow=2\r\nFly=4\r\nSleep=2\r\nShow booth=2\r\n"
                       "Wait booth=2\r\n");
    }

    // A hundred small guests' photos in place of the six.
    void AHundredPhotos() {
        fs::remove_all(options.photos);
        fs::create_directories(options.photos);
        for (int i = 0; i < 100; ++i) {
            cv::imwrite(root / ("photos/guest" + std::to_string(i) + ".jpg"),
                        cv::Mat(120, 160, CV_8UC3, cv::Scalar(2 * i, 255 - 2 * i, (7 * i) % 256)));
        }
    }
};

TEST_F(ShowSimulationTest, AQuarterHourWithHardCasesLosesNoPhoto) {
    options.faults = true;
    const SimulationReport report = SimulateShow(options, {});
    ASSERT_TRUE(report.problem.empty()) << report.problem;
    EXPECT_GT(report.placements, 20);
    EXPECT_EQ(report.latePhases, 0);
    EXPECT_GE(report.dropped, 7);
    EXPECT_GE(report.rejected, 3);  // the empty files
    EXPECT_EQ(report.lost, 0);
    // The slow transfers pause 5 s between parts after their first minute:
    // never put aside (and, lost=0, whole wherever they are).
    for (const char* name : {"slow_1.jpg", "slow_2.jpg"}) {
        EXPECT_FALSE(fs::exists(root / ("workspace/Rejected/" + std::string(name)))) << name;
    }
    const std::string lines = ReportLines(report);
    EXPECT_NE(lines.find("photos: dropped="), std::string::npos);
    EXPECT_NE(lines.find(" lost=0\n"), std::string::npos);
}

// The take-in's hard cases (a photo saved under a name while the one before
// is copied or just detected, one that only claims a huge size) with
// " Save a copy of booth image" off, on, and on with its folder missing;
// photos wider than 1200 pixels, so that the library copy is reduced.
class TakeInSimulationTest : public ShowSimulationTest {
protected:
    SimulationReport Run(int copyBooth) {
        for (int i = 0; i < 6; ++i) {
            cv::imwrite(root / ("photos/guest" + std::to_string(i) + ".jpg"),
                        cv::Mat(1200, 1600, CV_8UC3, cv::Scalar(200, 30 * i, 60)));
        }
        options.faults = true;
        options.copyBooth = copyBooth;
        const SimulationReport report = SimulateShow(options, {});
        EXPECT_TRUE(report.problem.empty()) << report.problem;
        for (const auto& entry : fs::directory_iterator(options.workspace + "/Library")) {
            EXPECT_FALSE(entry.path().filename().string().starts_with("claims_huge"));
        }
        EXPECT_TRUE(fs::exists(root / "workspace/Rejected/claims_huge.jpg") ||
                    fs::exists(root / "workspace/Booth/claims_huge.jpg"));
        return report;
    }
};

TEST_F(TakeInSimulationTest, WithoutCopiesNoPhotoIsLost) {
    const SimulationReport report = Run(0);
    EXPECT_GE(report.dropped, 20);
    EXPECT_EQ(report.lost, 0);
}

TEST_F(TakeInSimulationTest, WithCopiesNoPhotoIsLost) {
    const SimulationReport report = Run(1);
    EXPECT_EQ(report.lost, 0);
    int reduced = 0;
    for (const auto& entry : fs::directory_iterator(options.workspace + "/Library")) {
        reduced += cv::imread(entry.path().string()).cols == 1200 ? 1 : 0;
    }
    EXPECT_GT(reduced, 0);
}

TEST_F(TakeInSimulationTest, WithTheCopyFolderMissingNoPhotoIsLost) {
    fs::remove_all(options.workspace + "/Copies");
    const SimulationReport report = Run(1);
    EXPECT_EQ(report.lost, 0);
}

// "Rejected" cannot be made and a file that is no picture waits from the
// start: once it is due to be put aside, every photo behind it still comes in.
TEST_F(ShowSimulationTest, ABlockedRejectedFolderHoldsUpNoPhoto) {
    AHundredPhotos();
    FastTimings();
    options.rejectedBlocked = true;
    const SimulationReport report = SimulateShow(options, {});
    ASSERT_TRUE(report.problem.empty()) << report.problem;
    EXPECT_EQ(report.dropped, 100);
    EXPECT_EQ(report.taken, 100);
    EXPECT_EQ(report.libraryGrowth, 100);
    EXPECT_EQ(report.lost, 0);
    EXPECT_TRUE(fs::exists(options.workspace + "/Booth/waiting.jpg"));
}

// A simulated operator approves every other photo and declines the rest:
// only approved photos are taken in, the declined ones are all in
// "Declined", and none is lost.
TEST_F(ShowSimulationTest, ModeratedShowTakesOnlyApprovedPhotosAndLosesNone) {
    AHundredPhotos();
    FastTimings();
    options.moderate = "alternate";
    const SimulationReport report = SimulateShow(options, {});
    ASSERT_TRUE(report.problem.empty()) << report.problem;
    EXPECT_EQ(report.dropped, 100);
    EXPECT_EQ(report.approved + report.declined + report.waitingApproval, 100) << ReportLines(report);
    EXPECT_LE(std::abs(report.approved - report.declined), 1);
    EXPECT_EQ(report.taken, report.approved);
    EXPECT_EQ(report.libraryGrowth, report.approved);
    EXPECT_EQ(static_cast<int>(FilesOf(options.workspace + "/Declined").size()), report.declined);
    EXPECT_EQ(report.lost, 0);
    EXPECT_NE(ReportLines(report).find("moderation: approved " + std::to_string(report.approved) +
                                       " declined " + std::to_string(report.declined)),
              std::string::npos);
}

// The copy folder inside the booth folder: its copies are never taken in as
// new photos, so the library grows by exactly the photos taken.
TEST_F(ShowSimulationTest, ACopyFolderInsideTheBoothFolderAddsEachPhotoOnce) {
    FastTimings();
    options.copyInBooth = true;
    const SimulationReport report = SimulateShow(options, {});
    ASSERT_TRUE(report.problem.empty()) << report.problem;
    EXPECT_EQ(report.taken, 6) << ReportLines(report);  // the readme is no picture
    EXPECT_EQ(report.libraryGrowth, 6);
    EXPECT_EQ(FilesOf(options.workspace + "/Booth/Copies").size(), 6u);
    EXPECT_EQ(report.lost, 0);
    EXPECT_NE(ReportLines(report).find("library: grew by 6\n"), std::string::npos);
}

TEST_F(ShowSimulationTest, InClearModeItCountsPassesAndNewMosaics) {
    // 16 x 9 cells in blocks of 6 x 6: six blocks a pass, about two minutes;
    // an interlude due every four minutes, without media, builds a new mosaic.
    root.Write("workspace/Settings/Tesselux.ini",
               testing::ReadFile(options.workspace + "/Settings/Tesselux.ini") +
                   "[Mosaic]\r\nClear mosaic=1\r\nManyfold=5\r\nAmount=16\r\nSize=24\r\n"
                   "[Timers]\r\nVideo=480\r\n");
    options.hours = 0.2;
    const SimulationReport report = SimulateShow(options, {});
    ASSERT_TRUE(report.problem.empty()) << report.problem;
    EXPECT_TRUE(report.clearMode);
    EXPECT_GE(report.passes, 1);
    EXPECT_EQ(report.snapshots, 0);  // only the cell fill saves snapshots
    EXPECT_GE(report.newMosaics, 2);
    EXPECT_EQ(report.lost, 0);
    // The guests' photos are shown between the blocks (the last one to
    // arrive may still wait when the show ends).
    EXPECT_GT(report.boothBetweenBlocks, 0);
    EXPECT_GE(report.placed + 1, report.taken);
    EXPECT_NE(ReportLines(report).find("passes: " + std::to_string(report.passes) +
                                       " snapshots: 0 new mosaics: "),
              std::string::npos);
    EXPECT_NE(ReportLines(report).find(" booth photos between blocks: " +
                                       std::to_string(report.boothBetweenBlocks) + "\n"),
              std::string::npos);
}

TEST_F(ShowSimulationTest, TheTestCameraFeedsTheBoothEveryPeriodPlusOneSecond) {
    FastTimings();
    root.Write("workspace/Settings/Tesselux.ini",
               testing::ReadFile(options.workspace + "/Settings/Tesselux.ini") + "Webcam=10\r\n");
    options.camera = true;
    options.hours = 0.05;  // 180 s: a snapshot at 11, 22 ... 176 s
    const SimulationReport report = SimulateShow(options, {});
    ASSERT_TRUE(report.problem.empty()) << report.problem;
    EXPECT_EQ(report.cameraSnapshots, 16);
    EXPECT_GE(report.cameraTaken, 14);  // the last may still wait for its turn
    EXPECT_EQ(report.cameraLost, 0);
    EXPECT_EQ(report.lost, 0);
    EXPECT_NE(ReportLines(report).find("camera: snapshots 16 "), std::string::npos);
}

TEST_F(ShowSimulationTest, AWorkspaceWithoutPicturesBuildsNoShow) {
    fs::remove_all(options.workspace + "/Library");
    const SimulationReport report = SimulateShow(options, {});
    EXPECT_FALSE(report.problem.empty());
}

}  // namespace
}  // namespace tesselux
