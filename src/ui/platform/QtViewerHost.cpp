/*
 * Connects the console's viewer logic to its Qt widgets: it moves the mosaic view between the
 * console panel found by name and the viewer window, shows, hides, frames and places that window,
 * and reports the console's geometry and the areas that must stay uncovered. Console controls are
 * looked up by object name on each call, and a missing one is skipped. When the Admin menu exists
 * it gains a screen submenu, rebuilt whenever it opens or a screen is added or removed, whose
 * entries move the viewer window to a chosen screen.
 */
#include "ui/platform/QtViewerHost.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

#include "ui/console/ConsoleScale.h"
#include "ui/console/TForm1.h"
#include "ui/style/Icons.h"
#include "ui/views/MosaicView.h"
#include "ui/views/TForm2.h"

namespace tesselux {

namespace {

// Without autoFillBackground the palette's Window colour is not painted behind the widget.
void Fill(QWidget& widget, const QColor& colour) {
    widget.setAutoFillBackground(true);
    QPalette pal = widget.palette();
    pal.setColor(QPalette::Window, colour);
    widget.setPalette(pal);
}

ScreenRect ToScreenRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// A widget's place on the desktop.
QRect OnDesktop(const QWidget& widget) { return {widget.mapToGlobal(QPoint(0, 0)), widget.size()}; }

}  // namespace

QtViewerHost::QtViewerHost(TForm1& console, TForm2& viewer, MosaicView& view)
    : QObject(&console), console_(console), viewer_(viewer), view_(view) {
    // May be null; MoveViewToPanel and SetBackground check it.
    panel_ = console.findChild<QWidget*>("ViewerPanel");
    if (auto* admin = console.findChild<QMenu*>("Admin1")) {
        // Its title comes with the interface texts.
        screens_ = admin->addMenu(QString());
        screens_->setObjectName("ViewerScreen1");
        // The tick follows the window wherever the operator dragged it.
        connect(screens_, &QMenu::aboutToShow, this, &QtViewerHost::FillScreenMenu);
        // Rebuilt on screen changes too, so entries and their positions match the current list.
        connect(qApp, &QGuiApplication::screenAdded, this, &QtViewerHost::FillScreenMenu);
        connect(qApp, &QGuiApplication::screenRemoved, this, &QtViewerHost::FillScreenMenu);
        FillScreenMenu();
    }
}

void QtViewerHost::FillScreenMenu() {
    // clear drops the previous entries, so every rebuild starts empty.
    screens_->clear();
    const QList<QScreen*> all = QGuiApplication::screens();
    const QScreen* current = viewer_.CurrentScreen();
    auto* group = new QActionGroup(screens_);
    for (int position = 0; position < all.size(); ++position) {
        const QScreen* screen = all[position];
        const QRect area = screen->geometry();
        // Entries count from 1 for the operator, as in "2.  <name> (1920 x 1080)", while
        // ChooseScreen takes the 0-based position.
        QAction* entry = screens_->addAction(QStringLiteral("%1.  %2 (%3 x %4)")
                                                 .arg(position + 1)
                                                 .arg(screen->name())
                                                 .arg(area.width())
                                                 .arg(area.height()));
        entry->setCheckable(true);
        // The tick marks the screen the viewer window is on now; the exclusive group keeps it to
        // one entry.
        entry->setChecked(screen == current);
        entry->setEnabled(all.size() > 1);
        group->addAction(entry);
        // The position, not the screen pointer, is kept; ChooseScreen rereads the list and ignores
        // a position that no longer exists.
        connect(entry, &QAction::triggered, this, [this, position] { ChooseScreen(position); });
    }
    // With one screen there is nothing to choose.
    screens_->menuAction()->setEnabled(all.size() > 1);
    screens_->setToolTipsVisible(true);
    // The single-screen note is the only tooltip; with several screens it is cleared.
    screens_->menuAction()->setToolTip(all.size() > 1 ? QString() : oneScreenText_);
}

void QtViewerHost::SetOneScreenText(const QString& text) {
    oneScreenText_ = text;
    if (screens_ != nullptr) {
        FillScreenMenu();
    }
}

void QtViewerHost::ChooseScreen(int position) {
    const QList<QScreen*> all = QGuiApplication::screens();
    if (position >= 0 && position < all.size()) {
        viewer_.PlaceOn(*all[position]);
    }
    // Rebuilt so the tick moves to the screen just chosen.
    FillScreenMenu();
}

bool QtViewerHost::ViewerVisible() const { return viewer_.isVisible(); }

void QtViewerHost::MoveViewToViewer() { viewer_.TakeView(view_); }

void QtViewerHost::MoveViewToPanel() {
    if (panel_ != nullptr && panel_->layout() != nullptr) {
        // addWidget reparents the view into the panel, taking it out of the viewer window.
        panel_->layout()->addWidget(&view_);
        view_.show();
    }
}

void QtViewerHost::ShowViewer(const ViewerFrame& frame) {
    viewer_.ApplyFrame(frame);
    viewer_.show();
    viewer_.raise();
}

void QtViewerHost::HideViewer() { viewer_.hide(); }

void QtViewerHost::ApplyFrame(const ViewerFrame& frame) { viewer_.ApplyFrame(frame); }

void QtViewerHost::ShowTicks(bool borderless, bool fullScreen) {
    // Set, not clicked: the ticks report the state, they do not change it.
    if (auto* box = console_.findChild<QCheckBox*>("CBBorder")) {
        box->setChecked(borderless);
    }
    if (auto* box = console_.findChild<QCheckBox*>("CBFull")) {
        box->setChecked(fullScreen);
    }
}

ViewerSurroundings QtViewerHost::Surroundings() const {
    ViewerSurroundings around;
    around.screens = static_cast<int>(QGuiApplication::screens().size());
    QScreen* screen = console_.screen();
    // Taken from the screen the console is on, not from the viewer's screen.
    around.available = ToScreenRect(screen->availableGeometry());
    const QRect frame = console_.frameGeometry();
    around.console = ToScreenRect(frame);
    // What the operator needs while the viewer is up: the console's title
    // bar and menus, the left panel with its large buttons and the viewer's
    // boxes, the page tabs, the timing bars and the status bar.
    const QRect client = console_.geometry();
    // The strip between the frame's top and the client area is the title bar: frame top 100 and
    // client top 130 give a 30-pixel strip, and max keeps it from going negative.
    around.keepClear.push_back(ToScreenRect(
        QRect(frame.left(), frame.top(), frame.width(), std::max(0, client.top() - frame.top()))));
    QList<const QWidget*> controls = {console_.menuBar(), console_.statusBar(),
                                      console_.findChild<QWidget*>("LeftPanel"),
                                      console_.findChild<QWidget*>("TimingPanel")};
    if (auto* pages = console_.findChild<QTabWidget*>("PageControl3")) {
        controls.push_back(pages->tabBar());
    }
    for (const QWidget* control : controls) {
        if (control != nullptr && control->isVisible()) {
            // What scrolls out of the console's view is not in the way.
            const QRect shown = OnDesktop(*control).intersected(frame);
            if (!shown.isEmpty()) {
                around.keepClear.push_back(ToScreenRect(shown));
            }
        }
    }
    around.viewer = ToScreenRect(viewer_.NormalFrame());
    return around;
}

void QtViewerHost::PlaceViewer(const ScreenRect& frame) {
    viewer_.PlaceNormalFrame(QRect(frame.x, frame.y, frame.width, frame.height));
}

void QtViewerHost::SetButtonPicture(ViewerButtonPicture picture) {
    if (auto* button = console_.findChild<QAbstractButton*>("ShowBtn")) {
        SetLargeButtonGlyph(*button, static_cast<int>(picture == ViewerButtonPicture::Attach
                                                          ? icons::Glyph::kAttach
                                                          : icons::Glyph::kDetach));
    }
}

void QtViewerHost::SetBackground(std::uint32_t colour, bool withPanel) {
    view_.SetBackground(colour);
    // The colour is 0x00BBGGRR, decoded as ColourFromBgr does: red from the low byte.
    const QColor shown(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    if (auto* player = view_.findChild<QWidget*>("ComViewer")) {
        Fill(*player, shown);
    }
    Fill(viewer_, shown);
    if (withPanel && panel_ != nullptr) {
        Fill(*panel_, shown);
    }
}

bool QtViewerHost::SetConsoleOnTop(bool onTop) {
    const bool wasVisible = console_.isVisible();
    console_.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);  // hides the window
    if (wasVisible) {
        // Shown again only if it was visible, so a hidden console stays hidden.
        console_.show();
    }
    // Taken when the flag stuck and the window came back.
    return console_.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop &&
           console_.isVisible() == wasVisible;
}

}  // namespace tesselux
