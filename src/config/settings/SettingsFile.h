#pragma once

#include <functional>
#include <string>

namespace tesselux {

class ControlValues;
class Dialogs;
struct SourceSelection;

// Reads a settings or project file into the console's values and writes the
// values back into the main settings file.
class SettingsFile {
public:
    SettingsFile(ControlValues& values, SourceSelection& selection, Dialogs& dialogs)
        : values_(values), selection_(selection), dialogs_(dialogs) {}

    void SetMainFile(std::string path) { mainFile_ = std::move(path); }
    const std::string& MainFile() const { return mainFile_; }

    // Copies the file into the values, key by key in the file's table order.
    // A missing file reads as empty, so every value takes its default; an
    // unreadable value takes its default as well. A file that cannot be read
    // (not a regular file, far too large) gives a warning and the defaults;
    // the main settings file is then kept aside as "<name>.unreadable", or,
    // when that fails, not replaced at exit without asking. Changing a check box or a
    // bar runs its handlers as an operator's change would; list positions run
    // none. Ends by applying the check-state strings to the picture lists and
    // calling `checkStatesApplied`.
    void Read(const std::string& path);

    // Writes the main settings file, safely (a temporary file renamed over the
    // old one), updating its keys in place: other keys, sections and
    // comments are kept. On failure shows the error box naming the file and
    // the reason and answers false.
    bool Write();

    std::function<void()> checkStatesApplied;
    // Told after the settings file has been written.
    std::function<void()> written;

private:
    void SetAsideUnreadable(const std::string& path, const std::string& problem);

    ControlValues& values_;
    SourceSelection& selection_;
    Dialogs& dialogs_;
    std::string mainFile_;
    bool keepUnreadableMain_ = false;
};

}  // namespace tesselux
