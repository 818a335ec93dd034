/*
 * Checks the console's text and layout helpers: timer wording, value labels and gauge maxima,
 * status bar panel widths, icon sizes at a display scale, and counter texts. Each test feeds fixed
 * inputs to one free function and compares the result with expected text or numbers. UpdateLabels
 * writes into a recording view, which the test reads back by control name.
 */
#include <gtest/gtest.h>

#include "common/fakes/RecordingConsoleView.h"
#include "config/settings/ControlValues.h"
#include "config/texts/InterfaceTexts.h"
#include "dynamics/console/ConsoleLabels.h"

namespace tesselux {
namespace {

// The cases pin each switch of format: one decimal below 10 s, whole seconds from 10 s (10.5 gives
// "10 sec"), and minutes above 60 s with ":ss" only when seconds remain (61 gives "1:01 min").
TEST(TimerFormat, SecondsAndMinutes) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{0, "0.0 sec"},  {9.5f, "9.5 sec"},   {10, "10 sec"},      {10.5f, "10 sec"},
                 {60, "60 sec"},  {60.5f, "1 min"},    {90.5f, "1:30 min"}, {61, "1:01 min"},
                 {600, "10 min"}, {7205, "120:05 min"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TimerFormat(c.seconds), c.text) << c.seconds;
    }
    // The locale sets the decimal separator, so German gives a comma.
    EXPECT_EQ(TimerFormat(4.5f, QLocale(QLocale::German)), "4,5 sec");
}

TEST(UpdateLabels, ValueLabelsAndGaugeMaxima) {
    ControlValues values;
    InterfaceTexts texts = InterfaceTexts::BuiltInEnglish();
    RecordingConsoleView view;
    values.SetNumber("ComBar", 14410);
    UpdateLabels(values, texts, view);
    EXPECT_EQ(view.Get("Label3").text, "Quality: 90");
    EXPECT_EQ(view.Get("Label21").text, "Colorize: 15%");
    EXPECT_EQ(view.Get("Label10").text, "Blend: 4.0 sec");
    EXPECT_EQ(view.Get("Label25").text, "Pause: 10 sec");
    EXPECT_EQ(view.Get("Label22").text, "No interlude");
    EXPECT_EQ(view.Get("ComProg").gaugeMaximum, 259200);
    EXPECT_EQ(view.Get("BlendProg").gaugeMaximum, 80);
    EXPECT_EQ(view.Get("FlyProg").gaugeMaximum, 50);

    // The same view is updated again, so the interlude label and ComProg's maximum are shown to
    // follow ComBar rather than being set once.
    values.SetNumber("ComBar", 1200);
    UpdateLabels(values, texts, view);
    EXPECT_EQ(view.Get("Label22").text, "Interlude: 10 min");
    EXPECT_EQ(view.Get("ComProg").gaugeMaximum, 6000);
}

TEST(LayoutStatusBar, DatePanelFollowsItsTextAndPanelThreeTakesTheRest) {
    // Panel 3 takes what the fixed panels (70, 200, 140, 120) and the 180-wide date panel leave of
    // 1143, which is 433.
    const auto layout = LayoutStatusBar(1143, std::string(24, 'x'));
    EXPECT_EQ(layout.widths[5], 180);
    EXPECT_EQ(layout.widths[3], 1143 - 70 - 200 - 140 - 120 - 180);
    EXPECT_EQ(layout.gaugeLeft, 410);
    // Characters, not bytes: "März" is four characters.
    EXPECT_EQ(LayoutStatusBar(1143, "1 März 2026  10:00").widths[5], 135);
}

TEST(StyledFormChangeScale, IconListsFollowTheScaleRoundedHalvesToEven) {
    const struct {
        double scale;
        int playerWidth, playerHeight, large, small;
    } cases[] = {
        {1.0, 111, 32, 40, 20},
        {1.25, 139, 40, 50, 25},  // 138.75
        {1.5, 166, 48, 60, 30},   // 166.5 goes to the even 166
        {2.5, 278, 80, 100, 50},  // 277.5 goes to the even 278
    };
    // The 1.5 and 2.5 cases land exactly on halves (111 × 1.5 = 166.5), so they show the rounding
    // goes to the even neighbour.
    for (const auto& c : cases) {
        const IconListSizes sizes = StyledFormChangeScale(c.scale);
        EXPECT_EQ(sizes.playerWidth, c.playerWidth) << c.scale;
        EXPECT_EQ(sizes.playerHeight, c.playerHeight) << c.scale;
        EXPECT_EQ(sizes.large, c.large) << c.scale;
        EXPECT_EQ(sizes.small, c.small) << c.scale;
    }
}

// Counter patterns come from language files: their "%d" are filled in
// order, and nothing else in them is read as a format.
TEST(CountText, FillsTheTwoCountsOfAnyLanguagesPattern) {
    const struct {
        const char* pattern;
        const char* text;
    } cases[] = {{"Replaced %d of %d", "Replaced 3 of 70"},
                 {"%d von %d Blöcken neu aufgebaut", "3 von 70 Blöcken neu aufgebaut"},
                 {"Only %d", "Only 3"},
                 {"%s %n %x 100%", "%s %n %x 100%"},
                 {"%d/%d/%d", "3/70/"},
                 {"", ""}};
    // Every case fills 3 and 70, so a third "%d" is left with nothing and an empty pattern stays
    // empty.
    for (const auto& c : cases) {
        EXPECT_EQ(CountText(c.pattern, 3, 70), c.text) << c.pattern;
    }
    EXPECT_EQ(CountText(InterfaceTexts::BuiltInEnglish().Text(kBlocksRebuiltKey), 0, 21),
              "Rebuilt 0 of 21 blocks");
}

}  // namespace
}  // namespace tesselux
