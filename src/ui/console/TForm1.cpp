/*
 * Builds the main console window: menus, a column of tab pages filled by the pages:: builders, a
 * scrolling client area and a StatusPanels bar. It then searches its children by object name and
 * wires each control's signals to the matching callback in actions_. Callbacks are looked up
 * through actions_ when a signal fires, not when it is connected, and Call skips any that are
 * unset. The Connect* steps must run after every page is built, since only widgets present at that
 * moment get wired. The window has a fixed size and is refitted to its screen on show and on
 * screen change.
 */
#include "ui/console/TForm1.h"

#include <algorithm>
#include <utility>

#include <QBoxLayout>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include "ui/console/ConsolePages.h"
#include "ui/console/ConsoleScale.h"
#include "ui/console/StatusPanels.h"
#include "ui/moderation/ModerationPage.h"
#include "ui/widgets/ControlKit.h"
#include "ui/widgets/FolderTree.h"
#include "ui/widgets/TickListWidget.h"

namespace tesselux {

namespace {

// An unset action does nothing.
template <typename Action, typename... Args>
void Call(const Action& action, Args&&... args) {
    if (action) {
        action(std::forward<Args>(args)...);
    }
}

// The name is set before the builder runs, so the page is already named while its contents are
// built.
QWidget* AddPage(QTabWidget& tabs, const char* name, const QString& caption,
                 void (*build)(QWidget&)) {
    auto* page = new QWidget(&tabs);
    page->setObjectName(QString::fromLatin1(name));
    build(*page);
    tabs.addTab(page, caption);
    return page;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName("TForm1");
    setWindowTitle("Tesselux");

    BuildMenus();

    auto* central = new QWidget(this);
    central->setObjectName("ClientArea");
    auto* column = kit::Column(central, 0);
    column->setSpacing(0);
    auto* top = kit::Row(nullptr, 10);
    top->setSpacing(10);
    top->addWidget(pages::BuildLeftPanel(*central));
    top->addWidget(BuildPages(*central), 1);
    column->addLayout(top, 1);
    column->addWidget(pages::BuildTimingPanel(*central));
    // On a screen too low for the console (150 % on 1080 lines) the client
    // area scrolls; the menus and the status bar stay in view.
    client_ = new QScrollArea(this);
    client_->setObjectName("ClientScroll");
    client_->setFrameShape(QFrame::NoFrame);
    client_->setWidgetResizable(true);
    client_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    client_->setWidget(central);
    setCentralWidget(client_);
    mosaicSettings_ = pages::BuildMosaicSettings(*central);

    auto* statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    status_ = new StatusPanels(statusBar);
    statusBar->addWidget(status_, 1);
    setStatusBar(statusBar);
    // Panels 0 and 3 start empty; panel 3 is where the gauge lies.
    status_->SetText(1, "Ready");
    status_->SetText(2, "Static mode");
    status_->SetText(4, "Speed 0 fps");
    status_->SetText(5, "Date");

    // These searches cover every page, including the hidden tabs; a control created after this
    // point is never connected.
    ConnectButtons();
    ConnectSourceLists();
    ConnectLocations();
    // The console is not resizable; its client area is fixed.
    setFixedSize(kClientWidth, kClientHeight);
    new ScaleWatcher(*this);  // owned by the window
}

void TForm1::FitToScreen() {
    QScreen* shownOn = screen();
    if (shownOn == nullptr) {
        return;
    }
    // The central widget's minimum height is the client height less the menu and status bars. A
    // shorter window therefore scrolls rather than squeezing the pages.
    const int bars = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    client_->widget()->setMinimumHeight(kClientHeight - bars);
    QMargins frame;
    if (const QWindow* window = windowHandle()) {
        frame = window->frameMargins();
    }
    const QRect area = shownOn->availableGeometry();
    // The frame margins may still be zero before the window is mapped, so kFrameAllowance acts as
    // a floor. Example: with 1000 available lines and a 40-line frame, any kClientHeight above 960
    // is cut to 960 and the scroll bar is switched on.
    const int frameHeight = std::max(frame.top() + frame.bottom(), kFrameAllowance);
    const int height = std::min(kClientHeight, area.height() - frameHeight);
    const bool scrolls = height < kClientHeight;
    client_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int width =
        kClientWidth + (scrolls ? client_->verticalScrollBar()->sizeHint().width() : 0);
    setFixedSize(width, height);
    // Centred at the first show, and brought back onto the screen when
    // its frame would stand off it.
    QRect outer = frameGeometry();
    outer.setSize(QSize(width + frame.left() + frame.right(), height + frameHeight));
    // placed_ limits centring to the first fit; later fits only pull the frame back onto the
    // screen.
    if (!placed_) {
        outer.moveCenter(area.center());
    }
    // The std::max keeps clamp's upper bound at least as large as its lower one when the frame is
    // taller or wider than the screen. In that case the frame is pinned to the top or left edge.
    outer.moveTop(std::clamp(outer.top(), area.top(),
                             std::max(area.top(), area.bottom() + 1 - outer.height())));
    outer.moveLeft(std::clamp(outer.left(), area.left(),
                              std::max(area.left(), area.right() + 1 - outer.width())));
    move(outer.topLeft());
    placed_ = true;
}

bool TForm1::event(QEvent* event) {
    // The base class handles the event first; the refit follows it.
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal) {
        FitToScreen();
        // Once mapped, the window system reports its frame: fit again.
        QTimer::singleShot(100, this, [this] { FitToScreen(); });
    }
    return handled;
}

QAction* TForm1::AddAction(QMenu& menu, const char* name, const QString& caption,
                           ConsoleActions::Action ConsoleActions::*action) {
    QAction* item = menu.addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    // The pointer-to-member is dereferenced only when the action fires, so callbacks assigned
    // after construction still take effect.
    connect(item, &QAction::triggered, this, [this, action] { Call(actions_.*action); });
    return item;
}

void TForm1::BuildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu("File");
    file->setObjectName("File1");
    AddAction(*file, "Savemosaic1", "Save mosaic", &ConsoleActions::onSaveMosaic);
    AddAction(*file, "Savelog1", "Save log", &ConsoleActions::onSaveLog);
    AddAction(*file, "ExportImageList1", "Export image list", &ConsoleActions::onExportImageList);
    AddAction(*file, "ExportMosaic1", "Export for print / deep zoom",
              &ConsoleActions::onExportMosaic);
    file->addSeparator();
    AddAction(*file, "Button9", "Exit", &ConsoleActions::onExit);

    QMenu* projects = bar->addMenu("Projects");
    projects->setObjectName("Projects1");
    AddAction(*projects, "Saveproject1", "Save project", &ConsoleActions::onSaveProject);
    AddAction(*projects, "Openproject1", "Open project", &ConsoleActions::onOpenProject);

    QMenu* admin = bar->addMenu("Admin");
    admin->setObjectName("Admin1");
    QAction* stay = admin->addAction("Window stay on top");
    stay->setObjectName("CBStay");
    stay->setCheckable(true);
    connect(stay, &QAction::triggered, this,
            [this](bool checked) { Call(actions_.onStayOnTop, checked); });
    QAction* reset =
        AddAction(*admin, "PanicBtn", "Reset dynamic mode", &ConsoleActions::onResetDynamics);
    reset->setEnabled(false);  // until a mosaic has been initiated
    admin->addMenu("Scale")->setObjectName("ScaleMenu");

    QMenu* tools = bar->addMenu("Tools");
    tools->setObjectName("ools1");
    AddAction(*tools, "help1", "Help", &ConsoleActions::onHelp);
    AddAction(*tools, "Onlinehelp1", "Online help", &ConsoleActions::onOnlineHelp);
    AddAction(*tools, "AboutTesselux1", "About Tesselux", &ConsoleActions::onAbout);
    tools->addSeparator();
    QMenu* languages = tools->addMenu("Language");
    languages->setObjectName("Languages1");
    AddAction(*tools, "Webupdate1", "Web update", &ConsoleActions::onWebUpdate);
    AddAction(*tools, "Contactinformation1", "Contact information",
              &ConsoleActions::onContactInformation);
}

// The tab order here fixes the tab indices, and index 0 (Viewer) is shown first. The list-view
// sources page shares the caption "Sources" with the thumbnail page.
QWidget* TForm1::BuildPages(QWidget& parent) {
    pages_ = new QTabWidget(&parent);
    pages_->setObjectName("PageControl3");
    AddPage(*pages_, "TabView", "Viewer", pages::BuildViewer);
    AddPage(*pages_, "TabSource", "Sources", pages::BuildSources);
    AddPage(*pages_, "TabSource2", "Sources", pages::BuildSourceList);
    AddPage(*pages_, "TabCinema", "Animation", pages::BuildCinema);
    AddPage(*pages_, "TabCam", "Camera", pages::BuildCamera);
    AddPage(*pages_, "TabCol", "Colours", pages::BuildColours);
    AddPage(*pages_, "TabXtra", "Scenarios", pages::BuildScenarios);
    AddPage(*pages_, "TabAdmin", "Admin", pages::BuildAdmin);
    AddPage(*pages_, "TabFrame", "Frames", pages::BuildFrames);
    AddPage(*pages_, "TabModeration", "Moderation", &ModerationPage::Build);
    QWidget* invisible = AddPage(*pages_, "TabInvisible", "Invisible", pages::BuildInvisible);
    // The list view of the sources and the spare tab start hidden.
    pages_->setTabVisible(pages_->indexOf(findChild<QWidget*>("TabSource2")), false);
    pages_->setTabVisible(pages_->indexOf(invisible), false);
    pages_->setCurrentIndex(0);
    return pages_;
}

void TForm1::ConnectButtons() {
    using Slot = ConsoleActions::Action ConsoleActions::*;
    // Buttons named here get their own action; every other button reports its object name through
    // onButton.
    static const std::pair<const char*, Slot> kLarge[] = {
        {"MosBtn", &ConsoleActions::onShowControls},
        {"ShowBtn", &ConsoleActions::onDetachViewer},
        {"StartBtn", &ConsoleActions::onStartDynamics},
        {"InitBtn", &ConsoleActions::onInitiateMosaic},
        {"RecordBtn", &ConsoleActions::onRecord},
    };
    for (QPushButton* button : findChildren<QPushButton*>()) {
        const QString name = button->objectName();
        if (name == QLatin1String("SetFolderBtn") || name == QLatin1String("ExplorerBtn")) {
            continue;  // they carry the tree's folder, see ConnectLocations
        }
        Slot slot = nullptr;
        // The names in the table are distinct, so at most one entry matches even without a break.
        for (const auto& [largeName, largeSlot] : kLarge) {
            if (name == QLatin1String(largeName)) {
                slot = largeSlot;
            }
        }
        if (slot != nullptr) {
            connect(button, &QPushButton::clicked, this, [this, slot] { Call(actions_.*slot); });
        } else {
            const std::string control = name.toStdString();
            connect(button, &QPushButton::clicked, this,
                    [this, control] { Call(actions_.onButton, control); });
        }
    }
}

void TForm1::ConnectSourceLists() {
    // The frames and masks lists only report which entry the operator picked.
    for (const char* name : {"MultiFrame", "MultiMask"}) {
        // A list that does not exist is skipped without any warning.
        if (auto* pictures = findChild<QListWidget*>(QLatin1String(name))) {
            const std::string control = name;
            connect(pictures, &QListWidget::itemClicked, this,
                    [this, pictures, control](QListWidgetItem* item) {
                        Call(actions_.onListClick, control, pictures->row(item));
                    });
        }
    }
    for (const char* name : {"MultiSource", "MultiVideo", "SourceBox", "VideoBox"}) {
        auto* list = findChild<TickListWidget*>(QLatin1String(name));
        if (list == nullptr) {
            continue;
        }
        const std::string control = name;
        // Lists are filled with their signals blocked, so only the
        // operator's own ticks arrive here.
        connect(
            list, &QListWidget::itemChanged, this, [this, list, control](QListWidgetItem* item) {
                // This reports the row and whether the item is now checked.
                Call(actions_.onTick, control, list->row(item), item->checkState() == Qt::Checked);
            });
        connect(list, &TickListWidget::released, this,
                [this, control] { Call(actions_.onListMouseUp, control); });
        connect(list, &QListWidget::itemClicked, this,
                [this, list, control](QListWidgetItem* item) {
                    Call(actions_.onListClick, control, list->row(item));
                });
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this, list, control](QListWidgetItem* item) {
                    Call(actions_.onListDoubleClick, control, list->row(item));
                });
    }
    if (auto* player = findChild<QLabel*>("PlayerBtn")) {
        player->installEventFilter(this);
    }
}

void TForm1::ConnectLocations() {
    for (QRadioButton* radio : findChildren<QRadioButton*>()) {
        const std::string name = radio->objectName().toStdString();
        // The name must start with "RB", tested with rfind at position 0, and the button's direct
        // parent must be "FolderGroup".
        if (name.rfind("RB", 0) == 0 && radio->parentWidget()->objectName() == "FolderGroup") {
            connect(radio, &QRadioButton::clicked, this,
                    [this, name] { Call(actions_.onLocationChosen, name); });
        }
    }
    // Both buttons act on the folder selected in the tree, so they wait for
    // one.
    if (auto* tree = findChild<QTreeView*>("ShellTreeView")) {
        const auto follow = [this, tree] {
            const bool chosen = !folders::SelectedFolder(*tree).isEmpty();
            for (const char* name : {"SetFolderBtn", "ExplorerBtn"}) {
                if (auto* button = findChild<QPushButton*>(QLatin1String(name))) {
                    button->setEnabled(chosen);
                }
            }
        };
        // Running once up front sets the buttons' state before any selection is made; afterwards
        // it follows changes to the current index.
        follow();
        connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this, follow);
    }
    if (auto* select = findChild<QPushButton*>("SetFolderBtn")) {
        connect(select, &QPushButton::clicked, this,
                [this] { Call(actions_.onSelectFolder, SelectedFolder()); });
    }
    if (auto* open = findChild<QPushButton*>("ExplorerBtn")) {
        connect(open, &QPushButton::clicked, this,
                [this] { Call(actions_.onOpenFolder, SelectedFolder()); });
    }
}

std::string TForm1::SelectedFolder() const {
    const auto* tree = findChild<QTreeView*>("ShellTreeView");
    // Without the tree, an empty path is passed on.
    return tree != nullptr ? folders::SelectedFolder(*tree).toStdString() : std::string{};
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Only left-button releases on "PlayerBtn" are consumed, passing the x position and width so
    // the handler can place the click along the picture. Every other event goes on to the base
    // class.
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == "PlayerBtn") {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton) {
            Call(actions_.onPlayerClick, release->position().toPoint().x(),
                 static_cast<QWidget*>(watched)->width());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // With no onCloseQuery set, the window always closes.
    if (actions_.onCloseQuery && !actions_.onCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace tesselux
