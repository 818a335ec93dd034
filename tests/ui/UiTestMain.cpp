// Runs every widget test class in one process, on the console's real look,
// so layout checks see the fonts and spacing the operator sees.
#include <QApplication>
#include <QLocale>
#include <QTest>

#include "UiTests.h"
#include "ui/style/SkyStyle.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    tesselux::ApplySkyStyle(app);

    // TESSELUX_UI_TEST_CLASSES="A,B" runs only those classes (the layout
    // again at other scale factors).
    const QStringList only = qEnvironmentVariable("TESSELUX_UI_TEST_CLASSES")
                                 .split(QLatin1Char(','), Qt::SkipEmptyParts);
    int failures = 0;
    for (const auto& makeTest : tesselux::test::AllUiTests()) {
        const auto test = makeTest();
        const QString name =
            QString::fromLatin1(test->metaObject()->className()).section(QLatin1String("::"), -1);
        if (!only.isEmpty() && !only.contains(name)) {
            continue;
        }
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
