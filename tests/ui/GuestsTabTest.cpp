// Admin > "Guests": the switch starts the phones' upload service, and the
// tab shows its address as a QR code.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include "UiTests.h"
#include "config/settings/ControlValues.h"
#include "dynamics/console/Console.h"
#include "guests/GuestsController.h"
#include "ui/console/ConsoleApplication.h"
#include "ui/console/TForm1.h"
#include "ui/guests/GuestsTab.h"

namespace tesselux::test {

class GuestsTabTest final : public QObject {
    Q_OBJECT

private slots:
    void theSwitchStartsTheServiceAndTheTabShowsItsQrCode() {
        QTemporaryDir dir;
        KnownFolders known;
        known.program = dir.filePath("bin").toStdString();
        known.workspaceOverride = dir.filePath("ws").toStdString();
        // The shipped language, so no warning box stops the start.
        std::filesystem::create_directories(known.program + "/Languages");
        std::filesystem::copy_file(std::string(TESSELUX_SOURCE_DIR) + "/languages/English.lan",
                                   known.program + "/Languages/English.lan");
        ConsoleApplication program(known);
        QVERIFY(program.Start());
        QTRY_VERIFY(program.core().lifecycle().SetupDone);
        TForm1& console = program.console();
        ControlValues& values = program.core().values();
        values.SetText("BoothFolder", dir.filePath("booth").toStdString());

        auto* addresses = console.findChild<QComboBox*>("GuestsAddressBox");
        QVERIFY(addresses != nullptr);
        QVERIFY(addresses->count() >= 2);
        QCOMPARE(addresses->itemData(addresses->count() - 1).toString(), QString("0.0.0.0"));
        QVERIFY(addresses->currentData().toString() != QString("0.0.0.0"));
        auto* card = console.findChild<QPushButton*>("GuestsCardBtn");
        QVERIFY(!card->isEnabled());
        QVERIFY(!card->toolTip().isEmpty());
        QVERIFY(program.guests().controller().Url().empty());

        const int loopback = addresses->findData(QString("127.0.0.1"));
        QVERIFY(loopback >= 0);
        addresses->setCurrentIndex(loopback);
        emit addresses->activated(loopback);
        values.SetNumber("GuestsPort", 47830);
        console.findChild<QAbstractButton*>("SWGuests")->click();
        QCOMPARE(program.guests().controller().Url(), std::string("http://127.0.0.1:47830/"));
        QVERIFY(console.findChild<QLabel*>("GuestsStateLbl")
                    ->text()
                    .contains("http://127.0.0.1:47830/"));
        QVERIFY(card->isEnabled());
        const QImage qr = console.findChild<QLabel*>("GuestsQr")->pixmap().toImage();
        QCOMPARE(qr.pixelColor(qr.width() / 2, qr.height() / 2).isValid(), true);
        int dark = 0;
        for (int y = 0; y < qr.height(); y += 4) {
            for (int x = 0; x < qr.width(); x += 4) {
                dark += qGray(qr.pixel(x, y)) < 64 ? 1 : 0;
            }
        }
        QVERIFY(dark > 200);  // a code is drawn, not a blank square

        console.findChild<QAbstractButton*>("SWGuests")->click();
        QVERIFY(program.guests().controller().Url().empty());
        QVERIFY(!card->isEnabled());
    }
};

UI_TEST(GuestsTabTest);

}  // namespace tesselux::test

#include "GuestsTabTest.moc"
