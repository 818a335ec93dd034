// Runs the viewer window's tests on two offscreen screens side by side, as
// a console on the operator's screen and a projector beside it; with
// TESSELUX_VIEWER_ONE_SCREEN=1, the classes named "...OneScreen..." on a
// single 1920 x 1080 screen instead.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>

#include "UiTests.h"
#include "ui/style/SkyStyle.h"

int main(int argc, char** argv) {
    const bool oneScreen = qEnvironmentVariable("TESSELUX_VIEWER_ONE_SCREEN") == "1";
    // The file name carries the process id, so runs side by side do not overwrite each other's
    // screens.
    const QString config = QDir::temp().filePath(
        QStringLiteral("tesselux-two-screens-%1.json").arg(QCoreApplication::applicationPid()));
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            // Exit code 2 keeps a setup failure apart from the 1 of failed tests.
            return 2;
        }
        // One 1920 x 1080 screen, or that screen with a 1280 x 1024 one placed at x = 1920, to its
        // right.
        file.write(oneScreen ? R"({"screens": [
            {"name": "Console", "x": 0, "y": 0, "width": 1920, "height": 1080,
             "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]})"
                             : R"({"screens": [
            {"name": "Console", "x": 0, "y": 0, "width": 1920, "height": 1080,
             "logicalDpi": 96, "logicalBpi": 96, "dpr": 1},
            {"name": "Projector", "x": 1920, "y": 0, "width": 1280, "height": 1024,
             "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]})");
    }
    // Must be set before the application is built, which reads it; any platform already set is
    // replaced.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    int failures = 0;
    {
        // The application lives in this block, so it is gone before the screen file is removed.
        QApplication app(argc, argv);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        tesselux::ApplySkyStyle(app);
        for (const auto& makeTest : tesselux::test::AllUiTests()) {
            const auto test = makeTest();
            const bool forOneScreen = QString::fromLatin1(test->metaObject()->className())
                                          .contains(QLatin1String("OneScreen"));
            // A class runs only when its name containing "OneScreen" matches the screen mode.
            if (forOneScreen == oneScreen) {
                failures += QTest::qExec(test.get(), argc, argv);
            }
        }
    }
    QFile::remove(config);
    return failures == 0 ? 0 : 1;
}
