/*
 * Lists the .lan files of the languages folder as a sorted, numbered radio menu. It loads the
 * chosen file into the interface texts and applies them to the console. The "Language" value names
 * the current file, and the menu tick follows it. A missing file brings a warning and the built-in
 * English table instead, written out as a fallback file or, when that fails, filled in directly.
 */
#include "config/Languages.h"

#include <algorithm>
#include <filesystem>

#include "common/ConsoleView.h"
#include "common/Dialogs.h"
#include "config/ApplyInterfaceTexts.h"
#include "config/ControlValues.h"
#include "config/IniFile.h"
#include "config/InterfaceTexts.h"
#include "config/TextFile.h"

namespace fs = std::filesystem;

namespace tesselux {

std::string FindLanguagesFolder(const std::vector<std::string>& candidates) {
    for (const auto& folder : candidates) {
        std::error_code error;
        if (fs::is_directory(folder, error)) {
            return folder;
        }
    }
    // With no existing folder the first candidate is still returned, so file paths have a folder
    // to name; an empty list gives an empty string.
    return candidates.empty() ? std::string{} : candidates.front();
}

void Languages::SetFolders(std::string languagesFolder, std::string tempFolder) {
    languagesFolder_ = std::move(languagesFolder);
    tempFolder_ = std::move(tempFolder);
}

std::string Languages::FileOf(const std::string& name) const {
    return languagesFolder_ + "/" + name + ".lan";
}

void Languages::BuildLanguageMenu() {
    names_.clear();
    std::error_code error;
    // Listing stops at the first error, keeping the names found so far.
    for (fs::directory_iterator it(languagesFolder_, error), end; !error && it != end;
         it.increment(error)) {
        const fs::path& path = it->path();
        if (path.extension() == ".lan" && !it->is_directory()) {
            names_.push_back(path.stem().string());
        }
    }
    // Sorted by name, so menu numbers follow alphabetical order.
    std::sort(names_.begin(), names_.end());
    ShowMenu();
    LoadLanguage(FileOf(values_.Text("Language")));
}

void Languages::ShowMenu() {
    std::vector<std::string> captions;
    int checked = -1;
    for (std::size_t n = 0; n < names_.size(); ++n) {
        // Captions read "1.  name"; a stored language with no matching file leaves the menu
        // unticked (-1).
        captions.push_back(std::to_string(n + 1) + ".  " + names_[n]);
        if (names_[n] == values_.Text("Language")) {
            checked = static_cast<int>(n);
        }
    }
    view_.SetRadioMenu("Languages1", captions, checked);
}

void Languages::LoadLanguage(const std::string& path) {
    std::string file = path;
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        dialogs_.Warning(kMissingWarning);
        file = FallbackFile();
        fs::create_directories(tempFolder_, error);
        try {
            WriteTextLines(file, InterfaceTexts::BuiltInEnglishLines());
        } catch (const FileWriteError&) {
            // The table is carried by the program; the file is only a copy.
            texts_.FillFromLanguageLines(InterfaceTexts::BuiltInEnglishLines());
            file.clear();
        }
    }
    if (!file.empty()) {
        texts_.FillFromLanguageFile(IniFile::Load(file));
    }
    ApplyInterfaceTexts(texts_, view_, values_);
    // Called only after the texts have reached the console.
    if (applied) {
        applied();
    }
}

void Languages::SelectLanguage(int entry) {
    if (entry < 0 || entry >= static_cast<int>(names_.size())) {
        return;
    }
    const std::string path = FileOf(names_[static_cast<std::size_t>(entry)]);
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        dialogs_.Warning(texts_.Text(114) + "\r" + texts_.Text(115));
        ShowMenu();  // the tick stays on the current language
        return;
    }
    // The name is stored only once the file is found, so a failed choice keeps the current
    // language.
    values_.SetText("Language", names_[static_cast<std::size_t>(entry)]);
    LoadLanguage(path);
    ShowMenu();
}

}  // namespace tesselux
