/*
 * Checks the built-in English interface table and how ApplyInterfaceTexts pushes it into a console
 * view and the control values. Texts are read by numeric key, reserved keys keep their blanks, and
 * WebUpdate is a separate numbered table. Applying the texts sets captions and status panels and
 * fills the list boxes. It keeps the positions already held in ControlValues but puts the scenario
 * lists back to their first entry, in the view and in the values. A table with missing keys still
 * touches every control and leaves an empty caption.
 */
#include <gtest/gtest.h>

#include "common/fakes/RecordingConsoleView.h"
#include "config/settings/ControlValues.h"
#include "config/texts/ApplyInterfaceTexts.h"
#include "config/texts/InterfaceTexts.h"

namespace tesselux {
namespace {

// Builds the English table and applies it; the view and the values passed in are filled as a side
// effect, which the tests then inspect.
InterfaceTexts AppliedEnglish(RecordingConsoleView& view, ControlValues& values) {
    InterfaceTexts texts = InterfaceTexts::BuiltInEnglish();
    ApplyInterfaceTexts(texts, view, values);
    return texts;
}

TEST(InterfaceTexts, EnglishTableWithItsExtraBlanks) {
    RecordingConsoleView view;
    ControlValues values;
    const InterfaceTexts texts = AppliedEnglish(view, values);
    const struct {
        int key;
        const char* text;
    } cases[] = {
        {1, "About Tesselux"},
        {2, ""},             // reserved
        {99, "    "},        // reserved, still given its blanks
        {90, " Ready"},      // one leading blank
        {4, "  Admin  "},    // two on each side
        {10, "  Viewer  "},  // its own trailing blanks go, as in any INI value
        {100, "Application started"},
        {107, "Please add pictures in the \"/Pictures\" folder"},
        {239, "Deslect all"},
        {266, "Exit"},
        {333, "Conversion successful"},
        {334, "The settings could not be saved. Quit without saving them?"},
        {336, "Online help"},
        {337, "pictures"},
        {341, "Interlude medium skipped"},
        {351, "English"},  // the language by its own name
        {399, ""},
    };
    // The streamed key names the failing case, since one loop covers every entry.
    for (const auto& c : cases) {
        EXPECT_EQ(texts.Text(c.key), c.text) << "key " << c.key;
    }
    EXPECT_EQ(texts.WebUpdate(1), "Cancel");
    EXPECT_EQ(texts.WebUpdate(17), "Exit");
    // A WebUpdate key with no text reads as an empty string rather than failing.
    EXPECT_EQ(texts.WebUpdate(25), "");
}

TEST(ApplyInterfaceTexts, CaptionsAndStatusPanels) {
    RecordingConsoleView view;
    ControlValues values;
    AppliedEnglish(view, values);
    EXPECT_EQ(view.Get("StartBtn").text, "Start Dynamics");
    EXPECT_EQ(view.Get("Label15").text, " Mute audio signal");
    EXPECT_EQ(view.Get("Label16").text, " Mute audio signal");
    EXPECT_EQ(view.Get("TabLog").text, "  Logbook  ");
    EXPECT_EQ(view.Get("SWInterlace.on").text, "On");
    EXPECT_EQ(view.Status(1), " Ready");
    EXPECT_EQ(view.Status(2), " Static mode");  // key 119 after key 71
    EXPECT_EQ(view.Status(4), "Speed 0 fps");
    EXPECT_EQ(view.Status(5), "Date");
}

TEST(ApplyInterfaceTexts, ListsKeepPositionsButScenariosStartOver) {
    RecordingConsoleView view;
    ControlValues values;
    // Positions set before applying: the ordinary list boxes keep theirs, and the scenario box
    // does not.
    values.SetNumber("FlyBox", 2);
    values.SetNumber("EngineBox", 6);
    values.SetNumber("SceneBox2", 1);
    AppliedEnglish(view, values);

    EXPECT_EQ(view.Get("FlyBox").items,
              (std::vector<std::string>{"Linear", "Wobble", "Spiral", "Random"}));
    EXPECT_EQ(view.Get("FlyBox").position, 2);
    // Every engine by its index, Best fit last.
    EXPECT_EQ(view.Get("EngineBox").items.size(), 7u);
    EXPECT_EQ(view.Get("EngineBox").items[4], "Black and white optimized");
    EXPECT_EQ(view.Get("EngineBox").items[5], "Best match only");
    EXPECT_EQ(view.Get("EngineBox").items[6], "Best fit");
    EXPECT_EQ(view.Get("EngineBox").position, 6);
    EXPECT_EQ(view.Get("MaskBox").items.size(), 9u);
    EXPECT_EQ(view.Get("MaskBox").items.back(), "Use a custom frame");
    EXPECT_EQ(view.Get("SceneBox2").position, 0);
    // The scenario reset reaches ControlValues as well, not only the list shown in the view.
    EXPECT_EQ(values.Integer("SceneBox2"), 0);
    EXPECT_EQ(view.Get("SceneBox6").items.size(), 3u);
    // The scenario's engine list is the engine box's, every engine included.
    EXPECT_EQ(view.Get("SceneBox3").items, view.Get("EngineBox").items);

    // Entries 3 to 12 pair each effect with Linear, and entry 13 starts the same effects again
    // with Spiral. So within each movement the effects vary first, ten to a movement, and the last
    // entry stands on its own.
    const auto& paths = view.Get("DynamicBox").items;
    ASSERT_EQ(paths.size(), 64u);
    EXPECT_EQ(paths[2], "Use a random effect");
    EXPECT_EQ(paths[3], "Random linear - Linear");
    EXPECT_EQ(paths[12], "Blowing to right - Linear");
    EXPECT_EQ(paths[13], "Random linear - Spiral");
    EXPECT_EQ(paths[62], "Blowing to right - Pendulum");
    EXPECT_EQ(paths[63], "Vibrate");
}

TEST(ApplyInterfaceTexts, MissingKeyGivesEmptyCaption) {
    InterfaceTexts texts;
    // The malformed lines and the [Other] section must not stop the fill; key 89 from [Interface]
    // still reaches the start button.
    texts.FillFromLanguageLines(
        {"[Interface]", "89=Starten", "garbage", "x=1", "[Other]", "34=no"});
    RecordingConsoleView view;
    ControlValues values;
    ApplyInterfaceTexts(texts, view, values);
    EXPECT_EQ(view.Get("StartBtn").text, "Starten");
    // Touched shows that the caption was set to an empty string rather than left alone.
    EXPECT_TRUE(view.Touched("InitBtn"));
    EXPECT_EQ(view.Get("InitBtn").text, "");
}

}  // namespace
}  // namespace tesselux
