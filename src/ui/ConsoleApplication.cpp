/*
 * Assembles the console program. It creates the two windows and the Qt adapters for timers,
 * dialogs, view and application control. It hands these and clock_ to the Console core as ports
 * and wraps the core in Lifecycle. It then attaches the log book view and the control binding and
 * maps console actions onto core calls. Start runs form creation, shows the console and defers
 * activation to the event loop.
 */
#include "ui/ConsoleApplication.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include "dynamics/Console.h"
#include "dynamics/Lifecycle.h"
#include "ui/ControlBinding.h"
#include "ui/LogBookView.h"
#include "ui/QtAppControl.h"
#include "ui/QtConsoleView.h"
#include "ui/QtDialogs.h"
#include "ui/QtTimers.h"
#include "ui/TForm1.h"
#include "ui/TForm2.h"

namespace tesselux {

// dialogs_ uses console_ and view_ uses both windows. Members initialise in declaration order, so
// console_ and viewer_ must be declared before them.
ConsoleApplication::ConsoleApplication(KnownFolders known)
    : console_(std::make_unique<TForm1>()),
      viewer_(std::make_unique<TForm2>()),
      timers_(std::make_unique<QtTimers>()),
      dialogs_(std::make_unique<QtDialogs>(console_.get())),
      view_(std::make_unique<QtConsoleView>(std::initializer_list<QWidget*>{console_.get(), viewer_.get()})),
      app_(std::make_unique<QtAppControl>()) {
    core_ = std::make_unique<Console>(Ports{clock_, *timers_, *dialogs_, *view_, *app_}, std::move(known));
    lifecycle_ = std::make_unique<Lifecycle>(*core_);
    // The log gets a listener only if the console has a QPlainTextEdit named "LogBook".
    if (auto* logBook = console_->findChild<QPlainTextEdit*>("LogBook")) {
        logBook_ = std::make_unique<LogBookView>(*logBook);
        core_->log().SetListener(logBook_.get());
    }
    // Owned by the console window.
    new ControlBinding(*console_, core_->values(), core_->interlocks());
    ConnectActions();
}

ConsoleApplication::~ConsoleApplication() {
    // Clears the listener first, so the core's log keeps no pointer to logBook_ while the members
    // are being destroyed.
    core_->log().SetListener(nullptr);
}

// The lambdas hold references to the core and lifecycle objects owned by this object, so they stay
// valid only while it lives. Actions not assigned here, such as onSaveMosaic or onAbout, stay
// empty.
void ConsoleApplication::ConnectActions() {
    ConsoleActions actions;
    Console& core = *core_;
    Lifecycle& lifecycle = *lifecycle_;
    actions.onExit = [&lifecycle] { lifecycle.ExitApplication(); };
    actions.onCloseQuery = [&lifecycle] { return lifecycle.FormCloseQuery(); };
    actions.onSaveLog = [&core] { core.records().SaveEventLog(); };
    actions.onExportImageList = [&core] { core.records().ExportImageList(); };
    actions.onSaveProject = [&core] { core.projects().SaveProjectFile(); };
    actions.onOpenProject = [&core] { core.projects().OpenProject(); };
    // Only "SceneBtn" is handled; every other control name is ignored.
    actions.onButton = [&core](const std::string& control) {
        if (control == "SceneBtn") {
            core.projects().CreateScene();
        }
    };
    console_->SetActions(std::move(actions));
    // Only the "Languages1" menu is handled, and its entry index is passed to SelectLanguage.
    view_->menuChosen = [&core](const std::string& menu, int entry) {
        if (menu == "Languages1") {
            core.languages().SelectLanguage(entry);
        }
    };
}

bool ConsoleApplication::Start() {
    // When form creation fails, nothing is shown and the caller gets false.
    if (!lifecycle_->FormCreate()) {
        return false;
    }
    console_->show();
    // Centre the viewer window on the console, where it opens when detached.
    viewer_->move(console_->geometry().center() - viewer_->rect().center());
    // A zero-delay single shot runs once the event loop is processing. Because console_ is the
    // context object, the call is dropped if the console is destroyed first.
    QTimer::singleShot(0, console_.get(), [this] { lifecycle_->FormActivate(); });
    return true;
}

}  // namespace tesselux
