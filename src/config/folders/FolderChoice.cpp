#include "config/folders/FolderChoice.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "common/ConsoleView.h"
#include "common/Dialogs.h"
#include "common/FileSearch.h"
#include "config/folders/Folders.h"
#include "config/records/EventLog.h"
#include "config/settings/ControlValues.h"
#include "config/texts/InterfaceTexts.h"

namespace tesselux {

namespace {

// In any letter case, as the intake and the library take them: cameras
// write ".JPG".
int CountFiles(const std::string& folder, const char* extensions) {
    std::vector<std::string> found;
    SearchFilesAnyCase(folder, extensions, found);
    return static_cast<int>(found.size());
}

// Whether `inner` is `outer` or lies somewhere inside it, however either is
// written (links, "..", a trailing separator).
bool SameOrInside(std::string inner, std::string outer) {
    namespace fs = std::filesystem;
    for (std::string* folder : {&inner, &outer}) {
        while (folder->size() > 1 && folder->back() == '/') {
            folder->pop_back();
        }
    }
    std::error_code error;
    const fs::path in = fs::weakly_canonical(inner, error);
    if (error) {
        return false;
    }
    const fs::path out = fs::weakly_canonical(outer, error);
    if (error) {
        return false;
    }
    const fs::path relative = in.lexically_relative(out);
    return !relative.empty() && *relative.begin() != "..";
}

// The folders that must not lie inside the booth folder, nor it inside them:
// their pictures would be taken in as new photos again and again. Each with
// the interface text that names it.
constexpr std::pair<const char*, int> kApartFromBooth[] = {
    {"CopyFolder", 76}, {"LibraryFolder", 77}, {"RecordingFolder", 323}};
constexpr int kBoothKey = 75;

}  // namespace

std::string FolderChoice::FolderValueOf(const std::string& radio) {
    static const std::pair<const char*, const char*> kFolders[] = {
        {"RBBooth", "BoothFolder"},   {"RBInitial", "LibraryFolder"},
        {"RBSource", "SourceFolder"}, {"RBVideo", "VideoFolder"},
        {"RBCopy", "CopyFolder"},     {"RBRecord", "RecordingFolder"}};
    for (const auto& [button, value] : kFolders) {
        if (radio == button) {
            return value;
        }
    }
    return {};
}

void FolderChoice::ChooseLocation(const std::string& radio) {
    if (FolderValueOf(radio).empty()) {
        return;
    }
    checked_ = radio;
    ShowLocationFolder();
}

void FolderChoice::ShowLocationFolder() {
    const std::string& folder = values_.Text(FolderValueOf(checked_));
    view_.SetText("ShellTreeView", folder);
    view_.SetText("FolderEdit", folder);
}

void FolderChoice::SelectFolder(const std::string& treeFolder) {
    // Nothing chosen in the tree would set the folder to "" and lose it.
    if (treeFolder.empty() || (dynamicsRunning && dynamicsRunning())) {
        return;
    }
    if (const std::string clash = NestedWithBooth(treeFolder); !clash.empty()) {
        dialogs_.Warning(clash);
        return;
    }
    values_.SetText(FolderValueOf(checked_), treeFolder);
    if (checked_ == "RBInitial") {
        // A new library must be measured again at the next initiation.
        std::error_code ignored;
        std::filesystem::remove(folders_.LibraryCacheFile, ignored);
    }
    dialogs_.Information(texts_.Text(146) + ": " + treeFolder);
}

std::string FolderChoice::NestedWithBooth(const std::string& folder) const {
    const std::string value = FolderValueOf(checked_);
    const auto nested = [](const std::string& a, const std::string& b) {
        return !a.empty() && !b.empty() && (SameOrInside(a, b) || SameOrInside(b, a));
    };
    // Captions of radio buttons carry blanks around them.
    const auto caption = [this](int key) {
        std::string text = texts_.Text(key);
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    const auto message = [&](int ownKey, int otherKey, const std::string& other) {
        return texts_.Text(kNestedFoldersKey) + "\n" + caption(ownKey) + ": " + folder + "\n" +
               caption(otherKey) + ": " + other;
    };
    for (const auto& [apart, key] : kApartFromBooth) {
        const std::string& booth = values_.Text("BoothFolder");
        const std::string& other = values_.Text(apart);
        if (value == "BoothFolder" && nested(folder, other)) {
            return message(kBoothKey, key, other);
        }
        if (value == apart && nested(folder, booth)) {
            return message(key, kBoothKey, booth);
        }
    }
    return {};
}

void FolderChoice::CountFolderFiles() {
    struct Count {
        const char* value;
        const char* line;
        const char* extensions;
    };
    static const Count kCounts[] = {
        {"BoothFolder", "Number of files in Booth folder: ", kPictureExtensions},
        {"LibraryFolder", "Number of files in Library folder: ", kPictureExtensions},
        {"CopyFolder", "Number of files in Copy folder: ", kPictureExtensions},
        {"RecordingFolder", "Number of files in Recording folder: ", kMovieExtensions}};
    for (const Count& count : kCounts) {
        log_.LogEvent(count.line +
                      std::to_string(CountFiles(values_.Text(count.value), count.extensions)));
    }
}

}  // namespace tesselux
