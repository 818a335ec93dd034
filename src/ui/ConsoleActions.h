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

    // Asked when the window is about to close; false keeps it open.
    std::function<bool()> onCloseQuery;
};

}  // namespace tesselux
