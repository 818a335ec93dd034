// Where the viewer window opens on the console's own screen, and the ticks
// of "Borderless" and "Full screen" always telling the window's state.
#include <gtest/gtest.h>

#include <fstream>

#include "dynamics/console/Console.h"
#include "dynamics/console/ScaleSetting.h"
#include "dynamics/console/ViewerWindow.h"
#include "support/FakePorts.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

// A 1920 x 1080 screen with a 40-pixel panel, the console centred on it.
ViewerSurroundings OneScreen() {
    // The screen is 1920 wide with 1040 usable rows. The console's 1143 width starts at 388, which
    // centres it. The viewer's centre, 568 + 784/2 = 960 and 249 + 562/2 = 530, matches the
    // console's, whose vertical centre is 150 + 760/2 = 530.
    ViewerSurroundings around;
    around.available = {0, 0, 1920, 1040};
    around.console = {388, 150, 1143, 760};
    around.keepClear = {
        {388, 150, 1143, 46},  // title bar and menus
        {388, 196, 262, 690},  // left panel with the large buttons
        {660, 196, 871, 30},   // page tabs
        {388, 886, 1143, 24},  // status bar
    };
    around.viewer = {568, 249, 784, 562};  // centred on the console
    return around;
}

// True when the window overlaps at least one listed control; an empty list gives false.
bool CoversAny(const ScreenRect& window, const std::vector<ScreenRect>& controls) {
    for (const ScreenRect& control : controls) {
        if (window.Intersects(control)) {
            return true;
        }
    }
    return false;
}

// Full containment with touching edges allowed, measured on the rectangles' right() and bottom()
// edges.
bool Inside(const ScreenRect& inner, const ScreenRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

TEST(ViewerPlacementTest, OpensClearOfTheConsolesControls) {
    const ViewerSurroundings around = OneScreen();
    // Precondition: the starting viewer overlaps the left panel (x 568 < 650), so the placement
    // really has to move it.
    ASSERT_TRUE(CoversAny(around.viewer, around.keepClear));
    const ScreenRect placed = PlaceViewerClear(around);
    EXPECT_FALSE(CoversAny(placed, around.keepClear));
    EXPECT_TRUE(Inside(placed, around.available));
    // There is room for its whole size over the console's pages.
    EXPECT_EQ(placed.width, 784);
    EXPECT_EQ(placed.height, 562);
}

TEST(ViewerPlacementTest, BesideTheConsoleWhenThereIsRoomAndSmallerWhenThereIsNone) {
    ViewerSurroundings wide = OneScreen();
    wide.available = {0, 0, 2560, 1400};
    // With 2560 columns, 2560 − 1531 = 1029 are free right of the console, more than the 784 the
    // window needs.
    const ScreenRect beside = PlaceViewerClear(wide);
    EXPECT_FALSE(beside.Intersects(wide.console));
    EXPECT_TRUE(Inside(beside, wide.available));
    EXPECT_EQ(beside.width, 784);

    // A console filling the screen: the window shrinks, keeping its shape.
    ViewerSurroundings full = OneScreen();
    full.available = {0, 0, 1280, 720};
    full.console = {0, 0, 1280, 720};
    // These controls leave a free area from x 600 to 1280 and y 60 to 696. That is 680 by 636,
    // narrower than 784, so the window must shrink.
    full.keepClear = {{0, 0, 1280, 60}, {0, 60, 600, 636}, {0, 696, 1280, 24}};
    const ScreenRect shrunk = PlaceViewerClear(full);
    EXPECT_FALSE(CoversAny(shrunk, full.keepClear));
    EXPECT_TRUE(Inside(shrunk, full.available));
    EXPECT_LT(shrunk.width, 784);
    // The width-to-height ratio must stay within 0.01 of 784/562, about 1.395.
    EXPECT_NEAR(static_cast<double>(shrunk.width) / shrunk.height, 784.0 / 562.0, 0.01);
}

// Stands in for the window system. It remembers the last frame shown or applied, the visibility
// and both ticks. PlaceViewer writes into around, so later Surroundings calls see the move.
class RecordingHost final : public ViewerHost {
public:
    bool ViewerVisible() const override { return visible; }
    void MoveViewToViewer() override {}
    void MoveViewToPanel() override {}
    void ShowViewer(const ViewerFrame& frame) override {
        visible = true;
        shown = frame;
    }
    void HideViewer() override { visible = false; }
    void ApplyFrame(const ViewerFrame& frame) override { shown = frame; }
    void ShowTicks(bool borderless, bool fullScreen) override {
        tickBorder = borderless;
        tickFull = fullScreen;
    }
    ViewerSurroundings Surroundings() const override { return around; }
    void PlaceViewer(const ScreenRect& frame) override { around.viewer = frame; }
    void SetButtonPicture(ViewerButtonPicture) override {}
    void SetBackground(std::uint32_t, bool) override {}
    // Reports success for every request.
    bool SetConsoleOnTop(bool) override { return true; }

    bool visible = false;
    ViewerFrame shown;
    bool tickBorder = false;
    bool tickFull = false;
    ViewerSurroundings around = OneScreen();
};

class ViewerTicksTest : public ::testing::Test, protected testing::FakePorts {
protected:
    // Members are built in declaration order, so console and host exist before viewer, which is
    // given both.
    Console console{ports(), KnownFolders{}};
    RecordingHost host;
    ViewerWindow viewer{console, host};
};

// Unticked while attached: the next detach opens as the boxes read.
TEST_F(ViewerTicksTest, TicksChangedWhileAttachedApplyAtTheNextDetach) {
    // The first detach opens the window. The two flags that follow are borderless and full screen,
    // as the expected frame shows.
    viewer.DetachViewer();
    viewer.SetViewerWindow_2(true, true);
    EXPECT_EQ(host.shown, (ViewerFrame{ViewerBorder::None, true}));
    viewer.DetachViewer();  // attaches
    // The ticks change while the viewer is attached, and the detach after them must open with
    // these values, not the earlier full-screen frame.
    viewer.SetViewerWindow_2(false, false);
    viewer.DetachViewer();
    EXPECT_TRUE(host.visible);
    EXPECT_EQ(host.shown, (ViewerFrame{ViewerBorder::Single, false}));
}

TEST_F(ViewerTicksTest, EscapeLeavesFullScreenAndUnticksTheBox) {
    viewer.DetachViewer();
    viewer.SetViewerWindow_2(true, true);
    // Both ticks are set by hand first, so only a ShowTicks call made by LeaveFullScreen can clear
    // the full-screen one.
    host.tickBorder = host.tickFull = true;
    viewer.LeaveFullScreen();
    EXPECT_EQ(host.shown, (ViewerFrame{ViewerBorder::None, false}));
    EXPECT_TRUE(host.tickBorder);
    EXPECT_FALSE(host.tickFull);
    viewer.ToggleFullScreen();  // F11
    EXPECT_EQ(host.shown, (ViewerFrame{ViewerBorder::None, true}));
    EXPECT_TRUE(host.tickFull);
}

TEST_F(ViewerTicksTest, OneScreenMovesTheWindowOffTheControlsTwoScreensDoNot) {
    viewer.DetachViewer();
    EXPECT_FALSE(CoversAny(host.around.viewer, host.around.keepClear));

    // A second host with two screens and a second window over the same console: there, the detach
    // leaves the viewer where OneScreen put it.
    RecordingHost two;
    two.around.screens = 2;
    ViewerWindow second(console, two);
    second.DetachViewer();
    EXPECT_EQ(two.around.viewer, OneScreen().viewer);
}

// Admin > "Scale": the choice is stored in the settings file and read back
// before the next start; "Automatic" and unknown values leave the desktop's.
TEST_F(ViewerTicksTest, ScaleChoiceIsStoredForTheNextStart) {
    testing::TempFolder root;
    // The menu items come from the built-in English texts.
    console.texts() = InterfaceTexts::BuiltInEnglish();
    ScaleSetting scale(console);
    scale.ShowMenu();
    // view and dialogs are inherited from the fake ports, which record what the console shows.
    EXPECT_EQ(view.Get(ScaleSetting::kMenu).items,
              (std::vector<std::string>{"Automatic", "100 %", "125 %", "150 %"}));
    EXPECT_EQ(view.Get(ScaleSetting::kMenu).position, 0);

    // Item 3, "150 %", stores the integer 150, which StoredFactor later reads back as 150 / 100 =
    // 1.5.
    scale.Choose(3);
    EXPECT_EQ(console.values().Integer("ConsoleScale"), 150);
    EXPECT_EQ(view.Get(ScaleSetting::kMenu).position, 3);
    // Choosing a scale shows at least one dialog.
    ASSERT_FALSE(dialogs.ShownDialogs().empty());
    const std::string file = root / "Tesselux.ini";
    // The settings go to a file in the temporary folder, so Write and StoredFactor use the same
    // path.
    console.settings().SetMainFile(file);
    ASSERT_TRUE(console.settings().Write());
    EXPECT_EQ(ScaleSetting::StoredFactor(file), 1.5);

    // "Automatic" leaves nothing that StoredFactor turns into a factor.
    scale.Choose(0);
    ASSERT_TRUE(console.settings().Write());
    EXPECT_EQ(ScaleSetting::StoredFactor(file), std::nullopt);
    // 137 is not one of the menu's percentages.
    std::ofstream(root / "odd.ini") << "[Settings]\r\nConsole scale=137\r\n";
    EXPECT_EQ(ScaleSetting::StoredFactor(root / "odd.ini"), std::nullopt);
    // A file that doesn't exist also gives no factor.
    EXPECT_EQ(ScaleSetting::StoredFactor(root / "missing.ini"), std::nullopt);
}

}  // namespace
}  // namespace tesselux
