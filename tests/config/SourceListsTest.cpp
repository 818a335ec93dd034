/*
 * Tests for SourceLists, which fills the picture, commercial, frame and mask lists from a
 * temporary folder tree and keeps the thumbnail and list views in step. The fixture wires
 * SourceLists to a recording view, scripted dialogs and hooks that only count or flag what would
 * happen. Most tests call SourcesInit first, through Fill or directly, and then drive tick
 * changes, mouse releases, double clicks, player-button presses or project reads. They then check
 * the items, ticks and positions recorded by the view and the shared SourceSelection.
 */
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "common/Random.h"
#include "common/fakes/RecordingConsoleView.h"
#include "common/fakes/ScriptedDialogs.h"
#include "config/folders/Folders.h"
#include "config/folders/SourceLists.h"
#include "config/folders/SourceSelection.h"
#include "config/settings/ControlValues.h"
#include "config/settings/SettingsFile.h"
#include "config/texts/InterfaceTexts.h"
#include "engine/render/WorkingBitmaps.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

using Ticks = std::vector<bool>;
using Names = std::vector<std::string>;

// Stands in for the preview player and records each call as a short text, so a test can compare
// the whole order of calls. CanPlay looks for ".avi" or ".AVI" anywhere in the path, so "Loud.AVI"
// and "spot.avi" are playable, while "still.jpg" and a mixed-case ".Avi" are not.
class FakePlayer final : public PreviewPlayer {
public:
    void Open(const std::string& path, bool muted) override {
        // Gives texts such as "open <path> muted", which is the form the player test expects.
        calls.push_back("open " + path + (muted ? " muted" : ""));
        open = true;
    }
    bool IsOpen() const override { return open; }
    bool CanPlay(const std::string& path) override {
        return path.find(".avi") != std::string::npos || path.find(".AVI") != std::string::npos;
    }
    void Close() override {
        calls.push_back("close");
        open = false;
    }
    void Stop() override { calls.push_back("stop"); }
    void Play() override { calls.push_back("play"); }
    void Pause() override { calls.push_back("pause"); }

    std::vector<std::string> calls;
    bool open = false;
};

// Members are built in declaration order, and lists holds the members declared before it, so it
// must stay below them.
class SourceListsTest : public ::testing::Test {
protected:
    testing::TempFolder root;
    ControlValues values;
    SourceSelection selection;
    InterfaceTexts texts = InterfaceTexts::BuiltInEnglish();
    RecordingConsoleView view;
    ScriptedDialogs dialogs;
    WorkingBitmaps bitmaps;
    WorkspaceFolders folders;
    SourceLists lists{values, selection, texts, view, dialogs, bitmaps, folders};
    int loads = 0;
    bool running = false;
    // Starts true and is cleared only by the cancelInterlude hook, so a false value shows that
    // SourceLists asked to drop the coming interlude.
    bool interludeDue = true;

    SourceListsTest() {
        // A fixed seed makes the random choice of current picture, commercial and mask repeat from
        // run to run, though the tests still accept any index in range.
        ProgramRandom().Seed(7);
        bitmaps.Create();
        // Frames and masks are found through WorkspaceFolders, but sources and commercials through
        // control values, so both are set up here.
        folders.FramesFolder = root / "Frames";
        folders.MasksFolder = root / "Masks";
        values.SetText("SourceFolder", root / "Sources");
        values.SetText("VideoFolder", root / "Commercials");
        // The hooks only count loads, report the test's running flag and clear interludeDue, so no
        // real loading or show starts.
        lists.hooks.loadPicture = [this] { ++loads; };
        lists.hooks.dynamicsRunning = [this] { return running; };
        lists.hooks.cancelInterlude = [this] { interludeDue = false; };
    }

    // A real picture file, so the colour sample can be made from it.
    std::string Picture(const std::string& relative, int width = 300, int height = 200) {
        const std::string path = root.Write(relative);
        // Writes a solid three-channel picture of the asked size, 300 x 200 by default, so it can
        // be decoded later, unlike the text-only files from root.Write.
        cv::imwrite(path, cv::Mat(height, width, CV_8UC3, cv::Scalar(40, 120, 200)));
        return path;
    }

    // Sources a.jpg .. (count pictures), commercials as named.
    void Fill(int sources, const Names& commercials) {
        // Adding n to 'a' names the pictures a.jpg, b.jpg, c.jpg and so on, which gives their list
        // order.
        for (int n = 0; n < sources; ++n) {
            Picture("Sources/" + std::string(1, static_cast<char>('a' + n)) + ".jpg");
        }
        for (const auto& name : commercials) {
            root.Write("Commercials/" + name);
        }
        // Must run after the files exist, because SourcesInit reads the folders once.
        lists.SourcesInit();
    }

    const Ticks& ViewTicks(const std::string& control) const { return view.Get(control).ticks; }
};

// Checks the filtering: no subfolders, no hidden names, no text files, and names ordered by byte
// value, so "Loud.AVI" comes before "clip.mp4". Frames take only the PNG, while masks take jpg,
// png and bmp.
TEST_F(SourceListsTest, SourcesInitFillsEveryListAndTicksEverything) {
    Picture("Sources/b.jpg");
    Picture("Sources/a.PNG", 400, 300);
    root.Write("Sources/notes.txt");
    Picture("Sources/sub/deeper.jpg");  // subfolders are not taken
    Picture("Sources/.hidden.jpg");
    for (const char* name : {"spot.avi", "Loud.AVI", "still.jpg", "clip.mp4", "notes.txt"}) {
        root.Write(std::string("Commercials/") + name);
    }
    root.Write("Frames/round.png");
    root.Write("Frames/square.jpg");
    for (const char* name : {"m1.jpg", "m2.png", "m3.bmp"}) {
        root.Write(std::string("Masks/") + name);
    }
    lists.SourcesInit();

    EXPECT_EQ(view.Get("MultiSource").items,
              (Names{root / "Sources/a.PNG", root / "Sources/b.jpg"}));
    EXPECT_EQ(view.Get("SourceBox").items, (Names{"a.PNG", "b.jpg"}));
    EXPECT_EQ(view.Get("VideoBox").items, (Names{"Loud.AVI", "clip.mp4", "spot.avi", "still.jpg"}));
    for (const char* control : {"MultiSource", "SourceBox"}) {
        EXPECT_EQ(ViewTicks(control), Ticks(2, true)) << control;
    }
    for (const char* control : {"MultiVideo", "VideoBox"}) {
        EXPECT_EQ(ViewTicks(control), Ticks(4, true)) << control;
    }
    ASSERT_GE(selection.currentSource, 0);
    ASSERT_LT(selection.currentSource, 2);
    EXPECT_EQ(view.Get("MultiSource").position, selection.currentSource);
    EXPECT_EQ(selection.commercialCount, 4);
    ASSERT_GE(selection.commercialIndex, 0);
    EXPECT_LT(selection.commercialIndex, 4);
    // The colour sample is the current picture, 480 wide in proportion.
    const int height = selection.currentSource == 0 ? 360 : 320;
    EXPECT_EQ(bitmaps.FilterSample.size(), cv::Size(480, height));
    EXPECT_EQ(lists.FrameFiles(), (Names{root / "Frames/round.png"}));
    EXPECT_EQ(lists.CurrentFrame(), 0);
    EXPECT_EQ(lists.MaskFiles().size(), 3u);
    EXPECT_GE(lists.CurrentMask(), 0);
    // With three masks the current one is expected to be index 0 or 1.
    EXPECT_LT(lists.CurrentMask(), 2);  // never the last mask
}

// SourcesInit stops at the first step that fails: with no pictures the video and box views are
// never touched, and an unreadable current picture fills MultiSource alone.
TEST_F(SourceListsTest, AFailingStepLeavesTheLaterListsEmpty) {
    root.Write("Commercials/spot.avi");
    lists.SourcesInit();  // no source pictures at all
    EXPECT_TRUE(view.Get("MultiSource").items.empty());
    EXPECT_FALSE(view.Touched("MultiVideo"));
    EXPECT_FALSE(view.Touched("SourceBox"));

    root.Write("Sources/broken.jpg", "not a picture");
    lists.SourcesInit();  // the current picture cannot be read
    EXPECT_EQ(view.Get("MultiSource").items.size(), 1u);
    EXPECT_FALSE(view.Touched("MultiVideo"));
    EXPECT_FALSE(view.Touched("VideoBox"));
}

// A tick made in either view is mirrored into the other one. Only a tick from the list tab, not
// from the thumbnails, also copies the SWMute2 switch into SWMute.
TEST_F(SourceListsTest, TicksFollowFromEitherViewIntoTheOther) {
    Fill(3, {"one.jpg", "two.jpg"});
    values.SetFlag("SWMute2", false);

    lists.TickChanged("MultiSource", 1, false);
    EXPECT_EQ(ViewTicks("SourceBox"), (Ticks{true, false, true}));
    EXPECT_TRUE(values.Flag("SWMute")) << "a thumbnail tick leaves the mute switch alone";

    lists.TickChanged("VideoBox", 0, false);
    EXPECT_EQ(ViewTicks("MultiVideo"), (Ticks{false, true}));
    EXPECT_FALSE(values.Flag("SWMute")) << "a list tick copies the list tab's mute switch";

    lists.TickChanged("SourceBox", 1, true);
    EXPECT_EQ(ViewTicks("MultiSource"), Ticks(3, true));
    EXPECT_EQ(selection.sourceTicks, Ticks(3, true));
}

// Deselecting all pictures still leaves the first one ticked, and no dialog is shown for it.
// Commercials can be fully unticked.
TEST_F(SourceListsTest, SelectAllOrNotTicksWholeListsButKeepsOneSource) {
    Fill(3, {"one.jpg", "two.jpg"});
    lists.SelectAllOrNot("DeselAllBtn1");
    for (const char* control : {"MultiSource", "SourceBox"}) {
        EXPECT_EQ(ViewTicks(control), (Ticks{true, false, false})) << control;
    }
    lists.SelectAllOrNot("DeselAllBtn2");
    EXPECT_EQ(ViewTicks("MultiVideo"), Ticks(2, false));
    lists.SelectAllOrNot("SelAllBtn1");
    lists.SelectAllOrNot("SelAllBtn2");
    EXPECT_EQ(ViewTicks("MultiSource"), Ticks(3, true));
    EXPECT_EQ(ViewTicks("VideoBox"), Ticks(2, true));
    EXPECT_TRUE(dialogs.ShownDialogs().empty());
}

// On release the first ticked picture becomes current, so unticking picture 0 makes 1 current. If
// nothing is ticked, a warning is shown and picture 0 is re-ticked in both views and made current.
TEST_F(SourceListsTest, ReleasingOverSourcesMakesTheFirstTickedCurrentOrTicksTheFirst) {
    Fill(3, {});
    lists.TickChanged("MultiSource", 0, false);
    lists.MultiSourceMouseUp();
    EXPECT_EQ(selection.currentSource, 1);
    EXPECT_TRUE(dialogs.ShownDialogs().empty());

    for (int p = 1; p < 3; ++p) {
        lists.TickChanged("MultiSource", p, false);
    }
    lists.MultiSourceMouseUp();
    EXPECT_EQ(dialogs.Texts("warning"), (Names{"At least be one picture must be available.\r"
                                               "The first picture will now be selected."}));
    EXPECT_EQ(selection.currentSource, 0);
    EXPECT_EQ(view.Get("MultiSource").position, 0);
    EXPECT_EQ(ViewTicks("MultiSource"), (Ticks{true, false, false}));
    EXPECT_EQ(ViewTicks("SourceBox"), (Ticks{true, false, false}));
}

TEST_F(SourceListsTest, ReleasingOverCommercialsSetsTheCurrentOne) {
    struct Case {
        const char* what;
        Ticks ticks;
        int count;
        int indexBefore;
        int indexAfter;
    };
    // As these cases expect, a tick counts only below commercialCount minus one. With count 3,
    // index 1 is found but index 2 is not; with count 2, index 1 is already out of reach; with
    // count 0, nothing is searched.
    const Case cases[] = {
        {"first ticked becomes current", {false, true, false}, 3, 2, 1},
        {"only the last ticked: unchanged", {false, false, true}, 3, 0, 0},
        {"search stops at the counted ones", {false, true, true}, 2, 0, 0},
        {"nothing counted: unchanged", {false, true}, 0, 1, 1},
    };
    // No pictures, so SourcesInit stops early, and the test sets the selection fields directly.
    Fill(0, {});
    for (const Case& c : cases) {
        selection.commercialTicks = c.ticks;
        selection.commercialCount = c.count;
        selection.commercialIndex = c.indexBefore;
        lists.MultiVideoMouseUp();
        EXPECT_EQ(selection.commercialIndex, c.indexAfter) << c.what;
    }
    EXPECT_TRUE(dialogs.ShownDialogs().empty());
    EXPECT_TRUE(interludeDue);

    // With no commercial ticked at all, a warning is shown, the index becomes -1 and the interlude
    // is cancelled through the hook.
    selection.commercialTicks = Ticks(2, false);
    lists.MultiVideoMouseUp();
    EXPECT_EQ(dialogs.Texts("warning"),
              (Names{"No video files were selected.\rThe video show will be disabled."}));
    EXPECT_EQ(selection.commercialIndex, -1);
    EXPECT_FALSE(interludeDue);
}

// While the dynamics run, a double click does nothing: nothing is loaded and Start stays enabled.
// Otherwise the picture becomes current, Start is disabled and one load is made, and an index of
// -1 is ignored.
TEST_F(SourceListsTest, DoubleClickLoadsTheSourceUnlessTheDynamicsRun) {
    Fill(3, {});
    running = true;
    view.SetEnabled("StartBtn", true);
    lists.MultiSourceDblClick(2);
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(view.Get("StartBtn").enabled);

    running = false;
    lists.SourceBoxDoubleClick(2);
    EXPECT_EQ(selection.currentSource, 2);
    EXPECT_EQ(lists.CurrentSourcePath(), root / "Sources/c.jpg");
    EXPECT_FALSE(view.Get("StartBtn").enabled);
    EXPECT_EQ(loads, 1);
    lists.MultiSourceDblClick(-1);  // nothing selected
    EXPECT_EQ(loads, 1);
}

// The player button shows only when a player is set and the clicked commercial is one the player
// can play.
TEST_F(SourceListsTest, AnyClipThePlayerCanPlayGetsThePlayerAndPlays) {
    Fill(1, {"Loud.AVI", "spot.avi", "still.jpg"});
    // Without a player the button would be dead: it stays hidden.
    lists.SourceBoxClick("VideoBox", 1);
    EXPECT_FALSE(view.Get("PlayerBtn").visible);
    FakePlayer player;
    lists.SetPreviewPlayer(&player);

    lists.SourceBoxClick("VideoBox", 1);
    EXPECT_EQ(view.Get("Previewer").picture, root / "Commercials/spot.avi");
    EXPECT_TRUE(view.Get("PlayerBtn").visible);
    lists.SourceBoxClick("VideoBox", 2);
    EXPECT_FALSE(view.Get("PlayerBtn").visible);
    lists.SourceBoxClick("VideoBox", 0);  // the extension's letter case does not matter
    EXPECT_TRUE(view.Get("PlayerBtn").visible);
    lists.SourceBoxClick("SourceBox", 0);
    EXPECT_EQ(view.Get("Previewer").picture, root / "Sources/a.jpg");
    EXPECT_FALSE(view.Get("PlayerBtn").visible);

    // still.jpg cannot be played, so a double click on it reaches the player not at all.
    lists.VideoBoxDoubleClick(2);
    EXPECT_TRUE(player.calls.empty());
    lists.SourceBoxClick("VideoBox", 1);
    // Width 111 with x = 55 is the middle third. Since nothing is open, this press opens the shown
    // clip, muted through SWMute, and records no "play".
    lists.PlayerBtnClick(55, 111);  // nothing open yet: opens the shown video
    values.SetFlag("SWMute", false);
    // The clip is already open, so the changed mute switch causes no new open: the presses at 55,
    // 0 and 110 give play, stop and pause.
    lists.PlayerBtnClick(55, 111);
    lists.PlayerBtnClick(0, 111);
    lists.PlayerBtnClick(110, 111);
    EXPECT_EQ(player.calls,
              (Names{"open " + root / "Commercials/spot.avi" + " muted", "play", "stop", "pause"}));

    // The line that plays keeps its clip; any other line lets go of it, so
    // no frame paints over the new picture.
    player.calls.clear();
    lists.SourceBoxClick("VideoBox", 1);
    EXPECT_TRUE(player.calls.empty());
    lists.SourceBoxClick("SourceBox", 0);
    EXPECT_EQ(player.calls, (Names{"close"}));
    EXPECT_EQ(view.Get("Previewer").picture, root / "Sources/a.jpg");
}

// With width 111 the boundaries fall at 37 and 74, since 111 / 3 = 37: 36 is Stop, 37 is Play and
// 74 is Pause.
TEST_F(SourceListsTest, PlayerButtonIsSplitInThirds) {
    const std::pair<int, PlayerPart> cases[] = {{0, PlayerPart::Stop},   {36, PlayerPart::Stop},
                                                {37, PlayerPart::Play},  {73, PlayerPart::Play},
                                                {74, PlayerPart::Pause}, {110, PlayerPart::Pause}};
    for (const auto& [x, part] : cases) {
        EXPECT_EQ(PlayerPartAt(x, 111), part) << x;
    }
}

// In these files each Sources digit stands for one picture: 0 unticked, 1 ticked, 2 ticked and
// current. So "0210" makes picture 1 current and ticks pictures 1 and 2. Positions past the digits
// end up unticked.
TEST_F(SourceListsTest, CheckStatesOfAProjectApplyToTheFilledLists) {
    Fill(4, {"one.jpg", "two.jpg", "three.jpg"});
    SettingsFile settings(values, selection, dialogs);
    bool startupFinished = false;
    // startupFinished is captured by reference, so setting it at 311 changes what the later reads
    // pass on.
    settings.checkStatesApplied = [&] { lists.CheckStatesApplied(startupFinished); };
    view.SetEnabled("StartBtn", true);

    // At start-up the marked picture is not loaded: start-up loads it later.
    settings.Read(root.Write("first.mpr", "[Scenario]\nSources=0210\nCommercials=01\n"));
    EXPECT_EQ(loads, 0);
    startupFinished = true;
    settings.Read(root.Write("show.mpr", "[Scenario]\nSources=0210\nCommercials=01\n"));
    EXPECT_EQ(selection.currentSource, 1);
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(view.Get("StartBtn").enabled);
    EXPECT_EQ(view.Get("MultiSource").position, 1);
    for (const char* control : {"MultiSource", "SourceBox"}) {
        EXPECT_EQ(ViewTicks(control), (Ticks{false, true, true, false})) << control;
    }
    EXPECT_EQ(selection.commercialCount, 1);
    EXPECT_EQ(selection.commercialIndex, 1);
    EXPECT_EQ(view.Get("MultiVideo").position, 1);
    EXPECT_EQ(ViewTicks("VideoBox"), (Ticks{false, true, false}));

    // Without a "2" there is no current picture, so nothing is loaded.
    settings.Read(root.Write("plain.mpr", "[Scenario]\nSources=1\n"));
    EXPECT_EQ(selection.currentSource, -1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(ViewTicks("MultiSource"), (Ticks{true, false, false, false}));
}

// Each switch button shows one source page, hides the other and stores the choice in the
// Sourceview flag.
TEST_F(SourceListsTest, SwitchingTheSourceTabIsRemembered) {
    lists.SwitchSourceTab("SwitchBtn");
    EXPECT_FALSE(values.Flag("Sourceview"));
    EXPECT_FALSE(view.Get("TabSource").visible);
    EXPECT_TRUE(view.Get("TabSource2").visible);
    EXPECT_EQ(view.ShownPages().back(), "TabSource2");
    lists.SwitchSourceTab("SwitchBtn2");
    EXPECT_TRUE(values.Flag("Sourceview"));
    EXPECT_TRUE(view.Get("TabSource").visible);
    EXPECT_FALSE(view.Get("TabSource2").visible);
    EXPECT_EQ(view.ShownPages().back(), "TabSource");
}

}  // namespace
}  // namespace tesselux

namespace tesselux {
namespace {

// A name counts by its whole extension, in any letter case: an extension
// that merely occurs inside the list text (".pn" in ".png") is no match.
TEST_F(SourceListsTest, ListsTakeWholeExtensionsInAnyCase) {
    // These are real pictures in mixed case, including the longer ".jpeg".
    for (const char* name : {"a.JPG", "b.Png", "c.jpeg"}) {
        Picture(std::string("Sources/") + name);
    }
    // Each of these names ends in a shortened form of an accepted extension, and none may be
    // listed.
    for (const char* name : {"x.pn", "notes.jp", "y.bm"}) {
        root.Write(std::string("Sources/") + name);
    }
    for (const char* name : {"clip.MPG", "still.jpg", "clip.mp", "z.av"}) {
        root.Write(std::string("Commercials/") + name);
    }
    // Only clip.MPG and still.jpg should be taken, since "clip.mp" and "z.av" are only shortened
    // forms of accepted extensions.
    lists.SourcesInit();
    EXPECT_EQ(view.Get("MultiSource").items,
              (Names{root / "Sources/a.JPG", root / "Sources/b.Png", root / "Sources/c.jpeg"}));
    EXPECT_EQ(view.Get("MultiVideo").items,
              (Names{root / "Commercials/clip.MPG", root / "Commercials/still.jpg"}));
}

}  // namespace
}  // namespace tesselux
