#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tesselux {

class ConsoleView;
class ControlValues;
class Dialogs;
class InterfaceTexts;

// The interface languages: one "<Name>.lan" file each in the languages
// folder, the extension in any letter case. The chosen name is kept in the value "Language".
class Languages {
public:
    Languages(InterfaceTexts& texts, ControlValues& values, ConsoleView& view, Dialogs& dialogs)
        : texts_(texts), values_(values), view_(view), dialogs_(dialogs) {}

    // The languages folder and the folder for the English fallback file.
    void SetFolders(std::string languagesFolder, std::string tempFolder);

    // Lists the language files, fills the Tools > "Language" submenu and
    // loads the current language.
    void BuildLanguageMenu();
    // Fills the text table from a language file and puts it on the console.
    // A missing file gives a warning and the built-in English table, written
    // out as the fallback file and read back from there.
    void LoadLanguage(const std::string& path);
    // The operator picked submenu entry `entry` (0-based).
    void SelectLanguage(int entry);

    const std::vector<std::string>& Names() const { return names_; }
    std::string FileOf(const std::string& name) const;
    std::string FallbackFile() const { return tempFolder_ + "/TX_Englsh.lan"; }

    // Runs after every load, once the texts are on the controls (labels that
    // compose texts are refreshed there).
    std::function<void()> applied;

    static constexpr const char* kMissingWarning =
        "Warning: language file not found. Switching to English (default).    ";

private:
    void ShowMenu();

    InterfaceTexts& texts_;
    ControlValues& values_;
    ConsoleView& view_;
    Dialogs& dialogs_;
    std::string languagesFolder_;
    std::string tempFolder_;
    std::vector<std::string> names_;  // in name order
    std::vector<std::string> files_;  // the file of each name
    std::vector<std::string> ownNames_;  // each language as it calls itself
};

// The first of the candidate folders that exists, or the first candidate.
std::string FindLanguagesFolder(const std::vector<std::string>& candidates);

}  // namespace tesselux
