// Runs every widget test class in one process, on the console's real look,
// so layout checks see the fonts and spacing the operator sees.
#include <QApplication>
#include <QLocale>
#include <QTest>

#include "UiTests.h"
#include "ui/SkyStyle.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    tesselux::ApplySkyStyle(app);

    int failures = 0;
    for (const auto& makeTest : tesselux::test::AllUiTests()) {
        const auto test = makeTest();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
