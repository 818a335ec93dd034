/*
 * Tests MosaicInitiator building a mosaic from the source bitmap and the picture library. It
 * covers warnings for an empty library and for grids that cannot be built, showing and logging the
 * result, refusing requests while the show runs or during a build, the clear start, and changes to
 * start size and frame. Saving the mosaic, the background colour, the frame choice and grid
 * problem texts in German are tested too. The fixture applies the built-in English texts to a fake
 * view, keeps the library and its cache in a temporary folder, and uses a display that records
 * what it is shown. Each test sets controls through console values before it calls
 * AnalyzeAndInitiate.
 */
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "config/settings/IniFile.h"
#include "config/texts/ApplyInterfaceTexts.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/MosaicDisplay.h"
#include "dynamics/console/MosaicInitiator.h"
#include "support/FakePorts.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

// Keeps the last mosaic shown, counts the shows and records the background colour. Nothing else is
// recorded.
class RecordingDisplay final : public MosaicDisplay {
public:
    void ShowMosaic(const cv::Mat& mosaic) override {
        shown = mosaic;
        ++shows;
    }
    void MosaicChanged(const cv::Rect&) override {}
    void SetBackground(std::uint32_t colour) override { background = colour; }
    void SetPhotoLayer(const PhotoLayer&) override {}
    // A clone, so that later changes to the stored mosaic do not alter a snapshot already taken.
    cv::Mat Snapshot() const override { return shown.clone(); }

    cv::Mat shown;
    int shows = 0;
    // The starting value differs from 0, so a background set to black can be seen in the checks.
    std::uint32_t background = 0xFFFFFFFF;
};

class MosaicInitiatorTest : public ::testing::Test, protected testing::FakePorts {
protected:
    testing::TempFolder root;
    Console console{ports(), KnownFolders{}};
    RecordingDisplay display;
    // Declared after console and display, so both exist before the initiator is built with
    // references to them.
    MosaicInitiator initiator{console, display};

    MosaicInitiatorTest() {
        console.texts() = InterfaceTexts::BuiltInEnglish();
        // The texts are applied to the fake view so that captions such as " Ready" match the
        // English expectations.
        ApplyInterfaceTexts(console.texts(), view, console.values());
        console.folders().LibraryCacheFile = root / "library.dat";
        console.values().SetText("LibraryFolder", root / "library");
        std::filesystem::create_directories(root / "library");
        console.values().SetNumber("AmountSpin", 16);
        console.values().SetNumber("CellSpin", 24);
    }

    void AddLibrary(int count) {
        for (int i = 0; i < count; ++i) {
            // Each picture gets its own colour (i * 25 ranges from 0 to 225 for ten pictures), so
            // the library holds distinct tiles.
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
    // The width is AmountSpin 16 times CellSpin 24, or 384 pixels.
    EXPECT_EQ(display.shown.cols, 16 * 24);
    EXPECT_EQ(display.background, 0u);
    // The logged text has two spaces after the dash, and the check expects exactly that.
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
    // While the dynamics run, the button is a no-op: there is no log line and the progress gauge
    // is never touched.
    console.dynamics().DynamicsRunning = true;
    initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn);
    EXPECT_EQ(display.shows, 0);
    EXPECT_TRUE(console.log().Lines().empty());
    EXPECT_FALSE(view.Touched("ProgGauge"));

    // A request arriving while a build processes events is ignored too.
    int nested = 0;
    // keepAlive runs while the build processes events; its first call re-enters
    // AnalyzeAndInitiate, and the single show proves the nested request was ignored.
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

#include "config/texts/InterfaceTexts.h"
#include "dynamics/console/SaveMosaic.h"

namespace tesselux {
namespace {

TEST(SaveMosaic, TypeDecidesFormatAndExtensionAndFailuresAreReported) {
    testing::TempFolder folder;
    ScriptedDialogs dialogs;
    RecordingDisplay display;
    const InterfaceTexts texts = InterfaceTexts::BuiltInEnglish();
    display.shown = cv::Mat(30, 40, CV_8UC3, cv::Scalar(10, 200, 30));
    const auto save = [&] {
        // The final argument 0 is also passed to ProposedMosaicFile; the checks below show that a
        // different value gives a different proposed name.
        return SaveInitialMosaicFile(dialogs, display, folder.path(), texts, 0);
    };

    // Filter 1 gives a bitmap: the typed ".png" name is saved as ".bmp", and filter 0 later gives
    // ".jpg".
    dialogs.AnswerFile(FileChoice{folder / "party.png", 1});
    EXPECT_EQ(save(), folder / "party.bmp");
    EXPECT_EQ(cv::imread(folder / "party.bmp").cols, 40);
    // A name of its own in the pictures folder is offered, under the menu's title.
    EXPECT_EQ(dialogs.LastFileRequest().title, "Save mosaic");
    EXPECT_EQ(dialogs.LastFileRequest().proposedName, ProposedMosaicFile(folder.path(), 0));
    EXPECT_EQ(std::filesystem::path(ProposedMosaicFile(folder.path(), 0)).parent_path(),
              folder.path());
    EXPECT_NE(ProposedMosaicFile(folder.path(), 0), ProposedMosaicFile(folder.path(), 1000));
    EXPECT_TRUE(ProposedMosaicFile(folder.path(), 0).ends_with(".jpg"));

    dialogs.AnswerFile(FileChoice{folder / "party.png", 0});
    EXPECT_EQ(save(), folder / "party.jpg");
    EXPECT_EQ(cv::imread(folder / "party.jpg").rows, 30);

    // No file answer is queued, which counts as cancelling and returns an empty path.
    EXPECT_EQ(save(), "");  // cancelled
    // Missing parent folders are not created; the save fails and the error names the path.
    dialogs.AnswerFile(FileChoice{folder / "missing/deeper/x.jpg", 0});
    EXPECT_EQ(save(), "");
    ASSERT_EQ(dialogs.Texts("error").size(), 1u);
    EXPECT_NE(dialogs.Texts("error")[0].find("missing/deeper/x.jpg"), std::string::npos);
}

}  // namespace
}  // namespace tesselux

#include "dynamics/animation/BackgroundColour.h"

namespace tesselux {
namespace {

TEST_F(MosaicInitiatorTest, NewBackgroundColourGoesToTheSampleTheLogAndTheView) {
    dialogs.AnswerColour(0x00F0CAA6);
    SetBackColor(console, display);
    EXPECT_EQ(console.values().Colour("BackCol"), 0x00F0CAA6u);
    EXPECT_EQ(display.background, 0x00F0CAA6u);
    // The chosen colour is logged under its named colour.
    EXPECT_TRUE(Logged(" - New background color selected.: clSkyBlue"));
    // No colour answer is queued, so the dialog counts as cancelled and the log still has its one
    // line.
    SetBackColor(console, display);  // cancelled: nothing changes
    EXPECT_EQ(console.log().Lines().size(), 1u);
}

}  // namespace
}  // namespace tesselux

#include "dynamics/animation/FrameChoice.h"

namespace tesselux {
namespace {

TEST_F(MosaicInitiatorTest, AFrameThatIsNotSquareIsWarnedAbout) {
    std::filesystem::create_directories(root / "frames");
    std::filesystem::create_directories(root / "sources");
    cv::imwrite(root / "sources/party.jpg", cv::Mat(30, 40, CV_8UC3, cv::Scalar(1, 2, 3)));
    // The square frame is 40 by 40 and the wide one is 40 by 30; the test takes index 0 as the
    // square frame and index 1 as the wide one.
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
    // A frame that was warned about is still chosen and passed on to the settings.
    EXPECT_EQ(console.sourceLists().CurrentFrame(), 1);
    EXPECT_EQ(initiator.CurrentSettings().CustomFrame, root / "frames/b-wide.png");
}

}  // namespace
}  // namespace tesselux

namespace tesselux {
namespace {

// A grid that cannot be built is refused before the library is measured,
// with a box that names the real cause.
TEST_F(MosaicInitiatorTest, AnImpossibleGridIsShownToTheOperator) {
    struct Case {
        const char* name;
        cv::Size source;
        double amount;
        const char* said;
    };
    // A 2000 by 20 source across 16 columns rounds to no rows, and a 100 by 900 source at 96
    // columns needs more cells than the limit.
    const Case cases[] = {
        {"rounds to zero rows", {2000, 20}, 16, "its grid would have no rows"},
        {"over the cell limit", {100, 900}, 96, "cells, more than the limit of 7500"},
    };
    AddLibrary(3);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        console.bitmaps().Create();
        console.bitmaps().SourceBitmap = cv::Mat(test.source, CV_8UC3, cv::Scalar(60, 120, 180));
        console.values().SetNumber("AmountSpin", test.amount);
        initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn);
        ASSERT_FALSE(dialogs.Texts("warning").empty());
        EXPECT_NE(dialogs.Texts("warning").back().find(test.said), std::string::npos)
            << dialogs.Texts("warning").back();
        // The warning is also logged with "Warning: ". Nothing is shown, the library is not marked
        // ready, and InitBtn is enabled again.
        EXPECT_TRUE(Logged(std::string("Warning: ") + dialogs.Texts("warning").back()));
        EXPECT_EQ(display.shows, 0);
        EXPECT_FALSE(initiator.library().LibraryReady);
        EXPECT_TRUE(view.Get("InitBtn").enabled);
    }
}

// An empty start shows the background, while the finished mosaic stays in
// memory for the rebuild.
TEST_F(MosaicInitiatorTest, ClearShowsTheBackgroundAndKeepsTheMosaic) {
    AddLibrary(6);
    SetSource();
    console.values().SetNumber("BackCol", 0x00336699);  // $00BBGGRR
    console.values().SetFlag("CBClear", true);
    initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn);
    ASSERT_EQ(display.shows, 1);
    const cv::Mat& mosaic = initiator.mosaic().Mosaic;
    ASSERT_EQ(display.shown.size(), mosaic.size());
    // cv::Scalar is in blue-green-red order, so 0x33, 0x66, 0x99 is the same colour as the
    // $00BBGGRR value set above.
    cv::Mat back(mosaic.size(), CV_8UC3, cv::Scalar(0x33, 0x66, 0x99));
    EXPECT_EQ(cv::norm(display.shown, back, cv::NORM_INF), 0.0);
    // An infinity norm of zero means every shown pixel equals the background, while the mosaic
    // kept in memory differs from it.
    EXPECT_GT(cv::norm(mosaic, back, cv::NORM_INF), 0.0);
}

// The start size and the frame kind answer at once once a mosaic exists.
TEST_F(MosaicInitiatorTest, StartSizeAndFrameFollowTheirControls) {
    // Without a mosaic the call leaves the start tile at its zero width.
    initiator.ChangeStartTileSize();  // no mosaic yet: nothing to do
    EXPECT_EQ(initiator.mosaic().Start.Width, 0);
    AddLibrary(6);
    SetSource();
    console.values().SetNumber("MaskBox", 2);  // "Normal", 20 pixels
    initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn);
    const StartTile full = initiator.mosaic().Start;
    ASSERT_GT(full.Width, 0);
    EXPECT_EQ(initiator.mosaic().FrameBorder, 20);
    EXPECT_EQ(console.bitmaps().FramedPhoto.cols, full.Width);

    console.values().SetNumber("StartSizeBar", 50);
    initiator.ChangeStartTileSize();
    const cv::Mat& mosaic = initiator.mosaic().Mosaic;
    // The expected half size is computed with the same function at 50 percent, and the framed
    // photo must match its width.
    const StartTile half =
        ComputeStartTile(mosaic.cols, mosaic.rows, initiator.mosaic().Plan.Grid, 50);
    EXPECT_LT(half.Width, full.Width);
    EXPECT_EQ(initiator.mosaic().Start.Width, half.Width);
    EXPECT_EQ(console.bitmaps().FramedPhoto.cols, initiator.mosaic().Start.Width);
    EXPECT_EQ(view.Get("Label43").text, " Start size: 50%");

    console.values().SetNumber("MaskBox", 3);  // "Robust", 24 pixels
    initiator.CreateNewMask();
    EXPECT_EQ(initiator.mosaic().FrameBorder, 24);
}

// The grid's problems reach the operator in the console's language, with
// the figures in their places.
TEST(GridProblemTest, IsToldInTheInterfaceLanguage) {
    InterfaceTexts german;
    // The real German language file from the source tree is loaded, so the test checks the shipped
    // translations.
    german.FillFromLanguageFile(
        IniFile::Load(std::string(TESSELUX_SOURCE_DIR) + "/languages/German.lan"));
    const TextLookup text = [&german](int key) { return german.Text(key); };
    GridControls controls;
    // An empty bitmap means that no source picture is loaded.
    EXPECT_EQ(GridProblem(controls, cv::Mat(), text), "Es ist kein Quellbild geladen.");
    controls.AmountSpin = 16;
    // A 640 by 2 source is too wide for 16 tiles; only the start of the text is compared.
    EXPECT_EQ(GridProblem(controls, cv::Mat(2, 640, CV_8UC3), text)
                  .rfind("Das Quellbild (640 x 2) ist zu breit für 16 Kacheln", 0),
              0u);
    controls.AmountSpin = 96;
    controls.ShapeBar = 56;
    // With ShapeBar at 56, a source 500 wide and 2000 tall needs more cells across 96 columns than
    // the limit of 7500.
    const std::string tooMany = GridProblem(controls, cv::Mat(2000, 500, CV_8UC3), text);
    EXPECT_EQ(tooMany.rfind("Das Mosaik hätte 96 x ", 0), 0u) << tooMany;
    EXPECT_NE(tooMany.find("mehr als die Grenze von 7500"), std::string::npos) << tooMany;
    // A 100 by 100 source gives no problem, shown as an empty string.
    EXPECT_TRUE(GridProblem(controls, cv::Mat(100, 100, CV_8UC3), text).empty());
    // A source 1 wide and 100000 tall gets its own text.
    EXPECT_EQ(GridProblem(controls, cv::Mat(100000, 1, CV_8UC3), text),
              "Das Quellbild (1 x 100000) ist für ein Mosaik viel zu schmal und zu hoch.");
}

}  // namespace
}  // namespace tesselux
