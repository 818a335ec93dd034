/*
 * Shared helpers for the screenshot programs. They set the application's name, British English
 * locale and style, start the console and wait until its setup is done, keep events running for a
 * set time or until a condition holds, and write a PNG and report its path. Every wait calls
 * processEvents on the calling thread, so signals queued from worker threads are delivered while
 * it waits.
 */
#include "ScreenshotSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLocale>
#include <QTextStream>
#include <QThread>

#include "config/folders/Folders.h"
#include "dynamics/console/Console.h"
#include "ui/console/ConsoleApplication.h"
#include "ui/style/SkyStyle.h"

namespace tesselux::screenshots {

void PrepareApplication(QApplication& application) {
    QApplication::setApplicationName("Tesselux");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    ApplySkyStyle(application);
}

std::unique_ptr<ConsoleApplication> StartConsole() {
    KnownFolders known = DetectKnownFolders();
    known.program = TESSELUX_APP_DIR;  // the languages and help of the built program
    auto program = std::make_unique<ConsoleApplication>(known);
    if (!program->Start()) {
        return nullptr;
    }
    // There is no time limit here: this returns only once SetupDone is set.
    while (!program->core().lifecycle().SetupDone) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return program;
}

void Settle(int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        // The sleep keeps the loop from spinning. With zero milliseconds the deadline has already
        // expired, so no events are processed.
        QThread::msleep(20);
    }
}

bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // done() is checked once more after the loop, so a condition that turns true right at the
    // deadline still counts as success.
    return done();
}

bool WaitForPhase(ConsoleApplication& program, DynamicsController::Phase phase, int milliseconds) {
    return WaitFor([&program, phase] { return program.dynamics().CurrentPhase() == phase; },
                   milliseconds);
}

bool Save(const QImage& image, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!image.save(path)) {
        QTextStream(stderr) << "Cannot write " << path << "\n";
        return false;
    }
    QTextStream(stdout) << path << "\n";
    return true;
}

}  // namespace tesselux::screenshots
