#pragma once

#include <string>
#include <utility>

#include <QMainWindow>

#include "ui/console/ConsoleActions.h"

class QAction;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace tesselux {

class StatusPanels;

// The operator's console. It holds every control the core addresses by name
// and forwards the operator's commands through `ConsoleActions`; it decides
// nothing itself.
class TForm1 final : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 1143;
    static constexpr int kClientHeight = 714;

    explicit TForm1(QWidget* parent = nullptr);

    void SetActions(ConsoleActions actions) { actions_ = std::move(actions); }

    StatusPanels& Status() const { return *status_; }
    QTabWidget& Pages() const { return *pages_; }
    // The mosaic settings panel, kept hidden until shown in its own window.
    QWidget& MosaicSettings() const { return *mosaicSettings_; }

    // The window's title bar and borders are left room for even where the
    // window system does not report them yet (before the window is mapped).
    static constexpr int kFrameAllowance = 32;
    // Makes the console as high as the screen allows, up to its designed
    // size: what does not fit scrolls, and the menus and status bar stay
    // in view. Runs when the window is shown and when it changes screens.
    void FitToScreen();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    QWidget* BuildPages(QWidget& parent);
    void ConnectButtons();
    void ConnectSourceLists();
    void ConnectLocations();
    std::string SelectedFolder() const;
    QAction* AddAction(QMenu& menu, const char* name, const QString& caption,
                       ConsoleActions::Action ConsoleActions::*action);

    ConsoleActions actions_;
    StatusPanels* status_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QWidget* mosaicSettings_ = nullptr;
    QScrollArea* client_ = nullptr;
    bool placed_ = false;
};

}  // namespace tesselux
