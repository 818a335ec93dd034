// Admin > "Guests": the switch starts the phones' upload service, the tab
// shows its address as a QR code, the viewer shows it when asked, and
// "Print table card" writes the card the file dialog names.
#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>

#include "UiHelpers.h"
#include "UiTests.h"
#include "config/settings/ControlValues.h"
#include "dynamics/console/Console.h"
#include "guests/GuestsController.h"
#include "ui/console/ConsoleApplication.h"
#include "ui/console/TForm1.h"
#include "ui/guests/GuestsTab.h"
#include "ui/views/MosaicView.h"

namespace tesselux::test {

namespace {

// What zbarimg reads in `picture`, one code a line; nothing when it finds no
// code, and no value when zbarimg is not installed.
std::optional<QString> ReadQrCodes(const QImage& picture) {
    // Looks for zbarimg on the executable search path.
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty()) {
        return std::nullopt;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.png"));
    // The picture is saved as a PNG into a temporary folder that is removed when this function
    // returns.
    picture.save(file);
    QProcess reader;
    reader.start(zbar,
                 {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("--nodbus"), file});
    // Waits at most 20 seconds; whatever the reader has printed by then is returned.
    reader.waitForFinished(20'000);
    // Trimmed, so a single code compares equal to the URL without a trailing newline.
    return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
}

// An exact colour match, so nearly white antialiased pixels do not count.
bool White(const QImage& picture, QPoint at) { return picture.pixelColor(at) == QColor(Qt::white); }

// How far white runs from `from` in steps of `step`.
int WhiteRun(const QImage& picture, QPoint from, QPoint step) {
    // Counts pixels until the first one that is not white or that falls outside the picture. A
    // start on a dark pixel gives 0.
    int length = 0;
    for (QPoint at = from; picture.rect().contains(at) && White(picture, at); at += step) {
        ++length;
    }
    return length;
}

// The console on a fresh workspace with the upload service on loopback.
class GuestsConsole {
public:
    // Each caller passes its own port (47831, 47832, 47833), so the service of one test function
    // does not clash with that of another.
    explicit GuestsConsole(int port) {
        KnownFolders known;
        known.program = dir_.filePath("bin").toStdString();
        known.workspaceOverride = dir_.filePath("ws").toStdString();
        // The shipped language, so no warning box stops the start.
        std::filesystem::create_directories(known.program + "/Languages");
        std::filesystem::copy_file(std::string(TESSELUX_SOURCE_DIR) + "/languages/English.lan",
                                   known.program + "/Languages/English.lan");
        program = std::make_unique<ConsoleApplication>(known);
        // The outcome of Start is kept rather than checked here, so the caller can verify it with
        // QVERIFY.
        started = program->Start();
        // The settings are changed after Start, through the core's values, as the console's
        // controls would change them.
        values().SetText("BoothFolder", dir_.filePath("booth").toStdString());
        values().SetText("GuestsAddress", "127.0.0.1");
        values().SetNumber("GuestsPort", port);
    }

    ControlValues& values() { return program->core().values(); }
    TForm1& console() { return program->console(); }
    QString Path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
    // Empty while the upload service is off.
    std::string Url() const { return program->guests().controller().Url(); }

    std::unique_ptr<ConsoleApplication> program;
    bool started = false;

private:
    QTemporaryDir dir_;
};

}  // namespace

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
        // Polls until the core has finished its setup before the console is used.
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
        // While the service is off, the card button is disabled and carries a tooltip.
        QVERIFY(!card->toolTip().isEmpty());
        QVERIFY(program.guests().controller().Url().empty());

        const int loopback = addresses->findData(QString("127.0.0.1"));
        QVERIFY(loopback >= 0);
        addresses->setCurrentIndex(loopback);
        // setCurrentIndex does not emit activated, which Qt emits only for the user's choice, so
        // the signal is emitted by hand as if the operator had picked the address.
        emit addresses->activated(loopback);
        values.SetNumber("GuestsPort", 47830);
        console.findChild<QAbstractButton*>("SWGuests")->click();
        // Turning the switch on starts the service on the chosen address and port, and the URL is
        // built from both.
        QCOMPARE(program.guests().controller().Url(), std::string("http://127.0.0.1:47830/"));
        QVERIFY(console.findChild<QLabel*>("GuestsStateLbl")
                    ->text()
                    .contains("http://127.0.0.1:47830/"));
        QVERIFY(card->isEnabled());
        const QImage qr = console.findChild<QLabel*>("GuestsQr")->pixmap().toImage();
        QCOMPARE(qr.pixelColor(qr.width() / 2, qr.height() / 2).isValid(), true);
        int dark = 0;
        // Samples every fourth pixel in each direction and counts the dark ones, those with a grey
        // level below 64.
        for (int y = 0; y < qr.height(); y += 4) {
            for (int x = 0; x < qr.width(); x += 4) {
                dark += qGray(qr.pixel(x, y)) < 64 ? 1 : 0;
            }
        }
        QVERIFY(dark > 200);  // a code is drawn, not a blank square

        // A second click stops the service, which clears the URL and disables the card button
        // again.
        console.findChild<QAbstractButton*>("SWGuests")->click();
        QVERIFY(program.guests().controller().Url().empty());
        QVERIFY(!card->isEnabled());
    }

    // The code sits in the chosen corner at the chosen size, on white, with
    // the event code under it; it goes with the switch and with the service.
    void theViewerShowsTheQrCodeInTheChosenCorner() {
        GuestsConsole guests(47831);
        QVERIFY(guests.started);
        QTRY_VERIFY(guests.program->core().lifecycle().SetupDone);
        ControlValues& values = guests.values();
        MosaicView& view = guests.program->mosaicView();
        const auto grab = [&view] { return view.grab().toImage(); };
        const QSize size = view.size();
        QVERIFY(size.height() > 300);
        // The card sits 2 % of the view's height from the edges: for a height of 600, that is 12
        // pixels.
        const int margin = static_cast<int>(std::lround(size.height() * 0.02));
        // A point just inside each corner's card, in the order of the list.
        const QPoint corners[] = {{margin + 1, margin + 1},
                                  {size.width() - margin - 2, margin + 1},
                                  {margin + 1, size.height() - margin - 2},
                                  {size.width() - margin - 2, size.height() - margin - 2}};

        // Turning the QR setting on is not enough: nothing is drawn until the service runs.
        values.SetFlag("SWGuestsQr", true);
        QVERIFY(!view.Badge().Shown());  // the service does not run yet
        guests.console().findChild<QAbstractButton*>("SWGuests")->click();
        const std::string url = guests.Url();
        QCOMPARE(url, std::string("http://127.0.0.1:47831/"));
        auto* cornerBox = guests.console().findChild<QComboBox*>("GuestsQrCorner");
        QCOMPARE(cornerBox->count(), 4);
        // Corners 0 to 3 are top left, top right, bottom left and bottom right. Only the corner
        // chosen must be white at its probe point.
        for (int corner = 0; corner < 4; ++corner) {
            cornerBox->setCurrentIndex(corner);  // as the operator picks it
            emit cornerBox->activated(corner);
            QCOMPARE(values.Integer("GuestsQrCorner"), corner);
            const QImage shown = grab();
            for (int other = 0; other < 4; ++other) {
                QVERIFY2(White(shown, corners[other]) == (other == corner),
                         qPrintable(QString("corner %1 looking at %2").arg(corner).arg(other)));
            }
            // The quarter of the view with the code reads as the page's address.
            const QRect quarter(corner % 2 == 0 ? 0 : size.width() / 2,
                                corner < 2 ? 0 : size.height() / 2, size.width() / 2,
                                size.height() / 2);
            // Without zbarimg the code is not read back, and only the white checks above apply.
            if (const auto read = ReadQrCodes(shown.copy(quarter))) {
                QCOMPARE(*read, QString::fromStdString(url));
            }
        }

        // Its side follows the size setting, in whole pixels a module.
        cornerBox->setCurrentIndex(0);
        emit cornerBox->activated(0);
        // The side must be at most the percentage of the view's height, less than one module short
        // of it, and a whole number of modules. For a height of 600 at 10 %, a 25-module code 50
        // pixels wide passes, since 50 ≤ 60, 50 > 35 and 50 % 25 == 0.
        for (const int percent : {10, 40}) {
            values.SetNumber("GuestsQrSize", percent);
            // Starts at the card's corner, (margin, margin), and runs right along its top row.
            const int side = WhiteRun(grab(), corners[0] - QPoint(1, 1), QPoint(1, 0));
            const int modules = view.Badge().picture.width();
            QVERIFY2(side <= size.height() * percent / 100 &&
                         side > size.height() * percent / 100 - modules && side % modules == 0,
                     qPrintable(QString("%1 %: side %2").arg(percent).arg(side)));
        }
        // The event code lengthens the card by a line; without one it is square.
        const auto cardHeight = [&] {
            return WhiteRun(grab(), corners[0] - QPoint(1, 1), QPoint(0, 1));
        };
        // The width of the card, measured along its top row at the current size setting.
        const int square = WhiteRun(grab(), corners[0] - QPoint(1, 1), QPoint(1, 0));
        QCOMPARE(cardHeight(), square);
        values.SetText("GuestsCode", "GALA26");
        // An event code adds more than 10 pixels of height under the code.
        QVERIFY(cardHeight() > square + 10);
        QVERIFY(view.Badge().caption.contains("GALA26"));
        // With GuestsQrWithCode off, the card is square again although the event code is still
        // set.
        values.SetFlag("GuestsQrWithCode", false);
        QCOMPARE(cardHeight(), square);

        // The card goes with the QR setting, and it also goes when the service stops, even while
        // the setting stays on.
        values.SetFlag("SWGuestsQr", false);
        QVERIFY(!White(grab(), corners[0]));
        values.SetFlag("SWGuestsQr", true);
        QVERIFY(White(grab(), corners[0]));
        guests.console().findChild<QAbstractButton*>("SWGuests")->click();  // service stopped
        QVERIFY(guests.Url().empty());
        QVERIFY(!White(grab(), corners[0]));
    }

    void printTableCardWritesTheChosenFile_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("signature");
        // Each row holds the filter chosen in the dialog, the name typed, the file expected and
        // the bytes that file must begin with.
        QTest::newRow("pdf") << "(*.pdf)"
                             << "card.pdf"
                             << "card.pdf" << QByteArray("%PDF-");
        // The chosen type decides the ending, whatever was typed.
        QTest::newRow("png") << "(*.png)"
                             << "card.pdf"
                             << "card.png" << QByteArray("\x89PNG\r\n\x1a\n");
    }

    void printTableCardWritesTheChosenFile() {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QByteArray, signature);
        GuestsConsole guests(47832);
        QVERIFY(guests.started);
        QTRY_VERIFY(guests.program->core().lifecycle().SetupDone);
        guests.values().SetText("GuestsCode", "GALA26");
        guests.console().findChild<QAbstractButton*>("SWGuests")->click();
        QVERIFY(!guests.Url().empty());

        const QString target = guests.Path(qPrintable(typed));
        // Prepares the file dialog that the card button opens, so it answers with this filter and
        // path.
        ChooseInFileDialog(filter, target);
        guests.console().findChild<QPushButton*>("GuestsCardBtn")->click();

        QFile file(guests.Path(qPrintable(written)));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(written));
        QVERIFY(file.size() > 1000);
        QCOMPARE(file.read(signature.size()), signature);
        // When the typed name and the written name differ, no file may be left under the typed
        // name.
        QVERIFY(typed == written || !QFile::exists(target));
        if (written.endsWith(".png")) {
            const QImage card(file.fileName());
            QCOMPARE(card.size(), QSize(1748, 2480));  // A5 at 300 dpi
            const auto read = ReadQrCodes(card);
            // Skipped rather than failed: only the reading of the code needs zbarimg.
            if (!read) {
                QSKIP("zbarimg is not installed: the card's code is not read back");
            }
            QCOMPARE(*read, QString::fromStdString(guests.Url()));
        }
    }

    void aCardThatCannotBeWrittenIsReported() {
        GuestsConsole guests(47833);
        QVERIFY(guests.started);
        QTRY_VERIFY(guests.program->core().lifecycle().SetupDone);
        guests.console().findChild<QAbstractButton*>("SWGuests")->click();
        // The folder does not exist, so the card cannot be written there.
        const QString target = guests.Path("missing-folder/card.pdf");
        WhenShown<QFileDialog>([target](QFileDialog& dialog) {
            dialog.selectFile(target);
            static_cast<QDialog&>(dialog).accept();
        });
        // The handlers for the file dialog and for the message box are set up before the click
        // that opens them.
        QString error;
        WhenShown<QMessageBox>([&error](QMessageBox& box) {
            error = box.text();
            box.accept();
        });
        guests.console().findChild<QPushButton*>("GuestsCardBtn")->click();
        // The message must name the file that could not be written.
        QVERIFY2(error.contains("card.pdf"), qPrintable(error));
        QVERIFY(!QFile::exists(target));
    }
};

UI_TEST(GuestsTabTest);

}  // namespace tesselux::test

#include "GuestsTabTest.moc"
