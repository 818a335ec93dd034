#include "config/texts/Languages.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "common/ConsoleView.h"
#include "common/Dialogs.h"
#include "common/FileSearch.h"
#include "config/settings/ControlValues.h"
#include "config/settings/IniFile.h"
#include "config/settings/TextFile.h"
#include "config/texts/ApplyInterfaceTexts.h"
#include "config/texts/InterfaceTexts.h"

namespace fs = std::filesystem;

namespace tesselux {

namespace {

// The key of the language's name in its own language.
constexpr const char* kOwnNameKeyText = "351";

}  // namespace

std::string FindLanguagesFolder(const std::vector<std::string>& candidates) {
    for (const auto& folder : candidates) {
        std::error_code error;
        if (fs::is_directory(folder, error)) {
            return folder;
        }
    }
    return candidates.empty() ? std::string{} : candidates.front();
}

void Languages::SetFolders(std::string languagesFolder, std::string tempFolder) {
    languagesFolder_ = std::move(languagesFolder);
    tempFolder_ = std::move(tempFolder);
}

std::string Languages::FileOf(const std::string& name) const {
    const auto it = std::find(names_.begin(), names_.end(), name);
    if (it != names_.end()) {
        return files_[static_cast<std::size_t>(it - names_.begin())];
    }
    return languagesFolder_ + "/" + name + ".lan";
}

void Languages::BuildLanguageMenu() {
    // ".lan" in any letter case, as with ".jpg"; entries that cannot be
    // examined (a link loop) are skipped and logged by the listing.
    std::vector<std::pair<std::string, std::string>> found;  // name, file
    for (const FolderEntry& entry : ListFolder(languagesFolder_)) {
        std::string extension = FileExtension(entry.name);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".lan" && entry.isRegularFile) {
            found.emplace_back(entry.name.substr(0, entry.name.size() - 4), entry.path);
        }
    }
    std::sort(found.begin(), found.end());
    names_.clear();
    files_.clear();
    ownNames_.clear();
    for (auto& [name, file] : found) {
        // The menu names each language in its own words, so an operator
        // finds theirs whatever language the console shows now.
        // A file without that text (or unreadable) keeps its file name.
        std::string own = name;
        const IniFile language = IniFile::Load(file);
        if (const std::string* text = language.Find("Interface", kOwnNameKeyText);
            text != nullptr && !text->empty()) {
            own = *text;
        }
        names_.push_back(std::move(name));
        files_.push_back(std::move(file));
        ownNames_.push_back(std::move(own));
    }
    ShowMenu();
    LoadLanguage(FileOf(values_.Text("Language")));
}

void Languages::ShowMenu() {
    std::vector<std::string> captions;
    int checked = -1;
    for (std::size_t n = 0; n < names_.size(); ++n) {
        captions.push_back(std::to_string(n + 1) + ".  " + ownNames_[n]);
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
    values_.SetText("Language", names_[static_cast<std::size_t>(entry)]);
    LoadLanguage(path);
    ShowMenu();
}

}  // namespace tesselux
