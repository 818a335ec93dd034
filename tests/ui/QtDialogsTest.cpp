// The console's modal dialogs, answered by a click once they are up.
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "UiHelpers.h"
#include "UiTests.h"
#include "ui/platform/QtDialogs.h"

namespace tesselux::test {

// Each test builds a QtDialogs without a parent window. Its modal dialog is answered by a
// WhenShown callback that is queued before the blocking call.
class QtDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // The packed value holds red in the lowest byte, green in the middle byte and blue in the
    // highest. For example, 0x804020 gives red 0x20, green 0x40 and blue 0x80.
    void coloursTravelAsBlueGreenRed_data() {
        QTest::addColumn<uint>("bgr");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("black") << 0x000000u << QColor(0, 0, 0);
        QTest::newRow("red") << 0x0000FFu << QColor(255, 0, 0);
        QTest::newRow("blue") << 0xFF0000u << QColor(0, 0, 255);
        QTest::newRow("mixed") << 0x804020u << QColor(0x20, 0x40, 0x80);
    }
    void coloursTravelAsBlueGreenRed() {
        QFETCH(uint, bgr);
        QFETCH(QColor, colour);
        QCOMPARE(ColourFromBgr(bgr), colour);
        // Both directions are checked, so the conversion must round-trip exactly.
        QCOMPARE(BgrFromColour(colour), bgr);
    }

    // A filter in the form Name|patterns becomes Name (patterns), with each ';' between patterns
    // turned into a space. A filter already in Qt's form passes through unchanged.
    void filtersAreShownTheQtWay_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("shown form") << "JPEG picture (*.jpg)"
                                    << "JPEG picture (*.jpg)";
        QTest::newRow("bar form") << "Project files|*.mpr"
                                  << "Project files (*.mpr)";
        QTest::newRow("several patterns") << "Pictures|*.jpg;*.bmp"
                                          << "Pictures (*.jpg *.bmp)";
    }
    void filtersAreShownTheQtWay() {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        QCOMPARE(ToNameFilter(given.toStdString()), shown);
    }

    // The button is stored as an int in the data table and cast back to StandardButton when the
    // test runs.
    void confirmIsTrueOnlyForYes_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
    }
    void confirmIsTrueOnlyForYes() {
        QFETCH(int, button);
        QFETCH(bool, confirmed);
        QtDialogs dialogs(nullptr);
        WhenShown<QMessageBox>([button](QMessageBox& box) {
            QCOMPARE(box.text(), QStringLiteral("Do you want to close the application?"));
            // Clicking the button closes the box and ends the blocking Confirm with that button's
            // answer.
            box.button(QMessageBox::StandardButton(button))->click();
        });
        QCOMPARE(dialogs.Confirm("Do you want to close the application?"), confirmed);
    }

    void inputTextAnswersTheTextOrNothing() {
        QtDialogs dialogs(nullptr);
        WhenShown<QInputDialog>([](QInputDialog& input) {
            QCOMPARE(input.labelText(), QStringLiteral("Enter the name of the project."));
            // The third argument to InputText is the text proposed in the field.
            QCOMPARE(input.textValue(), QStringLiteral("Myproject"));
            input.setTextValue(QStringLiteral("Gala"));
            input.accept();
        });
        QCOMPARE(
            dialogs.InputText("Project creation", "Enter the name of the project.", "Myproject"),
            std::optional<std::string>("Gala"));

        // Rejecting the dialog gives an empty optional, not an empty string.
        WhenShown<QInputDialog>([](QInputDialog& input) { input.reject(); });
        QCOMPARE(dialogs.InputText("Project creation", "Enter the name of the project.", "x"),
                 std::optional<std::string>());
    }

    void saveDialogNamesTheChosenFilterByPosition() {
        // A real temporary folder lets the dialog open it and makes the chosen name resolve inside
        // it.
        QTemporaryDir folder;
        QtDialogs dialogs(nullptr);
        FileDialogRequest request;
        request.title = "Save file";
        request.startFolder = folder.path().toStdString();
        request.proposedName = "mosaic";
        request.filters = {"JPEG picture|*.jpg", "Bitmap|*.bmp"};
        WhenShown<QFileDialog>([](QFileDialog& dialog) {
            // The filters reach the dialog in Qt's form and in the request's order.
            QCOMPARE(dialog.nameFilters(), (QStringList{"JPEG picture (*.jpg)", "Bitmap (*.bmp)"}));
            dialog.selectNameFilter(QStringLiteral("Bitmap (*.bmp)"));
            dialog.selectFile(QStringLiteral("mosaic.bmp"));
            // QFileDialog declares accept as protected, so it is called through the public QDialog
            // base. The virtual call still runs the file dialog's own accept.
            static_cast<QDialog&>(dialog).accept();
        });
        const std::optional<FileChoice> choice = dialogs.ChooseSaveFile(request);
        QVERIFY(choice.has_value());
        // filterIndex counts from zero within request.filters, so Bitmap is 1.
        QCOMPARE(choice->filterIndex, 1);
        // The path comes back with the platform's native separators.
        QCOMPARE(QString::fromStdString(choice->path),
                 QDir::toNativeSeparators(folder.filePath(QStringLiteral("mosaic.bmp"))));
    }
};

UI_TEST(QtDialogsTest);

}  // namespace tesselux::test

#include "QtDialogsTest.moc"
