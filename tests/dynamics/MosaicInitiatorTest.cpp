#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "config/ApplyInterfaceTexts.h"
#include "dynamics/Console.h"
#include "dynamics/MosaicDisplay.h"
#include "dynamics/MosaicInitiator.h"
#include "support/FakePorts.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

class RecordingDisplay final : public MosaicDisplay {
public:
    void ShowMosaic(const cv::Mat& mosaic) override {
        shown = mosaic;
        ++shows;
    }
    void MosaicChanged(const cv::Rect&) override {}
    void SetBackground(std::uint32_t colour) override { background = colour; }
    void SetPhotoLayer(const PhotoLayer&) override {}
    cv::Mat Snapshot() const override { return shown.clone(); }

    cv::Mat shown;
    int shows = 0;
    std::uint32_t background = 0xFFFFFFFF;
};

class MosaicInitiatorTest : public ::testing::Test, protected testing::FakePorts {
protected:
    testing::TempFolder root;
    Console console{ports(), KnownFolders{}};
    RecordingDisplay display;
    MosaicInitiator initiator{console, display};

    MosaicInitiatorTest() {
        console.texts() = InterfaceTexts::BuiltInEnglish();
        ApplyInterfaceTexts(console.texts(), view, console.values());
        console.folders().LibraryCacheFile = root / "library.dat";
        console.values().SetText("LibraryFolder", root / "library");
        std::filesystem::create_directories(root / "library");
        console.values().SetNumber("AmountSpin", 16);
        console.values().SetNumber("CellSpin", 24);
    }

    void AddLibrary(int count) {
        for (int i = 0; i < count; ++i) {
            const cv::Mat picture(32, 32, CV_8UC3, cv::Scalar(i * 25, 255 - i * 25, 128));
            cv::imwrite(root / ("library/pic" + std::to_string(i) + ".jpg"), picture);
        }
    }

    void SetSource() {
        console.bitmaps().Create();
        console.bitmaps().SourceBitmap = cv::Mat(48, 64, CV_8UC3, cv::Scalar(60, 120, 180));
        console.sourcePicturePath() = "/pictures/source.jpg";
    }

    bool Logged(const std::string& text) {
        for (const auto& line : console.log().Lines()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(MosaicInitiatorTest, EmptyLibraryWarnsAndStillEndsReady) {
    SetSource();
    initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn);
    ASSERT_EQ(dialogs.Texts("warning").size(), 1u);
    EXPECT_EQ(dialogs.Texts("warning")[0],
              "No picture library detected.\r\nPlease add pictures in the \"/Pictures\" folder");
    EXPECT_EQ(view.Status(1), " Ready");
    EXPECT_TRUE(view.Get("StartBtn").enabled);
    EXPECT_TRUE(view.Get("InitBtn").enabled);
    EXPECT_FALSE(view.Get("ProgGauge").visible);
    EXPECT_EQ(display.shows, 0);
}

TEST_F(MosaicInitiatorTest, BuildsShowsAndLogsTheMosaic) {
    AddLibrary(10);
    SetSource();
    int refills = 0;
    initiator.fillPhotoList = [&refills] { ++refills; };
    initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn);
    ASSERT_EQ(display.shows, 1);
    EXPECT_EQ(display.shown.cols, 16 * 24);
    EXPECT_EQ(display.background, 0u);
    EXPECT_TRUE(Logged(" -  New mosaic created: /pictures/source.jpg"));
    EXPECT_EQ(refills, 1);
    EXPECT_TRUE(view.Get("StartBtn").enabled);
    EXPECT_TRUE(view.Get("PanicBtn").enabled);
    EXPECT_EQ(view.Status(1), " Ready");
    EXPECT_EQ(initiator.library().LibraryCount, 10);

    // Built by the cycle rather than the button: no refill of the photo list.
    initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::MainWindow);
    EXPECT_EQ(display.shows, 2);
    EXPECT_EQ(refills, 1);
}

TEST_F(MosaicInitiatorTest, ButtonIsIgnoredWhileTheDynamicsRunAndDuringABuild) {
    AddLibrary(3);
    SetSource();
    console.dynamics().DynamicsRunning = true;
    initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn);
    EXPECT_EQ(display.shows, 0);
    EXPECT_TRUE(console.log().Lines().empty());
    EXPECT_FALSE(view.Touched("ProgGauge"));

    // A request arriving while a build processes events is ignored too.
    int nested = 0;
    initiator.keepAlive = [&] {
        if (nested++ == 0) {
            initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::None);
        }
    };
    initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::None);
    EXPECT_EQ(display.shows, 1);
}

}  // namespace
}  // namespace tesselux

#include "dynamics/SaveMosaic.h"

namespace tesselux {
namespace {

TEST(SaveMosaic, TypeDecidesFormatAndExtensionAndFailuresAreReported) {
    testing::TempFolder folder;
    ScriptedDialogs dialogs;
    RecordingDisplay display;
    display.shown = cv::Mat(30, 40, CV_8UC3, cv::Scalar(10, 200, 30));

    dialogs.AnswerFile(FileChoice{folder / "party.png", 1});
    EXPECT_EQ(SaveInitialMosaicFile(dialogs, display, folder.path()), folder / "party.bmp");
    EXPECT_EQ(cv::imread(folder / "party.bmp").cols, 40);

    dialogs.AnswerFile(FileChoice{folder / "party.png", 0});
    EXPECT_EQ(SaveInitialMosaicFile(dialogs, display, folder.path()), folder / "party.jpg");
    EXPECT_EQ(cv::imread(folder / "party.jpg").rows, 30);

    EXPECT_EQ(SaveInitialMosaicFile(dialogs, display, folder.path()), "");  // cancelled
    dialogs.AnswerFile(FileChoice{folder / "missing/deeper/x.jpg", 0});
    EXPECT_EQ(SaveInitialMosaicFile(dialogs, display, folder.path()), "");
    ASSERT_EQ(dialogs.Texts("error").size(), 1u);
    EXPECT_NE(dialogs.Texts("error")[0].find("missing/deeper/x.jpg"), std::string::npos);
}

}  // namespace
}  // namespace tesselux

#include "dynamics/BackgroundColour.h"

namespace tesselux {
namespace {

TEST_F(MosaicInitiatorTest, NewBackgroundColourGoesToTheSampleTheLogAndTheView) {
    dialogs.AnswerColour(0x00F0CAA6);
    SetBackColor(console, display);
    EXPECT_EQ(console.values().Colour("BackCol"), 0x00F0CAA6u);
    EXPECT_EQ(display.background, 0x00F0CAA6u);
    EXPECT_TRUE(Logged(" - New background color selected.: clSkyBlue"));
    SetBackColor(console, display);  // cancelled: nothing changes
    EXPECT_EQ(console.log().Lines().size(), 1u);
}

}  // namespace
}  // namespace tesselux

#include "dynamics/FrameChoice.h"

namespace tesselux {
namespace {

TEST_F(MosaicInitiatorTest, AFrameThatIsNotSquareIsWarnedAbout) {
    std::filesystem::create_directories(root / "frames");
    std::filesystem::create_directories(root / "sources");
    cv::imwrite(root / "sources/party.jpg", cv::Mat(30, 40, CV_8UC3, cv::Scalar(1, 2, 3)));
    cv::imwrite(root / "frames/a-square.png", cv::Mat(40, 40, CV_8UC4, cv::Scalar(0, 0, 0, 255)));
    cv::imwrite(root / "frames/b-wide.png", cv::Mat(30, 40, CV_8UC4, cv::Scalar(0, 0, 0, 255)));
    console.values().SetText("SourceFolder", root / "sources");
    console.folders().FramesFolder = root / "frames";
    console.sourceLists().SourcesInit();
    ASSERT_EQ(console.sourceLists().FrameFiles().size(), 2u);

    FrameChosen(console, 0);
    EXPECT_TRUE(dialogs.Texts("warning").empty());
    FrameChosen(console, 1);
    EXPECT_EQ(dialogs.Texts("warning"),
              (std::vector<std::string>{
                  "Warning: this frame is not square.\rThe frame may not look as designed."}));
    EXPECT_EQ(console.sourceLists().CurrentFrame(), 1);
    EXPECT_EQ(initiator.CurrentSettings().CustomFrame, root / "frames/b-wide.png");
}

}  // namespace
}  // namespace tesselux
