#pragma once

#include <string>

#include <QLocale>

namespace tesselux {

class ConsoleView;
class ControlValues;
class InterfaceTexts;

// Interface texts of the placement counter below the large buttons, each
// with two "%d": how many of how many.
inline constexpr int kReplacedKey = 275;       // "Replaced %d of %d"
inline constexpr int kBlocksRebuiltKey = 276;  // clear mode, blocks of a pass
inline constexpr int kCellsFilledKey = 277;    // clear mode, the cell fill's pass
// The check box that shows waiting booth photos between clear-mode blocks.
inline constexpr int kBoothBetweenBlocksKey = 278;

// A counter text: the first "%d" of `pattern` becomes `done`, the second
// `all`. The pattern comes from a language file, so it is never handed to a
// printf-style formatter.
std::string CountText(const std::string& pattern, int done, int all);

// Seconds as the console shows them: "9.5 sec", "10 sec", "1:30 min", "2 min",
// with the language's word for seconds (key 116); "min" reads the same in
// every language the console speaks.
std::string TimerFormat(float seconds, const QLocale& locale = QLocale(),
                        const std::string& secondsUnit = "sec");

// Value labels of the setting controls and the maxima of the phase gauges.
void UpdateLabels(const ControlValues& values, const InterfaceTexts& texts, ConsoleView& view,
                  const QLocale& locale = QLocale());

// The device pixels of the console's three icon lists at a scale factor:
// the player buttons (111 x 32 at 100 %), the large buttons' pictures
// (40 x 40) and the small pictures (20 x 20).
struct IconListSizes {
    int playerWidth = 0;
    int playerHeight = 0;
    int large = 0;
    int small = 0;
};
IconListSizes StyledFormChangeScale(double scale);

// The console's client width at 100 % scale.
inline constexpr int kConsoleClientWidth = 1143;

// Status bar widths at 100 % scale.
struct StatusBarLayout {
    int widths[6] = {70, 200, 140, 400, 120, 120};
    int gaugeLeft = 0;
};

// Panel 5 as wide as its date text needs, panel 3 taking the rest of the
// client width, the progress bar lying over panel 3.
StatusBarLayout LayoutStatusBar(int clientWidth, const std::string& dateText);
void ApplyStatusBarLayout(const StatusBarLayout& layout, ConsoleView& view);

}  // namespace tesselux
