// Pictures of the cinema in flight, from the real console on a workspace
// (scripts/cinema-screenshots runs it under Xvfb on the demo workspace):
//   TESSELUX_WORKSPACE=... tesselux_cinema_screenshots HELP_IMAGES RUNS
// HELP_IMAGES gets a run mid-flight and the console's animation settings
// for the help page; RUNS
// three moments (a third out, the turn, on the way back) of one run of every
// path family and of the selected mask.
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QTabWidget>
#include <QTextStream>
#include <QThread>

#include <functional>

#include "config/folders/Folders.h"
#include "dynamics/console/Console.h"
#include "media/cinema/CinemaShow.h"
#include "ui/console/ConsoleApplication.h"
#include "ui/console/TForm1.h"
#include "ui/style/SkyStyle.h"
#include "ui/views/MosaicView.h"

namespace {

using namespace tesselux;

// Pumps Qt events in 5 ms slices until the condition holds or the deadline passes. It returns
// done() once more, so a condition met at the last moment still counts.
bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done();
}

// Lets the interface run for a fixed time where there is no condition to wait on. The 20 ms sleeps
// give timers and background threads room between event passes.
void Settle(int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
}

// Prints each written path on standard output and each failure on standard error. A false return
// lets main turn the failure into its exit code.
bool Save(const QImage& image, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!image.save(path)) {
        QTextStream(stderr) << "Cannot write " << path << "\n";
        return false;
    }
    QTextStream(stdout) << path << "\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Tesselux");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    ApplySkyStyle(application);
    // Exit code 2 marks a usage error; 1 marks a failed start or any failed wait or save.
    if (argc < 3 || qEnvironmentVariableIsEmpty("TESSELUX_WORKSPACE")) {
        QTextStream(stderr) << "usage: TESSELUX_WORKSPACE=... tesselux_cinema_screenshots "
                               "HELP_IMAGES RUNS\n";
        return 2;
    }
    const QDir help(QString::fromLocal8Bit(argv[1]));
    const QDir runs(QString::fromLocal8Bit(argv[2]));
    help.mkpath(QStringLiteral("."));
    runs.mkpath(QStringLiteral("."));

    KnownFolders known = DetectKnownFolders();
    known.program = TESSELUX_APP_DIR;
    ConsoleApplication program(known);
    if (!program.Start()) {
        return 1;
    }
    TForm1& console = program.console();
    // Setup gets up to a minute; a timeout is not treated as failure here, and the screenshots go
    // ahead regardless.
    WaitFor([&] { return program.core().lifecycle().SetupDone; }, 60'000);
    Settle(1500);
    console.findChild<QAbstractButton*>("InitBtn")->click();
    Settle(2000);
    auto* tabs = console.findChild<QTabWidget*>(QStringLiteral("PageControl3"));
    tabs->setCurrentWidget(console.findChild<QWidget*>(QStringLiteral("TabCinema")));

    ControlValues& values = program.core().values();
    values.SetNumber("FrameBox", 15);
    values.SetNumber("DuraEdit", 8);  // N = 60
    CinemaShow& cinema = program.cinema();
    // Each name is paired with the DynamicBox entry that selects its path family. bob and mask use
    // named entries.
    const struct {
        const char* name;
        int entry;
    } families[] = {{"linear", 4},    {"spiral", 14},   {"wave", 25},    {"curve", 36},
                    {"rain", 49},     {"pendulum", 61}, {"vibrate", 63}, {"bob", kBobEntry},
                    {"mask", kSelectedMaskEntry}};
    bool ok = true;
    for (const auto& family : families) {
        values.SetNumber("DynamicBox", family.entry);
        // The frame count is read before the run starts, and each moment is measured from it.
        const int before = cinema.Stats().frames;
        console.findChild<QAbstractButton*>("TestCinemaBtn")->click();
        const struct {
            int frames;
            const char* moment;
        } moments[] = {{20, "out"}, {58, "turn"}, {85, "back"}};
        for (const auto& moment : moments) {
            // ok sits on the right of &&, so every wait and save still runs after an earlier
            // failure.
            ok = WaitFor([&] { return cinema.Stats().frames - before >= moment.frames; }, 30'000) &&
                 ok;
            const QString name =
                QStringLiteral("cinema-%1-%2").arg(family.name).arg(moment.moment);
            ok = Save(program.mosaicView().grab().toImage(), runs, name) && ok;
            // The curve run's first moment also provides the help page's flight and console
            // pictures.
            if (family.entry == 36 && moment.frames == 20) {
                ok = Save(program.mosaicView().grab().toImage(), help,
                          QStringLiteral("cinema-flight")) &&
                     ok;
                ok = Save(console.grab().toImage(), help, QStringLiteral("console-cinema")) && ok;
            }
        }
        // Each run must end before the next family starts, so the frame counts of two runs never
        // mix.
        ok = WaitFor([&] { return !cinema.Running(); }, 30'000) && ok;
    }
    return ok ? 0 : 1;
}
