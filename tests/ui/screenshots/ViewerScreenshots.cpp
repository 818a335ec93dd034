// Pictures of the viewer window on a second screen while the show runs,
// taken from the real program under a virtual X server with two screens
// (scripts/viewer-screenshots):
//   TESSELUX_WORKSPACE=... tesselux_viewer_screenshots OUT_FOLDER [HOLD_SECONDS]
// Builds the mosaic, starts the show, and while a photo is in flight sends
// the viewer to the second screen, detaches it and ticks "Borderless" and
// "Full screen"; at the next flight it saves what each screen shows. A mosaic
// built in clear mode then gets a guest's photo in the booth folder, and the
// screens are saved while it is shown between two blocks (booth-shown) and
// while it flies into its cell (booth-flight). It then prints "ready" and
// keeps the show running for HOLD_SECONDS, so a screen grab from outside sees it.
// With one screen it saves the console, then the viewer opened beside the
// console's controls, full screen, and after Escape.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

#include "ScreenshotSupport.h"
#include "config/settings/ControlValues.h"
#include "dynamics/animation/FlyAnimation.h"
#include "dynamics/console/Console.h"
#include "dynamics/live/DynamicsController.h"
#include "ui/console/ConsoleApplication.h"
#include "ui/console/TForm1.h"
#include "ui/views/MosaicView.h"
#include "ui/views/TForm2.h"

using namespace tesselux;
using namespace tesselux::screenshots;

namespace {

template <typename T>
T& Control(ConsoleApplication& program, const char* name) {
    T* found = program.console().findChild<T*>(QLatin1String(name));
    if (found == nullptr) {
        qFatal("no control %s", name);
    }
    return *found;
}

QString Rect(const QRect& r) {
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// What the X server shows on each screen.
bool SaveScreens(const QDir& folder, const QString& stem) {
    bool ok = true;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int n = 0; n < screens.size(); ++n) {
        const QString path =
            folder.filePath(QStringLiteral("%1-screen%2.png").arg(stem).arg(n + 1));
        ok = screens[n]->grabWindow(0).save(path) && ok;
        QTextStream(stdout) << path << "\n";
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    PrepareApplication(application);
    if (argc < 2 || qEnvironmentVariableIsEmpty("TESSELUX_WORKSPACE")) {
        QTextStream(stderr) << "usage: TESSELUX_WORKSPACE=... tesselux_viewer_screenshots "
                               "OUT_FOLDER [HOLD_SECONDS]\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("."));
    const int hold = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    QTextStream log(stdout);
    const bool oneScreen = qEnvironmentVariable("ONE_SCREEN") == QLatin1String("1");
    if (!oneScreen && QGuiApplication::screens().size() < 2) {
        QTextStream(stderr) << "two screens needed, found " << QGuiApplication::screens().size()
                            << "\n";
        return 1;
    }

    const std::unique_ptr<ConsoleApplication> started = StartConsole();
    if (!started) {
        return 1;
    }
    ConsoleApplication& program = *started;
    Control<QAbstractButton>(program, "InitBtn").click();
    Settle(500);

    ControlValues& values = program.core().values();
    values.SetNumber("BlendBar", 2);
    values.SetNumber("ShowBar", 2);
    values.SetNumber("FlyBar", 8);
    values.SetNumber("SleepBar", 2);
    const auto waitForFlight = [&program] {
        WaitForPhase(program, DynamicsController::Phase::Flight, 30'000);
    };
    // The view moves while a photo is in flight: the show must go on.
    Control<QAbstractButton>(program, "StartBtn").click();
    waitForFlight();
    if (oneScreen) {
        Settle(1000);
        TForm1& console = program.console();
        log << "console " << Rect(console.frameGeometry()) << " client " << Rect(console.geometry())
            << " on " << Rect(console.screen()->availableGeometry()) << " ratio "
            << console.devicePixelRatioF() << "\n";
        bool ok = SaveScreens(out, QStringLiteral("console"));
        Control<QAbstractButton>(program, "ShowBtn").click();
        Settle(800);
        TForm2& viewer = program.viewer();
        log << "viewer opened at " << Rect(viewer.frameGeometry()) << "\n";
        ok = SaveScreens(out, QStringLiteral("one-detached")) && ok;
        Control<QCheckBox>(program, "CBBorder").click();
        Control<QCheckBox>(program, "CBFull").click();
        Settle(1500);
        log << "full screen " << Rect(viewer.frameGeometry()) << "\n";
        ok = SaveScreens(out, QStringLiteral("one-fullscreen")) && ok;
        // The operator presses Escape in the viewer.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&program.mosaicView(), &press);
        Settle(1500);
        log << "after Escape " << Rect(viewer.frameGeometry()) << " full screen box "
            << (Control<QCheckBox>(program, "CBFull").isChecked() ? "ticked" : "unticked") << "\n";
        ok = SaveScreens(out, QStringLiteral("one-escaped")) && ok;
        log << "ready" << Qt::endl;
        return ok ? 0 : 1;
    }
    log << "moving during a flight: " << Control<QLabel>(program, "ReplaceLbl").text() << "\n";
    // The projector is the second screen.
    program.console().findChild<QMenu*>("ViewerScreen1")->actions().at(1)->trigger();
    Control<QAbstractButton>(program, "ShowBtn").click();
    Settle(300);
    bool ok = SaveScreens(out, QStringLiteral("detached"));
    Control<QCheckBox>(program, "CBBorder").click();
    Control<QCheckBox>(program, "CBFull").click();
    waitForFlight();
    Settle(1000);
    TForm2& viewer = program.viewer();
    log << "viewer " << Rect(viewer.frameGeometry()) << " on " << viewer.CurrentScreen()->name()
        << " " << Rect(viewer.CurrentScreen()->geometry()) << "\n";
    ok = SaveScreens(out, QStringLiteral("fullscreen")) && ok;

    FlyAnimation& animation = program.dynamics().animation();
    if (animation.ClearModeBuilt()) {
        // A guest's photo: the first source picture, which no tile shows.
        namespace fs = std::filesystem;
        fs::path guest;
        for (const auto& entry : fs::directory_iterator(values.Text("SourceFolder"))) {
            const std::string extension = entry.path().extension().string();
            if ((extension == ".jpg" || extension == ".JPG") &&
                (guest.empty() || entry.path() < guest)) {
                guest = entry.path();
            }
        }
        std::error_code error;
        fs::copy_file(guest, fs::path(values.Text("BoothFolder")) / "Guest_0001.jpg",
                      fs::copy_options::overwrite_existing, error);
        log << "booth photo " << QString::fromStdString(guest.string()) << ": "
            << QString::fromStdString(error.message()) << "\n";
        const auto waitFor = [&](DynamicsController::Phase phase, bool booth) {
            return WaitFor(
                [&] {
                    return program.dynamics().CurrentPhase() == phase &&
                           program.core().dynamics().BoothPhotoShown == booth;
                },
                60'000);
        };
        const bool shown = waitFor(DynamicsController::Phase::Show, true);
        Settle(300);
        ok = shown && SaveScreens(out, QStringLiteral("booth-shown")) && ok;
        const bool flying = waitFor(DynamicsController::Phase::Flight, true);
        Settle(1500);
        ok = flying && SaveScreens(out, QStringLiteral("booth-flight")) && ok;
        waitFor(DynamicsController::Phase::FadeIn, false);
        Settle(300);
        ok = SaveScreens(out, QStringLiteral("booth-next-block")) && ok;
        log << "booth photos between blocks: " << animation.BoothPhotosBetweenBlocks() << ", "
            << Control<QLabel>(program, "ReplaceLbl").text() << "\n";
    }
    log << "ready" << Qt::endl;
    Settle(hold * 1000);
    log << Control<QLabel>(program, "ReplaceLbl").text() << "\n";

    // Closing the console ends the program, though the viewer is still up.
    const std::function<void()> answerYes = [&answerYes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->button(QMessageBox::Yes)->click();
        } else {
            QTimer::singleShot(50, answerYes);
        }
    };
    QTimer::singleShot(0, [&program, &answerYes] {
        answerYes();
        program.console().close();
    });
    QTimer::singleShot(15'000, [] {
        QTextStream(stderr) << "the program did not end with the console\n";
        QCoreApplication::exit(3);
    });
    if (QApplication::exec() != 0) {
        return 1;
    }
    log << "ended with the console\n";
    return ok ? 0 : 1;
}
