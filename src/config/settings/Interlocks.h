#pragma once

#include <functional>
#include <string>

namespace tesselux {

class ConsoleView;
class ControlValues;

// Settings that keep each other consistent. A tick of "Clear mosaic" reacts
// to every change of the value, as a check box's click handler does; the
// list handlers react only to the operator's own choice of an entry.
class Interlocks {
public:
    Interlocks(ControlValues& values, ConsoleView& view);

    // The operator picked an entry of a drop-down list; sets it and runs the
    // list's handler.
    void OperatorChoseEntry(const std::string& list, int position);
    // Told after the operator picked an entry, for lists whose handler
    // lives outside the settings (the camera's format).
    std::function<void(const std::string& list)> entryChosen;

private:
    void ClearMosaicChanged();
    void EngineBoxChange();
    void SetScene();

    ControlValues& values_;
    ConsoleView& view_;
};

}  // namespace tesselux
