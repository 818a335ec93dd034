/*
 * Formats the console's texts and sizes: counter texts from language patterns, timer readings, the
 * value labels and gauge maxima of the setting controls, the icon list sizes at a scale factor,
 * and the status bar panel widths. UpdateLabels reads each control value through ControlValues,
 * joins it to its language text and writes it to the named ConsoleView widgets. LayoutStatusBar
 * only computes widths; ApplyStatusBarLayout then hands all six to the view.
 */
#include "dynamics/console/ConsoleLabels.h"

#include <QString>

#include "common/ConsoleView.h"
#include "common/Rounding.h"
#include "config/settings/ControlValues.h"
#include "config/texts/InterfaceTexts.h"

namespace tesselux {

namespace {

constexpr int kComBarMaximum = 14410;
constexpr int kSecondsKey = 116;  // "sec"
// The interlude gauge never fills when no interlude is set: three days.
constexpr int kNoInterludeGaugeMaximum = 259200;

// Builds "text: value" with an optional suffix; a key text "Name", value 40 and suffix "%" give
// "Name: 40%".
std::string Valued(const InterfaceTexts& texts, int key, int value, const char* suffix = "") {
    return texts.Text(key) + ": " + std::to_string(value) + suffix;
}

// The control's value counts half seconds: 19 becomes 9.5 seconds before TimerFormat renders it
// with the language's seconds word.
std::string Timed(const InterfaceTexts& texts, int key, int halfSeconds, const QLocale& locale) {
    return texts.Text(key) + ": " +
           TimerFormat(static_cast<float>(halfSeconds) / 2.0f, locale, texts.Text(kSecondsKey));
}

}  // namespace

// Walks the pattern from one "%d" to the next, copying the text between them; "Replaced %d of %d"
// with 3 and 10 gives "Replaced 3 of 10". A third or later "%d" is dropped, a pattern with one
// gets only `done`, and one with none comes back unchanged.
std::string CountText(const std::string& pattern, int done, int all) {
    std::string text;
    size_t from = 0;
    int filled = 0;
    for (size_t at = pattern.find("%d"); at != std::string::npos; at = pattern.find("%d", from)) {
        text += pattern.substr(from, at - from);
        text += filled == 0 ? std::to_string(done) : filled == 1 ? std::to_string(all) : "";
        ++filled;
        from = at + 2;
    }
    return text + pattern.substr(from);
}

// Exactly 60 seconds still falls in the seconds branch, "60 sec". Above it, the rest comes from
// the seconds minus the whole minutes and is padded to two digits by %2.2d, so 65 seconds gives
// "1:05 min".
std::string TimerFormat(float seconds, const QLocale& locale, const std::string& secondsUnit) {
    const double t = seconds;
    if (t < 10) {
        return locale.toString(t, 'f', 1).toStdString() + " " + secondsUnit;
    }
    if (t <= 60) {
        return std::to_string(Round(t)) + " " + secondsUnit;
    }
    const int minutes = Round(t) / 60;
    const int rest = Round(t - 60.0 * minutes);
    if (rest > 0) {
        return QString::asprintf("%d:%2.2d min", minutes, rest).toStdString();
    }
    return std::to_string(minutes) + " min";
}

void UpdateLabels(const ControlValues& values, const InterfaceTexts& texts, ConsoleView& view,
                  const QLocale& locale) {
    view.SetText("Label3", Valued(texts, 55, values.Integer("Qbar")));
    view.SetText("Label4", Valued(texts, 59, values.Integer("DistBar")));
    view.SetText("Label21", Valued(texts, 48, values.Integer("ColBar2"), "%"));
    view.SetText("Label23", Valued(texts, 50, values.Integer("BlendBar2"), "%"));
    view.SetText("Label24", Valued(texts, 51, values.Integer("RelaxBar"), "%"));
    view.SetText("Label43", Valued(texts, 113, values.Integer("StartSizeBar"), "%"));

    view.SetText("Label10", Timed(texts, 36, values.Integer("BlendBar"), locale));
    view.SetText("Label5", Timed(texts, 60, values.Integer("ShowBar"), locale));
    view.SetText("Label6", Timed(texts, 61, values.Integer("FlyBar"), locale));
    view.SetText("Label13", Timed(texts, 52, values.Integer("SleepBar"), locale));
    view.SetText("Label25", Timed(texts, 52, values.Integer("WaitBar"), locale));
    view.SetText("Label26", Timed(texts, 53, values.Integer("BoothBar"), locale));
    view.SetText("Label7", Timed(texts, 62, values.Integer("PictBar"), locale));
    // A ComBar value at or above kComBarMaximum counts as no interlude: the label shows text 222
    // and the ComProg gauge gets the three-day maximum instead of the value times five.
    const int interlude = values.Integer("ComBar");
    const bool noInterlude = interlude >= kComBarMaximum;
    view.SetText("Label22", noInterlude ? texts.Text(222) : Timed(texts, 49, interlude, locale));

    // Each gauge maximum is five times its control's half-second count, ten times for BlendBar.
    view.SetGaugeMaximum("FlyProg", values.Integer("FlyBar") * 5);
    view.SetGaugeMaximum("SleepProg", values.Integer("SleepBar") * 5);
    view.SetGaugeMaximum("ShowProg", values.Integer("ShowBar") * 5);
    view.SetGaugeMaximum("BlendProg", values.Integer("BlendBar") * 10);
    view.SetGaugeMaximum("ComProg", noInterlude ? kNoInterludeGaugeMaximum : interlude * 5);
    view.SetGaugeMaximum("WaitProg", values.Integer("WaitBar") * 5);
    view.SetGaugeMaximum("BoothProg", values.Integer("BoothBar") * 5);
    view.SetGaugeMaximum("PictProg", values.Integer("PictBar") * 5);
}

IconListSizes StyledFormChangeScale(double scale) {
    return {Round(111 * scale), Round(32 * scale), Round(40 * scale), Round(20 * scale)};
}

// At 7.5 pixels a character, a 10-character date makes panel 5 75 wide; with panels 0, 1, 2 and 4
// at their defaults the others sum to 605, so a client width of 1143 leaves panel 3 538 and puts
// the gauge at 410, the sum of panels 0 to 2.
StatusBarLayout LayoutStatusBar(int clientWidth, const std::string& dateText) {
    StatusBarLayout layout;
    // The date text is counted in characters, not bytes.
    const auto characters = QString::fromStdString(dateText).size();
    layout.widths[5] = Round(static_cast<double>(characters) * 7.5);
    int others = 0;
    for (const int panel : {0, 1, 2, 4, 5}) {
        others += layout.widths[panel];
    }
    // Panel 3 takes whatever is left, which is negative when the other panels exceed the client
    // width.
    layout.widths[3] = clientWidth - others;
    layout.gaugeLeft = layout.widths[0] + layout.widths[1] + layout.widths[2];
    return layout;
}

// Sends all six widths in panel order; gaugeLeft is not used here.
void ApplyStatusBarLayout(const StatusBarLayout& layout, ConsoleView& view) {
    for (int panel = 0; panel < 6; ++panel) {
        view.SetStatusWidth(panel, layout.widths[panel]);
    }
}

}  // namespace tesselux
