// Pictures of the cinema in flight, from the real console on a workspace
// (scripts/cinema-screenshots runs it under Xvfb on the demo workspace):
//   TESSELUX_WORKSPACE=... tesselux_cinema_screenshots HELP_IMAGES RUNS
// HELP_IMAGES gets a run mid-flight and the console's animation settings
// for the help page; RUNS
// three moments (a third out, the turn, on the way back) of one run of every
// path family and of the selected mask.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTabWidget>
#include <QTextStream>

#include <memory>

#include "ScreenshotSupport.h"
#include "dynamics/console/Console.h"
#include "media/cinema/CinemaShow.h"
#include "ui/console/ConsoleApplication.h"
#include "ui/console/TForm1.h"
#include "ui/views/MosaicView.h"

using namespace tesselux;
using namespace tesselux::screenshots;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    PrepareApplication(application);
    if (argc < 3 || qEnvironmentVariableIsEmpty("TESSELUX_WORKSPACE")) {
        QTextStream(stderr) << "usage: TESSELUX_WORKSPACE=... tesselux_cinema_screenshots "
                               "HELP_IMAGES RUNS\n";
        return 2;
    }
    const QDir help(QString::fromLocal8Bit(argv[1]));
    const QDir runs(QString::fromLocal8Bit(argv[2]));
    help.mkpath(QStringLiteral("."));
    runs.mkpath(QStringLiteral("."));

    const std::unique_ptr<ConsoleApplication> started = StartConsole();
    if (!started) {
        return 1;
    }
    ConsoleApplication& program = *started;
    TForm1& console = program.console();
    Settle(1500);
    console.findChild<QAbstractButton*>("InitBtn")->click();
    Settle(2000);
    auto* tabs = console.findChild<QTabWidget*>(QStringLiteral("PageControl3"));
    tabs->setCurrentWidget(console.findChild<QWidget*>(QStringLiteral("TabCinema")));

    ControlValues& values = program.core().values();
    values.SetNumber("FrameBox", 15);
    values.SetNumber("DuraEdit", 8);  // N = 60
    CinemaShow& cinema = program.cinema();
    const struct {
        const char* name;
        int entry;
    } families[] = {{"linear", 4},   {"spiral", 14},     {"wave", 25},
                    {"curve", 36},   {"rain", 49},       {"pendulum", 61},
                    {"vibrate", 63}, {"bob", kBobEntry}, {"mask", kSelectedMaskEntry}};
    bool ok = true;
    for (const auto& family : families) {
        values.SetNumber("DynamicBox", family.entry);
        const int before = cinema.Stats().frames;
        console.findChild<QAbstractButton*>("TestCinemaBtn")->click();
        const struct {
            int frames;
            const char* moment;
        } moments[] = {{20, "out"}, {58, "turn"}, {85, "back"}};
        for (const auto& moment : moments) {
            ok = WaitFor([&] { return cinema.Stats().frames - before >= moment.frames; }, 30'000) &&
                 ok;
            const QString name = QStringLiteral("cinema-%1-%2").arg(family.name).arg(moment.moment);
            ok = Save(program.mosaicView().grab().toImage(), runs, name) && ok;
            if (family.entry == 36 && moment.frames == 20) {
                ok = Save(program.mosaicView().grab().toImage(), help,
                          QStringLiteral("cinema-flight")) &&
                     ok;
                ok = Save(console.grab().toImage(), help, QStringLiteral("console-cinema")) && ok;
            }
        }
        ok = WaitFor([&] { return !cinema.Running(); }, 30'000) && ok;
    }
    return ok ? 0 : 1;
}
