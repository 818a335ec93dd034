/*
 * Links the Locations tab's radio buttons to the stored folder values. The checked button's folder
 * is shown in the tree and the edit box, and a folder picked in the tree replaces it. The file
 * counts of four folders go to the log. checked_ always names a button that FolderValueOf knows,
 * since ChooseLocation ignores any other name.
 */
#include "config/FolderChoice.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "common/ConsoleView.h"
#include "common/Dialogs.h"
#include "common/FileSearch.h"
#include "config/ControlValues.h"
#include "config/EventLog.h"
#include "config/Folders.h"
#include "config/InterfaceTexts.h"

namespace tesselux {

namespace {

int CountFiles(const std::string& folder, const char* extensions) {
    std::vector<std::string> found;
    SearchFiles(folder, extensions, found);
    return static_cast<int>(found.size());
}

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
    // Unknown names give an empty value name, which ChooseLocation uses to refuse them.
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
    values_.SetText(FolderValueOf(checked_), treeFolder);
    if (checked_ == "RBInitial") {
        // A new library must be measured again at the next initiation.
        std::error_code ignored;
        // Errors are ignored, so a cache file that does not exist is no failure.
        std::filesystem::remove(folders_.LibraryCacheFile, ignored);
    }
    dialogs_.Information(texts_.Text(146) + ": " + treeFolder);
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
        // Each line is the fixed English text plus the count, e.g. "Number of files in Copy
        // folder: 12".
        log_.LogEvent(count.line +
                      std::to_string(CountFiles(values_.Text(count.value), count.extensions)));
    }
}

}  // namespace tesselux
