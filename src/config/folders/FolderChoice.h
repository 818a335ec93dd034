#pragma once

#include <functional>
#include <string>

namespace tesselux {

class ConsoleView;
class ControlValues;
class Dialogs;
class EventLog;
class InterfaceTexts;
struct WorkspaceFolders;

// The "Locations" tab: six radio buttons name the active folders, a folder
// tree shows the chosen one, and "Select current folder" gives it the folder
// picked in the tree. A new folder takes effect where it is next read; the
// source lists keep the folders they were filled from until the next start.
// The copy, library and recording folders are never placed inside the booth
// folder, nor the booth folder inside one of them.
class FolderChoice {
public:
    static constexpr const char* kPictureExtensions = ".jpg;.jpeg;.png;.bmp";
    static constexpr const char* kMovieExtensions = ".avi;.mov;.mp4;.wmv";
    // The warning that refuses a folder nested with the booth folder.
    static constexpr int kNestedFoldersKey = 286;

    FolderChoice(ControlValues& values, const WorkspaceFolders& folders,
                 const InterfaceTexts& texts, ConsoleView& view, Dialogs& dialogs, EventLog& log)
        : values_(values),
          folders_(folders),
          texts_(texts),
          view_(view),
          dialogs_(dialogs),
          log_(log) {}

    // Folders stay as they are while the dynamics run.
    std::function<bool()> dynamicsRunning;

    // The operator checked one of the radio buttons ("RBBooth" ... "RBRecord").
    void ChooseLocation(const std::string& radio);
    // The folder tree and the edit box show the checked button's folder.
    void ShowLocationFolder();
    // Gives the checked button's folder the folder picked in the tree, unless
    // that would nest it with the booth folder (a warning says which).
    void SelectFolder(const std::string& treeFolder);
    // Logs how many pictures the booth, library and copy folders hold and
    // how many movies the recordings folder holds, subfolders included.
    void CountFolderFiles();

    const std::string& CheckedButton() const { return checked_; }
    // The value that holds a radio button's folder; empty for other names.
    static std::string FolderValueOf(const std::string& radio);

private:
    // The warning's text when `folder`, for the checked button, would lie
    // inside the booth folder or hold it; empty when it may be taken.
    std::string NestedWithBooth(const std::string& folder) const;

    ControlValues& values_;
    const WorkspaceFolders& folders_;
    const InterfaceTexts& texts_;
    ConsoleView& view_;
    Dialogs& dialogs_;
    EventLog& log_;
    std::string checked_ = "RBBooth";
};

}  // namespace tesselux
