// The "Colours" tab in the running program, and every caption of the key
// list as the running console shows it, in English and in German.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <map>

#include "UiHelpers.h"
#include "UiTests.h"
#include "config/texts/ApplyInterfaceTexts.h"
#include "config/texts/InterfaceTexts.h"
#include "dynamics/console/Console.h"
#include "media/BoothColours.h"
#include "ui/console/ColoursTab.h"
#include "ui/console/StatusPanels.h"
#include "ui/widgets/PendingControls.h"
#include "ui/widgets/ToggleSwitch.h"

namespace tesselux::test {

namespace {

// The caption a control shows, by its kind; null when there is no such
// control.
std::optional<QString> CaptionOf(TForm1& form, const std::string& control) {
    // The control string picks how to read the caption: "status:N" is a status panel, a ".on" or
    // ".off" suffix is one side of a ToggleSwitch, and anything else is an object name.
    const QString name = QString::fromStdString(control);
    // mid(7) drops the seven-character "status:" prefix, so "status:4" reads panel 4.
    if (name.startsWith(QLatin1String("status:"))) {
        return form.Status().Panel(name.mid(7).toInt())->text();
    }
    for (const auto& [suffix, on] :
         {std::pair{QStringLiteral(".on"), true}, {QStringLiteral(".off"), false}}) {
        if (name.endsWith(suffix)) {
            // chopped removes the suffix, so "X.off" looks up the toggle named "X" and returns its
            // off text.
            auto* toggle = form.findChild<ToggleSwitch*>(name.chopped(suffix.size()));
            if (toggle == nullptr) {
                return std::nullopt;
            }
            return on ? toggle->OnText() : toggle->OffText();
        }
    }
    // The casts run in order and the first match wins; QGroupBox is also a QWidget, so it must be
    // tested before the catch-all widget branch.
    QObject* object = form.findChild<QObject*>(name);
    if (auto* label = qobject_cast<QLabel*>(object)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        return button->text();
    }
    if (auto* group = qobject_cast<QGroupBox*>(object)) {
        return group->title();
    }
    if (auto* action = qobject_cast<QAction*>(object)) {
        return action->text();
    }
    if (auto* menu = qobject_cast<QMenu*>(object)) {
        return menu->title();
    }
    // A widget that is a page of a QTabWidget shows the tab's text. indexOf only finds direct
    // pages, so a widget nested inside a page falls through to its window title.
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        for (QWidget* parent = widget->parentWidget(); parent != nullptr;
             parent = parent->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(parent);
                tabs != nullptr && tabs->indexOf(widget) >= 0) {
                return tabs->tabText(tabs->indexOf(widget));
            }
        }
        return widget->windowTitle();
    }
    // Neither found nor a widget, action or menu: CaptionProblems reports this as missing.
    return std::nullopt;
}

// Controls whose caption the core composes from the key's text and a value
// ("Quality: 90"), or replaces by other keys (the shape, "No interlude"),
// or by what is going on (the status, the date).
bool ComposedFrom(const QString& caption, const QString& text, const std::string& control,
                  const InterfaceTexts& texts) {
    // Status panels 1 and 5 are accepted whatever they show.
    if (control == "status:1" || control == "status:5") {
        return true;
    }
    const QString bare = caption.trimmed();
    // Compared trimmed: with key text "Quality", the caption "Quality: 90" passes because it
    // starts with "Quality:". Status panel 4 may also use a blank instead of the colon.
    if (bare.startsWith(text.trimmed() + QLatin1Char(':')) ||
        (control == "status:4" && bare.startsWith(text.trimmed() + QLatin1Char(' ')))) {
        return true;
    }
    // Accepts a caption that begins with the text of another key.
    const auto alternative = [&](int key) {
        return bare.startsWith(QString::fromStdString(texts.Text(key)).trimmed());
    };
    // Label22 may show key 222 instead of its own, and Label17 any of keys 126, 127 or 128.
    return (control == "Label22" && alternative(222)) ||
           (control == "Label17" && (alternative(126) || alternative(127) || alternative(128)));
}

// Every control of the key list against the table: missing controls and
// captions that are not the key's text.
QStringList CaptionProblems(TForm1& form, const InterfaceTexts& texts) {
    // Where two keys share a control, the later one stays.
    std::map<std::string, int> keys;
    // The map is keyed by control, so a control listed by several applications keeps the key of
    // the last one visited. The map also sorts the problems by control name.
    for (const TextApplication& application : InterfaceTextApplications()) {
        for (const std::string& control : application.controls) {
            keys[control] = application.key;
        }
    }
    QStringList problems;
    for (const auto& [control, key] : keys) {
        const QString text = QString::fromStdString(texts.Text(key));
        const std::optional<QString> caption = CaptionOf(form, control);
        if (!caption) {
            problems << QStringLiteral("%1 (key %2) is missing")
                            .arg(QString::fromStdString(control))
                            .arg(key);
        } else if (*caption != text && !ComposedFrom(*caption, text, control, texts)) {
            // The two-argument arg fills %1 and %2 in one pass; the following arg calls fill %3
            // and then %4.
            problems << QStringLiteral("%1 shows \"%2\", key %3 is \"%4\"")
                            .arg(QString::fromStdString(control), *caption)
                            .arg(key)
                            .arg(text);
        }
    }
    return problems;
}

// Entry 1 of the Languages1 menu is German, as the first test confirms after triggering it.
void ChooseLanguage(ConsoleApplication& program, int entry) {
    program.console().findChild<QMenu*>("Languages1")->actions().at(entry)->trigger();
}

}  // namespace

class ColoursAndCaptionsTest final : public QObject {
    Q_OBJECT

private slots:
    void everyKeyedControlShowsItsTextInEitherLanguage() {
        QTemporaryDir dir;
        ConsoleApplication program(SmallWorkspace(dir));
        QVERIFY(program.Start());
        // QTRY_VERIFY keeps the event loop running until setup finishes or the wait times out.
        QTRY_VERIFY(program.core().lifecycle().SetupDone);

        // The built-in English table, with its extra blanks, is what the
        // shipped English file shows.
        InterfaceTexts english = InterfaceTexts::BuiltInEnglish();
        english.FinishFill();
        QStringList problems = CaptionProblems(program.console(), english);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1String("\n"))));

        // After the switch, the captions are compared with the core's current table instead of a
        // built-in one.
        ChooseLanguage(program, 1);
        QCOMPARE(program.core().values().Text("Language"), std::string("German"));
        problems = CaptionProblems(program.console(), program.core().texts());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1String("\n"))));
        // The brightness bar starts at 0, so the label joins key 8's text with ": 0".
        QCOMPARE(program.console().findChild<QLabel*>("BrightnessLbl")->text(),
                 QString::fromStdString(program.core().texts().Text(8) + ": 0"));

        // The answer is queued before close, because closing asks in a message box; Yes lets the
        // window close.
        WhenShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
        program.console().close();
    }

    void coloursTabCorrectsItsSampleAndChoosesAnother() {
        QTemporaryDir dir;
        const KnownFolders known = SmallWorkspace(dir);
        ConsoleApplication program(known);
        QVERIFY(program.Start());
        QTRY_VERIFY(program.core().lifecycle().SetupDone);
        BoothColours& colours = program.colours().corrections();
        auto& view = FindControl<QLabel>(program, "FilterImg");
        // The source picture in use is the first sample: the party (160 x
        // 120) or the wedding (60 x 90), 480 pixels wide.
        const std::string source = program.core().sourcePicturePath();
        const bool party = source.ends_with("a-party.jpg");
        QVERIFY(party || source.ends_with("b-wedding.jpg"));
        // Both samples are scaled to 480 wide: 160 × 120 by 3 gives 480 × 360, and 60 × 90 by 8
        // gives 480 × 720.
        QTRY_VERIFY(colours.FilterSample().size() ==
                    (party ? cv::Size(480, 360) : cv::Size(480, 720)));
        QTRY_VERIFY(!view.pixmap().isNull());
        // The pixmap is measured in device pixels, so the label's contents width is scaled by the
        // same ratio before comparing.
        QVERIFY(view.pixmap().width() <= view.contentsRect().width() * view.devicePixelRatioF());

        auto& reset = FindControl<QAbstractButton>(program, "ResetFilterBtn");
        QVERIFY(!IsPending(reset));
        QVERIFY(!reset.isEnabled());  // all six at 0: nothing to reset
        // cacheKey changes when the label gets a new pixmap, so comparing it later shows that the
        // sample was redrawn.
        const qint64 plain = view.pixmap().cacheKey();
        FindControl<QAbstractSlider>(program, "BrightBar").setValue(25);
        FindControl<QAbstractSlider>(program, "RedBar").setValue(-30);
        // A bar value of 25 reads "Brightness: 50", while the red label shows its bar's value of
        // -30 unchanged.
        QCOMPARE(FindControl<QLabel>(program, "BrightnessLbl").text(), QString("Brightness: 50"));
        QCOMPARE(FindControl<QLabel>(program, "RedLbl").text(), QString("Red: -30"));
        QVERIFY(view.pixmap().cacheKey() != plain);
        QCOMPARE(colours.ShownSteps(), (CorrectionSteps{true, true}));
        QVERIFY(reset.isEnabled());

        // The keyboard walks the tab as it reads: the bars top to bottom,
        // the two boxes, then Reset.
        QStringList walked;
        QWidget* group = program.console().findChild<QWidget*>("ColourGroup");
        QWidget* widget = &FindControl<QWidget>(program, "BrightBar");
        // The walk follows the focus chain for at most 40 steps and stops after nine names. It
        // keeps only enabled widgets inside ColourGroup that take Tab focus, so Reset counts only
        // because the changes above enabled it.
        for (int step = 0; step < 40 && walked.size() < 9;
             ++step, widget = widget->nextInFocusChain()) {
            if (group->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) != 0 &&
                widget->isEnabled()) {
                walked << widget->objectName();
            }
        }
        QCOMPARE(walked,
                 QStringList({"BrightBar", "ContrastBar", "SaturationBar", "RedBar", "GreenBar",
                              "BlueBar", "CorrectBox", "CorrectBox2", "ResetFilterBtn"}));

        // Reset returns every bar to 0 and sets ShownSteps back to its default.
        reset.click();
        QCOMPARE(FindControl<QAbstractSlider>(program, "BrightBar").value(), 0);
        QCOMPARE(FindControl<QAbstractSlider>(program, "RedBar").value(), 0);
        QCOMPARE(FindControl<QLabel>(program, "BrightnessLbl").text(), QString("Brightness: 0"));
        QCOMPARE(colours.ShownSteps(), CorrectionSteps{});

        // A double click on the sample asks for another picture: the other one.
        const QString other = QString::fromStdString(
            known.workspaceOverride + (party ? "/Sources/b-wedding.jpg" : "/Sources/a-party.jpg"));
        QString title;
        // The handler records the dialog's title, selects the other sample and accepts, so the
        // mouse double click below returns with a chosen file.
        WhenShown<QFileDialog>([other, &title](QFileDialog& dialog) {
            title = dialog.windowTitle();
            dialog.selectFile(other);
            static_cast<QDialog&>(dialog).accept();
        });
        QTest::mouseDClick(&view, Qt::LeftButton);
        QCOMPARE(title, QString("Open picture"));
        // The sample sizes swap, which shows the other picture was loaded.
        QTRY_VERIFY(colours.FilterSample().size() ==
                    (party ? cv::Size(480, 720) : cv::Size(480, 360)));

        WhenShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
        program.console().close();
    }
};

UI_TEST(ColoursAndCaptionsTest);

}  // namespace tesselux::test

#include "ColoursAndCaptionsTest.moc"
