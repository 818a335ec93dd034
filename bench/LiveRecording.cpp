// Records the live console in real time and tells whether the show kept its
// pace: run under a virtual X server on a copy of a workspace,
//   TESSELUX_WORKSPACE=ws xvfb-run -a -s "-screen 0 1920x1080x24" tesselux_live_recording SECONDS
//   COLUMNS
// It builds a mosaic of COLUMNS cells across, starts the dynamics and a
// recording at 24 frames/s with Motion JPEG at the view's size, and prints how
// often a 42 ms timer on the interface thread fired of the times it should
// have and the worst gap between two of its ticks (what the show's own ticks
// see), the recording's frame size and frames written and dropped from the
// event log, and the MP4 the console's auto-conversion made of it.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>

#include "config/folders/Folders.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/Lifecycle.h"
#include "media/recording/RecordingControl.h"
#include "ui/console/ConsoleApplication.h"
#include "ui/console/TForm1.h"
#include "ui/style/SkyStyle.h"
#include "ui/views/MosaicView.h"

namespace {

void Wait(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Answers every message box (questions with yes, notes with OK) while the
// run goes on, so no dialog holds it up.
void AnswerEveryMessageBox(QObject& owner) {
    auto* timer = new QTimer(&owner);
    QObject::connect(timer, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        std::printf("answered: %s\n", qPrintable(box->text()));
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        (yes != nullptr ? yes : box->buttons().front())->click();
    });
    timer->start(200);
}

// Waits until `ready` holds, at most `milliseconds`.
template <typename Ready>
bool WaitFor(Ready ready, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!ready() && timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return ready();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    tesselux::ApplySkyStyle(app);
    const int seconds = argc > 1 ? std::stoi(argv[1]) : 60;
    const int columns = argc > 2 ? std::stoi(argv[2]) : 100;
    // "--no-recording" measures the same show without a recording, to tell
    // the recording's share of the interface thread's gaps from the show's.
    const bool record = argc <= 3 || std::string(argv[3]) != "--no-recording";
    const tesselux::KnownFolders known = tesselux::DetectKnownFolders();
    AnswerEveryMessageBox(app);
    tesselux::ConsoleApplication program(known);
    if (!program.Start()) {
        return 1;
    }
    Wait(2000);
    tesselux::ControlValues& values = program.core().values();
    values.SetNumber("AmountSpin", columns);
    values.SetNumber("RateBox", 24);
    values.SetNumber("Duration", 0);
    values.SetFlag("CBAutoConv", true);
    values.SetFlag("CBMessage", false);
    const auto& codecs = program.recording().Codecs();
    for (std::size_t i = 0; i < codecs.size(); ++i) {
        if (codecs[i].encoder == "mjpeg") {
            values.SetNumber("CodecBox", static_cast<double>(i));
        }
    }
    program.console().showMaximized();
    const auto button = [&](const char* name) {
        return program.console().findChild<QAbstractButton*>(QLatin1String(name));
    };
    QElapsedTimer building;
    building.start();
    button("InitBtn")->click();
    if (!WaitFor([&] { return !program.mosaicView().MosaicRect().isEmpty(); }, 600'000)) {
        std::printf("no mosaic\n");
        return 1;
    }
    std::printf("mosaic built in %lld ms\n", static_cast<long long>(building.elapsed()));
    button("StartBtn")->click();
    Wait(3000);
    if (record) {
        button("RecordBtn")->click();
    }
    if (record &&
        !WaitFor([&] { return button("RecordBtn")->text().startsWith("Stop"); }, 10'000)) {
        std::printf("the recording did not start\n");
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 worst = 0;
    int ticks = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worst = std::max(worst, now - last);
        last = now;
        ++ticks;
    });
    probe.start(42);
    Wait(seconds * 1000);
    probe.stop();
    if (record) {
        button("RecordBtn")->click();
    }
    const auto logged = [&program](const char* text) {
        for (const std::string& line : program.core().log().Lines()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    // The conversion runs as a watched process; the console stays live.
    if (record) {
        WaitFor([&] { return logged("Conversion successful") || logged("Conversion failed"); },
                900'000);
    }
    const cv::Mat& mosaic = program.mosaicView().Mosaic();
    std::printf(
        "seconds %d columns %d mosaic %d x %d view %d x %d: timer fired %d of %lld, "
        "worst gap %lld ms\n",
        seconds, columns, mosaic.cols, mosaic.rows, program.mosaicView().width(),
        program.mosaicView().height(), ticks, static_cast<long long>(seconds * 1000 / 42),
        static_cast<long long>(worst));
    for (const std::string& line : program.core().log().Lines()) {
        if (line.find("rame") != std::string::npos || line.find("Recording") != std::string::npos ||
            line.find("Conversion") != std::string::npos ||
            line.find("saved as") != std::string::npos) {
            std::printf("%s\n", line.c_str());
        }
    }
    std::fflush(stdout);
    std::_Exit(0);  // no closing question
}
