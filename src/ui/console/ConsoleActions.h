#pragma once

#include <functional>
#include <string>

namespace tesselux {

// What the operator can ask of the console. The window only forwards: the
// program's main connects these to the core, and an unset entry does nothing.
struct ConsoleActions {
    using Action = std::function<void()>;

    // File menu.
    Action onSaveMosaic;
    Action onSaveLog;
    Action onExportImageList;
    Action onExportMosaic;
    Action onExit;
    // Projects menu.
    Action onSaveProject;
    Action onOpenProject;
    // Admin menu. The stay-on-top item toggles its own tick; the handler gets
    // the new state.
    std::function<void(bool checked)> onStayOnTop;
    Action onResetDynamics;
    // Tools menu.
    Action onHelp;
    Action onOnlineHelp;
    Action onAbout;
    Action onWebUpdate;
    Action onContactInformation;

    // The five large buttons of the left panel.
    Action onShowControls;
    Action onDetachViewer;
    Action onStartDynamics;
    Action onInitiateMosaic;
    Action onRecord;

    // Every other push button of the console, by its control name
    // ("SelAllBtn1", "TestCinemaBtn", ...).
    std::function<void(const std::string& control)> onButton;

    // The source lists ("MultiSource", "MultiVideo", "SourceBox",
    // "VideoBox"): a tick the operator changed, a released mouse button, a
    // click and a double click on an entry (0-based).
    std::function<void(const std::string& list, int position, bool ticked)> onTick;
    std::function<void(const std::string& list)> onListMouseUp;
    std::function<void(const std::string& list, int position)> onListClick;
    std::function<void(const std::string& list, int position)> onListDoubleClick;
    // A click on the previewer's player button at `x` of its `width`.
    std::function<void(int x, int width)> onPlayerClick;

    // The "Locations" tab: a radio button was clicked ("RBBooth" ...);
    // "Select current folder" and "Open in file manager" with the folder
    // selected in the tree.
    std::function<void(const std::string& radio)> onLocationChosen;
    std::function<void(const std::string& folder)> onSelectFolder;
    std::function<void(const std::string& folder)> onOpenFolder;

    // Asked when the window is about to close; false keeps it open.
    std::function<bool()> onCloseQuery;
};

}  // namespace tesselux
