// The audience's viewer window: detaching and attaching the mosaic view, the
// close box, the "Borderless" and "Full screen" boxes, the screen choice and
// the console's stay-on-top item. Runs on two offscreen screens (see
// ViewerTestMain.cpp).
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>
#include <stdexcept>

#include <opencv2/core.hpp>

#include "UiHelpers.h"
#include "UiTests.h"
#include "config/settings/ControlValues.h"
#include "config/texts/ApplyInterfaceTexts.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/ViewerWindow.h"
#include "support/FakePorts.h"
#include "ui/console/ConsoleApplication.h"
#include "ui/console/TForm1.h"
#include "ui/views/MosaicView.h"
#include "ui/views/TForm2.h"

namespace tesselux::test {

namespace {

std::unique_ptr<ConsoleApplication> StartProgram(const QTemporaryDir& dir) {
    auto program = std::make_unique<ConsoleApplication>(SmallWorkspace(dir));
    if (!program->Start() ||
        !QTest::qWaitFor([&program] { return program->core().lifecycle().SetupDone; })) {
        return nullptr;
    }
    return program;
}

QString ButtonText(ConsoleApplication& program) {
    return FindControl<QAbstractButton>(program, "ShowBtn").text();
}

bool ViewerTabShown(ConsoleApplication& program) {
    QTabWidget& pages = program.console().Pages();
    return pages.isTabVisible(pages.indexOf(program.console().findChild<QWidget*>("TabView")));
}

// Asked of the window system's window, which is what draws the frame.
bool Frameless(const QWidget& window) {
    return window.windowHandle()->flags().testFlag(Qt::FramelessWindowHint);
}

bool FixedSize(const QWidget& window) { return window.minimumSize() == window.maximumSize(); }

// A red photo over part of the mosaic, as a flight leaves it.
PhotoLayer RedPhoto(const cv::Rect2d& where) {
    PhotoLayer layer;
    layer.bitmap = cv::Mat(30, 40, CV_8UC3, cv::Scalar(0, 0, 255));
    layer.rect = where;
    layer.visible = true;
    return layer;
}

QColor ShownAt(MosaicView& view, const cv::Rect2d& mosaicArea) {
    return view.grab().toImage().pixelColor(view.ToView(mosaicArea).center().toPoint());
}

}  // namespace

class ViewerWindowUiTest final : public QObject {
    Q_OBJECT

private slots:
    void init() { dir_ = std::make_unique<QTemporaryDir>(); }

    // Attached, detached, closed by the close box, detached again, attached.
    void detachAttachAndTheCloseBox() {
        auto program = StartProgram(*dir_);
        QVERIFY(program);
        TForm2& viewer = program->viewer();
        MosaicView& view = program->mosaicView();
        auto& button = FindControl<QAbstractButton>(*program, "ShowBtn");
        QVERIFY(button.isEnabled());
        QVERIFY(!viewer.isVisible());
        QCOMPARE(view.window(), &program->console());
        QCOMPARE(ButtonText(*program), QString("Detach Viewer"));
        const QImage detachPicture = button.icon().pixmap(40).toImage();

        button.click();
        QVERIFY(viewer.isVisible());
        QCOMPARE(view.window(), &viewer);
        QVERIFY(view.isVisible());
        QCOMPARE(view.size(), viewer.size());
        QVERIFY(!ViewerTabShown(*program));
        QCOMPARE(ButtonText(*program), QString("Attach Viewer"));
        QVERIFY(button.icon().pixmap(40).toImage() != detachPicture);
        // The window as it first opens: its caption and size, centred on the
        // console, on top, a close box only, a top-level window of its own.
        QCOMPARE(viewer.windowTitle(), QString("Tesselux Viewer"));
        QCOMPARE(viewer.size(), QSize(TForm2::kClientWidth, TForm2::kClientHeight));
        QVERIFY((viewer.geometry().center() - program->console().geometry().center())
                    .manhattanLength() <= 2);
        const Qt::WindowFlags flags = viewer.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(viewer.windowType(), Qt::Window);
        QVERIFY(viewer.parentWidget() == nullptr);
        QVERIFY(!FixedSize(viewer));

        // A language load puts up the attached caption; the detached one stays.
        program->console().findChild<QMenu*>("Languages1")->actions()[1]->trigger();
        QCOMPARE(ButtonText(*program), QString::fromStdString(program->core().texts().Text(136)));
        program->console().findChild<QMenu*>("Languages1")->actions()[0]->trigger();

        viewer.close();
        QVERIFY(!viewer.isVisible());
        QCOMPARE(program->viewerWindow().place(), ViewerWindow::Place::Closed);
        QCOMPARE(view.window(), &viewer);
        QVERIFY(!ViewerTabShown(*program));
        QCOMPARE(ButtonText(*program), QString("Attach Viewer"));

        button.click();
        QVERIFY(viewer.isVisible());
        QCOMPARE(view.window(), &viewer);
        QCOMPARE(program->viewerWindow().place(), ViewerWindow::Place::Detached);

        program->console().Pages().setCurrentIndex(1);
        button.click();
        QVERIFY(!viewer.isVisible());
        QCOMPARE(view.parentWidget(), program->console().findChild<QWidget*>("ViewerPanel"));
        QVERIFY(view.isVisible());
        QVERIFY(ViewerTabShown(*program));
        QCOMPARE(program->console().Pages().currentWidget()->objectName(), QString("TabView"));
        QCOMPARE(ButtonText(*program), QString("Detach Viewer"));
        QCOMPARE(button.icon().pixmap(40).toImage(), detachPicture);
        QCOMPARE(program->viewerWindow().place(), ViewerWindow::Place::Attached);
    }

    // The window's state always matches the ticks: ticks changed while it
    // is attached apply at the next detach, and both survive attaching.
    void windowStateFollowsTheTicksAlways() {
        auto program = StartProgram(*dir_);
        QVERIFY(program);
        TForm2& viewer = program->viewer();
        auto& button = FindControl<QAbstractButton>(*program, "ShowBtn");
        auto& border = FindControl<QCheckBox>(*program, "CBBorder");
        auto& full = FindControl<QCheckBox>(*program, "CBFull");

        full.click();
        QVERIFY(full.isChecked());
        button.click();
        // Full screen with a border: maximised.
        QVERIFY(viewer.isMaximized());
        QVERIFY(!Frameless(viewer));

        border.click();
        QVERIFY(Frameless(viewer));
        QVERIFY(viewer.isFullScreen());
        QScreen* screen = viewer.CurrentScreen();
        QCOMPARE(viewer.geometry(), screen->geometry());

        button.click();
        QVERIFY(!viewer.isVisible());
        QVERIFY(border.isChecked() && full.isChecked());
        button.click();
        QVERIFY(viewer.isVisible());
        QVERIFY(Frameless(viewer));
        QCOMPARE(viewer.geometry(), screen->geometry());

        // Both unticked while attached: the next detach shows a normal,
        // framed window, as the boxes read.
        button.click();
        full.click();
        border.click();
        QVERIFY(!border.isChecked() && !full.isChecked());
        button.click();
        QVERIFY(viewer.isVisible());
        QVERIFY(!viewer.isFullScreen() && !viewer.isMaximized());
        QVERIFY(!Frameless(viewer));
        QCOMPARE(viewer.size(), QSize(TForm2::kClientWidth, TForm2::kClientHeight));
    }

    // Escape, a double click on the mosaic and F11 get the operator out of
    // full screen; the "Full screen" box follows.
    void escapeAndDoubleClickLeaveFullScreen() {
        auto program = StartProgram(*dir_);
        QVERIFY(program);
        TForm2& viewer = program->viewer();
        auto& border = FindControl<QCheckBox>(*program, "CBBorder");
        auto& full = FindControl<QCheckBox>(*program, "CBFull");
        FindControl<QAbstractButton>(*program, "ShowBtn").click();
        border.click();
        full.click();
        QVERIFY(viewer.isFullScreen());

        QTest::keyClick(&program->mosaicView(), Qt::Key_Escape);
        QVERIFY(!viewer.isFullScreen());
        QVERIFY(!full.isChecked());
        QVERIFY(border.isChecked());
        QCOMPARE(viewer.size(), QSize(TForm2::kClientWidth, TForm2::kClientHeight));

        QTest::keyClick(&viewer, Qt::Key_F11);
        QVERIFY(viewer.isFullScreen());
        QVERIFY(full.isChecked());
        QTest::mouseDClick(&program->mosaicView(), Qt::LeftButton);
        QVERIFY(!viewer.isFullScreen());
        QVERIFY(!full.isChecked());

        // Attached, the view's double clicks are no business of the viewer.
        FindControl<QAbstractButton>(*program, "ShowBtn").click();
        full.click();
        QTest::mouseDClick(&program->mosaicView(), Qt::LeftButton);
        QVERIFY(full.isChecked());
    }

    // "Borderless" unticked gives a fixed single border, not the sizeable one
    // the window opened with; full screen with a border is maximised.
    void untickingBorderlessGivesAFixedSingleBorder() {
        auto program = StartProgram(*dir_);
        QVERIFY(program);
        TForm2& viewer = program->viewer();
        auto& border = FindControl<QCheckBox>(*program, "CBBorder");
        FindControl<QAbstractButton>(*program, "ShowBtn").click();
        QVERIFY(!FixedSize(viewer));

        border.click();
        QVERIFY(Frameless(viewer));
        border.click();
        QVERIFY(!Frameless(viewer));
        QVERIFY(viewer.windowFlags().testFlag(Qt::WindowTitleHint));
        QVERIFY(FixedSize(viewer));
        QCOMPARE(viewer.size(), QSize(TForm2::kClientWidth, TForm2::kClientHeight));
        QCOMPARE(program->viewerWindow().frame().border, ViewerBorder::Single);

        FindControl<QCheckBox>(*program, "CBFull").click();
        QVERIFY(viewer.isMaximized());
        QVERIFY(!FixedSize(viewer));
        QVERIFY(!Frameless(viewer));
    }

    // The view takes its mosaic and photo layer along, and whatever draws
    // into it afterwards (the live cycle holds it as its display) shows in
    // the window it is in now.
    void viewKeepsPictureAndLayerAcrossMoves() {
        auto program = StartProgram(*dir_);
        QVERIFY(program);
        MosaicView& view = program->mosaicView();
        FindControl<QAbstractButton>(*program, "InitBtn").click();
        QVERIFY(!view.MosaicRect().isEmpty());
        const cv::Rect2d first(20, 20, 120, 90);
        view.SetPhotoLayer(RedPhoto(first));
        const cv::Mat before = view.Snapshot();

        auto& button = FindControl<QAbstractButton>(*program, "ShowBtn");
        for (const bool detached : {true, false}) {
            button.click();
            QCOMPARE(view.window() == &program->viewer(), detached);
            QCOMPARE(cv::norm(view.Snapshot(), before, cv::NORM_INF), 0.0);
            QVERIFY(view.MosaicRect().width() > 0);
            QVERIFY(IsNear(ShownAt(view, first), Qt::red));
        }
        button.click();
        MosaicDisplay& display = view;
        const cv::Rect2d moved(200, 150, 120, 90);
        display.SetPhotoLayer(RedPhoto(moved));
        QVERIFY(IsNear(ShownAt(view, moved), Qt::red));
        QVERIFY(!IsNear(ShownAt(view, first), Qt::red));
    }

    // With two screens the operator sends the viewer to the second one, and
    // full screen covers exactly that one.
    void fullScreenCoversTheChosenScreen() {
        const QList<QScreen*> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        auto program = StartProgram(*dir_);
        QVERIFY(program);
        TForm2& viewer = program->viewer();
        auto* menu = program->console().findChild<QMenu*>("ViewerScreen1");
        QVERIFY(menu != nullptr && menu->menuAction()->isEnabled());
        QCOMPARE(menu->actions().size(), 2);
        QVERIFY(menu->actions()[0]->isChecked());

        // Chosen while attached: the next detach opens there.
        menu->actions()[1]->trigger();
        QVERIFY(menu->actions()[1]->isChecked());
        FindControl<QAbstractButton>(*program, "ShowBtn").click();
        QCOMPARE(viewer.CurrentScreen(), screens[1]);
        QCOMPARE(viewer.geometry().center(), screens[1]->availableGeometry().center());

        FindControl<QCheckBox>(*program, "CBBorder").click();
        FindControl<QCheckBox>(*program, "CBFull").click();
        QCOMPARE(viewer.geometry(), screens[1]->geometry());
        QCOMPARE(program->mosaicView().size(), screens[1]->geometry().size());

        menu->actions()[0]->trigger();
        QCOMPARE(viewer.geometry(), screens[0]->geometry());
        QVERIFY(menu->actions()[0]->isChecked());
        FindControl<QCheckBox>(*program, "CBFull").click();
        QCOMPARE(viewer.geometry().center(), screens[0]->availableGeometry().center());
        QCOMPARE(viewer.size(), QSize(TForm2::kClientWidth, TForm2::kClientHeight));
    }

    void stayOnTopAndBackgroundColour() {
        auto program = StartProgram(*dir_);
        QVERIFY(program);
        TForm1& console = program->console();
        auto* stay = console.findChild<QAction*>("CBStay");
        QVERIFY(stay->isEnabled());
        stay->trigger();
        QVERIFY(console.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(console.isVisible());
        stay->trigger();
        QVERIFY(!console.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(console.isVisible());

        // A new colour reaches the view and the player, wherever they are.
        FindControl<QAbstractButton>(*program, "ShowBtn").click();
        program->core().values().SetNumber("BackCol", 0x00FF00);  // 0x00BBGGRR
        MosaicView& view = program->mosaicView();
        QVERIFY(IsNear(view.grab().toImage().pixelColor(2, 2), Qt::green));
        const auto* player = view.findChild<QWidget*>("ComViewer");
        QCOMPARE(player->palette().color(QPalette::Window), QColor(Qt::green));
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

UI_TEST(ViewerWindowUiTest);

// The viewer on the console's only screen (run with one offscreen screen).
class ViewerOneScreenTest final : public QObject {
    Q_OBJECT

private slots:
    void init() { dir_ = std::make_unique<QTemporaryDir>(); }

    // It opens covering none of the console's controls the operator needs:
    // the menus, the left panel with "Attach Viewer", "Start Dynamics" and
    // "Show Controls", the page tabs, the timing bars and the status bar.
    void opensClearOfTheConsolesControls() {
        QCOMPARE(QGuiApplication::screens().size(), 1);
        auto program = StartProgram(*dir_);
        QVERIFY(program);
        TForm1& console = program->console();
        TForm2& viewer = program->viewer();
        FindControl<QAbstractButton>(*program, "ShowBtn").click();
        QVERIFY(viewer.isVisible());
        const QRect window = viewer.frameGeometry();
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(window));
        for (const char* name : {"ShowBtn", "StartBtn", "MosBtn", "InitBtn", "CBBorder", "CBFull",
                                 "StatusBar1", "TimingPanel"}) {
            auto* control = console.findChild<QWidget*>(name);
            QVERIFY2(control != nullptr, name);
            const QRect place(control->mapToGlobal(QPoint(0, 0)), control->size());
            QVERIFY2(!window.intersects(place), name);
        }
        QVERIFY(!window.intersects(
            QRect(console.menuBar()->mapToGlobal(QPoint(0, 0)), console.menuBar()->size())));
        // Between the page tabs and the timing bars it may be a little
        // smaller than it was made, in the same proportions.
        QVERIFY(viewer.width() <= TForm2::kClientWidth &&
                viewer.width() >= TForm2::kClientWidth / 2);
        QVERIFY(qAbs(viewer.width() * TForm2::kClientHeight -
                     viewer.height() * TForm2::kClientWidth) <= TForm2::kClientWidth);

        // Full screen and back by Escape: where it was, still clear.
        FindControl<QCheckBox>(*program, "CBBorder").click();
        FindControl<QCheckBox>(*program, "CBFull").click();
        QCOMPARE(viewer.geometry(), QGuiApplication::primaryScreen()->geometry());
        QTest::keyClick(&viewer, Qt::Key_Escape);
        QCOMPARE(viewer.frameGeometry(), window);
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

UI_TEST(ViewerOneScreenTest);

// What the window system may refuse: the core carries on.
class ViewerWindowFailureTest final : public QObject, public ViewerHost {
    Q_OBJECT

public:
    bool ViewerVisible() const override { return visible_; }
    void MoveViewToViewer() override {}
    void MoveViewToPanel() override {}
    void ShowViewer(const ViewerFrame&) override { visible_ = true; }
    void HideViewer() override { throw std::runtime_error("the window stays"); }
    void ApplyFrame(const ViewerFrame&) override {}
    void ShowTicks(bool, bool) override {}
    ViewerSurroundings Surroundings() const override { return {}; }
    void PlaceViewer(const ScreenRect&) override {}
    void SetButtonPicture(ViewerButtonPicture) override {}
    void SetBackground(std::uint32_t, bool) override {}
    bool SetConsoleOnTop(bool) override { return false; }

private slots:
    void failuresAreLoggedOrIgnored() {
        testing::FakePorts fakes;
        Console console(fakes.ports(), KnownFolders{});
        console.texts() = InterfaceTexts::BuiltInEnglish();
        ViewerWindow viewer(console, *this);

        viewer.DetachViewer();
        viewer.DetachViewer();  // attaches; the window refuses to hide
        QCOMPARE(fakes.view.Get("ShowBtn").text, std::string("Detach Viewer"));
        QVERIFY(fakes.view.Get("TabView").visible);
        QCOMPARE(fakes.view.ShownPages().back(), std::string("TabView"));

        viewer.StayOnTop(true);
        QVERIFY(console.log().Lines().back().ends_with(" - Error setting the windows view."));
    }

private:
    bool visible_ = false;
};

UI_TEST(ViewerWindowFailureTest);

}  // namespace tesselux::test

#include "ViewerWindowTest.moc"
