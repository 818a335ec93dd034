#pragma once

#include <string>
#include <vector>

namespace tesselux {

class ConsoleView;
class ControlValues;
class InterfaceTexts;

// Puts a freshly filled text table onto the console: finishes the table
// (web-update texts, extra blanks), sets every caption, and rebuilds the
// drop-down lists from it. The lists keep their positions, except the six
// scenario lists, which start over at their first entries.
void ApplyInterfaceTexts(InterfaceTexts& texts, ConsoleView& view, ControlValues& values);

// Which controls show which interface text, in key order. "status:N" names
// status bar panel N; "SWInterlace.on" and ".off" the state captions of the
// switch.
struct TextApplication {
    int key;
    std::vector<std::string> controls;
};
const std::vector<TextApplication>& InterfaceTextApplications();

// The entries of the animation path list: the two mask choices, a random
// effect, every effect along every path, and the vibration.
std::vector<std::string> DynamicBoxEntries(const InterfaceTexts& texts);
// The entries of the colour-engine list.
std::vector<std::string> EngineBoxEntries(const InterfaceTexts& texts);

}  // namespace tesselux
