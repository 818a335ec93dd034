// The core's view of the console, shown on the real widgets.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "UiTests.h"
#include "config/settings/ControlValues.h"
#include "config/texts/ApplyInterfaceTexts.h"
#include "config/texts/InterfaceTexts.h"
#include "ui/console/QtConsoleView.h"
#include "ui/console/StatusPanels.h"
#include "ui/console/TForm1.h"
#include "ui/views/TForm2.h"
#include "ui/widgets/ToggleSwitch.h"

namespace tesselux::test {

namespace {

// Reads back what the operator sees as the control's caption.
QString Caption(QObject* control) {
    // Tries each control kind in turn, and the first cast that succeeds decides which caption
    // property is read.
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
    if (auto* action = qobject_cast<QAction*>(control)) return action->text();
    if (auto* menu = qobject_cast<QMenu*>(control)) return menu->title();
    // Anything else must be a widget. QTabWidget moves its pages into an internal stacked widget,
    // so a page's grandparent is the tab widget, and the caption is that page's tab text.
    auto* page = qobject_cast<QWidget*>(control);
    auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
    if (tabs != nullptr) return tabs->tabText(tabs->indexOf(page));
    // A panel that sits outside any tab widget is expected to carry the text in its window title.
    return page->windowTitle();
}

}  // namespace

// Runs the console view against a fresh main form and viewer window for each test function. The
// view is built over both windows, so a name is looked up in either one.
class QtConsoleViewTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function, so no widget state carries over between tests.
    void init() {
        form_ = std::make_unique<TForm1>();
        viewer_ = std::make_unique<TForm2>();
        view_ = std::make_unique<QtConsoleView>(
            std::initializer_list<QWidget*>{form_.get(), viewer_.get()});
    }
    // Destroys in the reverse order of creation, so the view goes before the windows it addresses.
    void cleanup() {
        view_.reset();
        viewer_.reset();
        form_.reset();
    }

    // One row per kind of control the view must caption. The value is the object name that is
    // looked up on the form.
    void textLandsOnEveryKindOfControl_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("label") << "Label3";
        QTest::newRow("push button") << "StartBtn";
        QTest::newRow("check box") << "CBClear";
        QTest::newRow("radio button") << "RBBooth";
        QTest::newRow("group box") << "QualityGroup";
        QTest::newRow("menu item") << "Savelog1";
        QTest::newRow("checkable menu item") << "CBStay";
        QTest::newRow("menu") << "File1";
        QTest::newRow("submenu") << "Languages1";
        QTest::newRow("tab") << "TabCam";
        QTest::newRow("nested tab") << "TabLog";
        // A tab that is not visible must still take its caption.
        QTest::newRow("hidden tab") << "TabSource2";
        QTest::newRow("panel") << "MosPanel";
    }
    void textLandsOnEveryKindOfControl() {
        QFETCH(QString, control);
        // The spaces at both ends and the non-ASCII letters are part of the text. The view must
        // neither trim them nor lose the umlaut and sharp s on the way from std::string to
        // QString.
        view_->SetText(control.toStdString(), "  Grüße  ");
        QCOMPARE(Caption(form_->findChild<QObject*>(control)), QStringLiteral("  Grüße  "));
    }

    void switchStateCaptionsAreSetOneByOne() {
        // A toggle switch has two captions, addressed by the suffixes .on and .off on its name.
        // Each call changes only the caption it names.
        view_->SetText("SWInterlace.on", "An");
        view_->SetText("SWInterlace.off", "Aus");
        auto* toggle = form_->findChild<ToggleSwitch*>("SWInterlace");
        QCOMPARE(toggle->OnText(), QStringLiteral("An"));
        QCOMPARE(toggle->OffText(), QStringLiteral("Aus"));
    }

    void statusPanelsTakeTextAndWidth() {
        // The form is shown so the status bar lays out its panels and their geometry is real.
        form_->show();
        view_->SetStatusText(1, "Ready");
        // An index past the last panel is passed to show that it is tolerated; only panel 1 is
        // checked.
        view_->SetStatusText(6, "no such panel");
        QCOMPARE(form_->Status().Panel(1)->text(), QStringLiteral("Ready"));

        view_->SetStatusWidth(1, 150);
        view_->SetStatusWidth(3, 300);
        QLabel* gaugePanel = form_->Status().Panel(3);
        // The 150 in the sum is the width just given to panel 1. Widening panel 1 therefore moves
        // panel 3 to the right by the same amount.
        QCOMPARE(gaugePanel->x(), 70 + 150 + 140);
        QCOMPARE(gaugePanel->width(), 300);
        // The progress bar lies over panel 3 and follows it.
        const QRect gauge = form_->Status().Gauge()->geometry();
        QVERIFY(gaugePanel->geometry().contains(gauge));
        // The bar may be inset a little, but it must span most of the 300-pixel panel.
        QVERIFY(gauge.width() > 280);
    }

    // Positions are zero-based. A position of -1 asks for no selection, and any position past the
    // last of the three items also leaves nothing selected.
    void itemsSelectTheirPositionOrNone_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("selected");
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("last") << 2 << 2;
        QTest::newRow("none asked") << -1 << -1;
        QTest::newRow("one past the end") << 3 << -1;
        QTest::newRow("far past the end") << 99 << -1;
    }
    void itemsSelectTheirPositionOrNone() {
        QFETCH(int, position);
        QFETCH(int, selected);
        auto* combo = form_->findChild<QComboBox*>("EngineBox");
        // An empty QComboBox normally selects its first added item and emits currentIndexChanged.
        // The spy is attached before filling so it would catch that signal.
        QSignalSpy changes(combo, &QComboBox::currentIndexChanged);
        view_->SetItems("EngineBox", {"Random tiles", "Optimized distribution", "Förce"}, position);
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(2), QStringLiteral("Förce"));
        QCOMPARE(combo->currentIndex(), selected);
        // Filling a list runs no change handler.
        QCOMPARE(changes.count(), 0);
    }

    // Each row first sets position 30 under the default maximum, then the new maximum, then the
    // position. The shown value is clamped to 0..maximum: 80 under 50 shows 50, and -5 shows 0.
    void gaugesStopAtTheirEnds_data() {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("shown");
        QTest::newRow("inside") << 50 << 20 << 20;
        QTest::newRow("full") << 50 << 50 << 50;
        QTest::newRow("beyond the maximum") << 50 << 80 << 50;
        QTest::newRow("below zero") << 50 << -5 << 0;
        // With maximum 0 the only possible value is 0, yet the range must stay non-empty, which is
        // checked below.
        QTest::newRow("empty gauge") << 0 << 7 << 0;
    }
    void gaugesStopAtTheirEnds() {
        QFETCH(int, maximum);
        QFETCH(int, position);
        QFETCH(int, shown);
        auto* gauge = form_->findChild<QProgressBar*>("FlyProg");
        // Setting 30 first gives the gauge a value that the new maximum may have to pull down.
        view_->SetGaugePosition("FlyProg", 30);
        view_->SetGaugeMaximum("FlyProg", maximum);
        view_->SetGaugePosition("FlyProg", position);
        QCOMPARE(gauge->value(), shown);
        // An empty range would turn the gauge into a busy indicator.
        QVERIFY(gauge->maximum() > gauge->minimum());
    }

    // A plain QProgressBar resets a value that falls outside its new range. The view must instead
    // clamp 1000 to the new maximum of 600.
    void loweringTheMaximumPullsThePositionDown() {
        auto* gauge = form_->findChild<QProgressBar*>("ComProg");
        view_->SetGaugeMaximum("ComProg", 259200);
        view_->SetGaugePosition("ComProg", 1000);
        view_->SetGaugeMaximum("ComProg", 600);
        QCOMPARE(gauge->maximum(), 600);
        QCOMPARE(gauge->value(), 600);
    }

    void enabledAndVisibleReachWidgetsActionsAndTabs() {
        // isVisible needs shown ancestors, so the form is shown first.
        form_->show();
        view_->SetEnabled("StartBtn", true);
        // PanicBtn is an action, not a widget, so SetEnabled must reach actions too.
        view_->SetEnabled("PanicBtn", true);
        view_->SetVisible("ScreenProg", true);
        // Hiding Savelog1 checks that SetVisible works on an action.
        view_->SetVisible("Savelog1", false);
        QVERIFY(form_->findChild<QPushButton*>("StartBtn")->isEnabled());
        QVERIFY(form_->findChild<QAction*>("PanicBtn")->isEnabled());
        QVERIFY(form_->findChild<QWidget*>("ScreenProg")->isVisible());
        QVERIFY(!form_->findChild<QAction*>("Savelog1")->isVisible());

        // A tab page is shown or hidden as a tab of its page control.
        QTabWidget& pages = form_->Pages();
        QWidget* listTab = form_->findChild<QWidget*>("TabSource2");
        QWidget* thumbnailTab = form_->findChild<QWidget*>("TabSource");
        view_->SetVisible("TabSource2", true);
        view_->SetVisible("TabSource", false);
        QVERIFY(pages.isTabVisible(pages.indexOf(listTab)));
        QVERIFY(!pages.isTabVisible(pages.indexOf(thumbnailTab)));
        // Disabling a page disables its tab, which is checked with isTabEnabled on the outer page
        // control.
        view_->SetEnabled("TabCam", false);
        QVERIFY(!pages.isTabEnabled(pages.indexOf(form_->findChild<QWidget*>("TabCam"))));
    }

    // ShowPage selects the tab in the QTabWidget that directly holds the page. TabRecord lies in
    // PageControl2, so selecting it leaves the outer Pages on TabCam.
    void showPageSelectsTheTabInItsOwnPageControl() {
        view_->ShowPage("TabCam");
        QCOMPARE(form_->Pages().currentWidget()->objectName(), QStringLiteral("TabCam"));
        view_->ShowPage("TabRecord");
        auto* admin = form_->findChild<QTabWidget*>("PageControl2");
        QCOMPARE(admin->currentWidget()->objectName(), QStringLiteral("TabRecord"));
        QCOMPARE(form_->Pages().currentWidget()->objectName(), QStringLiteral("TabCam"));
    }

    void windowCaptionNamesTheConsole() {
        // Only the console form takes the caption; the viewer window keeps its own title.
        view_->SetWindowCaption("Tesselux - Gala");
        QCOMPARE(form_->windowTitle(), QStringLiteral("Tesselux - Gala"));
        QCOMPARE(viewer_->windowTitle(), QStringLiteral("Tesselux Viewer"));
    }

    // Detaching moves the mosaic view into the viewer window; the core keeps
    // addressing it and its children by name.
    void controlsAreFoundInTheViewerWindowToo() {
        QWidget* mosaic = form_->findChild<QWidget*>("MosaViewer");
        // addWidget reparents the mosaic view, so ComViewer becomes a descendant of the viewer and
        // is no longer on the form.
        viewer_->layout()->addWidget(mosaic);
        view_->SetVisible("ComViewer", true);
        view_->SetText("ComViewer", "Interlude");
        auto* commercials = viewer_->findChild<QLabel*>("ComViewer");
        QVERIFY(commercials != nullptr);
        // The viewer window is never shown, so isHidden, not isVisible, tells whether SetVisible
        // took effect.
        QVERIFY(!commercials->isHidden());
        QCOMPARE(commercials->text(), QStringLiteral("Interlude"));
    }

    void unknownControlsAreReportedAndIgnored() {
        // ignoreMessage needs the exact warning text. A missing message or an unexpected one fails
        // the test.
        QTest::ignoreMessage(QtWarningMsg, "Console control not found: NoSuchBtn");
        view_->SetText("NoSuchBtn", "x");
        QTest::ignoreMessage(QtWarningMsg, "Console control Label3 is no gauge");
        // A name that exists but belongs to the wrong kind of control is refused with its own
        // warning.
        view_->SetGaugePosition("Label3", 1);
        // Label3 still shows the caption it got from the form, so neither refused call touched it.
        QCOMPARE(form_->findChild<QLabel*>("Label3")->text(), QStringLiteral("Quality"));
    }

    // Every control the core's caption table names exists on the console.
    void theCoreReachesEveryCaptionedControl() {
        // Any warning that starts with "Console control" fails the test at once. Every name the
        // caption table sends must therefore be found, and be of the right kind.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^Console control")));
        // The viewer host adds its screen menu to the console; the bare form has none.
        auto* screens = new QMenu(form_.get());
        screens->setObjectName(QStringLiteral("ViewerScreen1"));
        InterfaceTexts texts = InterfaceTexts::BuiltInEnglish();
        ControlValues values;
        // Applies the built-in English texts and default control values through the view.
        ApplyInterfaceTexts(texts, *view_, values);
        // The checks sample four effects: a tab caption taken from text 10, a list's selected
        // item, a list's item count and a status panel's text.
        QCOMPARE(Caption(form_->findChild<QObject*>("TabView")),
                 QString::fromStdString(texts.Text(10)));
        QCOMPARE(form_->findChild<QComboBox*>("FlyBox")->currentText(), QStringLiteral("Random"));
        QCOMPARE(form_->findChild<QComboBox*>("DynamicBox")->count(), 64);
        QCOMPARE(form_->Status().Panel(4)->text(), QStringLiteral("Speed 0 fps"));
    }

    // The photo list's table: rows changed one at a time keep the others
    // untouched, and a row that names none is ignored.
    void tableRowsChangeOneAtATime() {
        auto* grid = form_->findChild<QTableWidget*>("StringGrid");
        QVERIFY(grid != nullptr);
        // The first row of the given table goes to the header, so table row 1 is grid row 0. The
        // last, empty row is part of the data.
        view_->SetTable("StringGrid",
                        {{" No.", " Image", " Freq.", " Booth"},
                         {"1", "a.jpg", "0", ""},
                         {"2", "b.jpg", "0", "x"},
                         {"3", "c.jpg", "0", ""},
                         {"", "", "", ""}},
                        {64, 316, 64, 64});
        // Flattens the grid into one string: cells are joined by commas, rows by spaces, and a
        // missing item counts as an empty cell.
        const auto rows = [grid] {
            QStringList names;
            for (int row = 0; row < grid->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < grid->columnCount(); ++column) {
                    const QTableWidgetItem* item = grid->item(row, column);
                    cells << (item != nullptr ? item->text() : QString());
                }
                names << cells.join(',');
            }
            return names.join(' ');
        };
        // Grid row 1 holds b.jpg. Its item pointer is kept to prove later that moving rows does
        // not recreate items that did not change.
        const QTableWidgetItem* untouched = grid->item(1, 1);

        // Inserting at table row 1 puts the new row first in the grid and pushes the others down.
        view_->InsertTableRow("StringGrid", 1, {"4", "guest.jpg", "0", "x"});
        QCOMPARE(rows(), QStringLiteral("4,guest.jpg,0,x 1,a.jpg,0, 2,b.jpg,0,x 3,c.jpg,0, ,,,"));
        // Moving row 1 to row 4 puts the guest row after c.jpg and ahead of the empty last row.
        // SetTableRow then changes only its frequency cell.
        view_->MoveTableRow("StringGrid", 1, 4);
        view_->SetTableRow("StringGrid", 4, {"4", "guest.jpg", "1", "x"});
        QCOMPARE(rows(), QStringLiteral("1,a.jpg,0, 2,b.jpg,0,x 3,c.jpg,0, 4,guest.jpg,1,x ,,,"));
        // Row 3 holds c.jpg at this point. Moving it to row 1 shifts a.jpg and b.jpg down by one.
        view_->MoveTableRow("StringGrid", 3, 1);
        QCOMPARE(rows(), QStringLiteral("3,c.jpg,0, 1,a.jpg,0, 2,b.jpg,0,x 4,guest.jpg,1,x ,,,"));
        // A row that did not change keeps its items (b.jpg, now row 3).
        QCOMPARE(grid->item(2, 1), untouched);

        // Out-of-range calls are ignored. Setting row 6 when there are five data rows, inserting
        // at 7 and moving the header row 0 all leave the five rows as they were.
        view_->SetTableRow("StringGrid", 6, {"x"});
        view_->InsertTableRow("StringGrid", 7, {"x"});
        view_->MoveTableRow("StringGrid", 0, 2);
        QCOMPARE(grid->rowCount(), 5);
        // Inserting at 6, one past the last data row, appends the row, so it lands at grid row 5.
        view_->InsertTableRow("StringGrid", 6, {"5", "last.jpg", "0", ""});
        QCOMPARE(grid->item(5, 1)->text(), QStringLiteral("last.jpg"));
    }

private:
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<TForm2> viewer_;
    std::unique_ptr<QtConsoleView> view_;
};

UI_TEST(QtConsoleViewTest);

}  // namespace tesselux::test

#include "QtConsoleViewTest.moc"
