// The console as the core and the operator meet it: every control the core
// addresses by name exists once, is of the right kind, starts as the settings
// table says, and every text fits its control.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "UiTests.h"
#include "config/settings/ControlValues.h"
#include "config/settings/IniFile.h"
#include "config/texts/ApplyInterfaceTexts.h"
#include "config/texts/InterfaceTexts.h"
#include "dynamics/console/ConsoleLabels.h"
#include "ui/console/QtConsoleView.h"
#include "ui/console/StatusPanels.h"
#include "ui/console/TForm1.h"
#include "ui/views/TForm2.h"

namespace tesselux::test {

namespace {

// Pairs one Qt class name with every object name that must be of that class; controlKinds_data
// turns each name into a row of its own, tagged with the name.
struct Kind {
    // Compared through QObject::inherits, so an object of a subclass still passes the row for its
    // base class.
    const char* className;
    std::vector<const char*> names;
};

// Built once, on the first call, as a function-local static. The order of the kinds and of their
// names is the order in which controlKinds runs its rows.
const std::vector<Kind>& ExpectedKinds() {
    static const std::vector<Kind> kinds = {
        {"QMenu", {"File1", "Projects1", "Admin1", "ools1", "Languages1", "ScaleMenu"}},
        {"QAction",
         {"Savemosaic1", "Savelog1", "ExportImageList1", "Button9", "Saveproject1", "Openproject1",
          "CBStay", "PanicBtn", "help1", "Onlinehelp1", "AboutTesselux1", "Webupdate1",
          "Contactinformation1"}},
        {"QTabWidget", {"PageControl3", "PageControl2"}},
        {"QGroupBox",
         {"PreviewGroup", "MSourceGroup", "VSourceGroup", "SourceGroup", "VideoGroup", "TransGroup",
          "CinemaGroup", "CamGroup", "ColourGroup", "ScenarioGroup", "FrameGroup", "ImageGroup",
          "FolderGroup", "SpecialGroup", "RecordBox", "AutoBox", "SizeGroup", "QualityGroup",
          "TestGroup"}},
        {"QPushButton",
         {"MosBtn", "ShowBtn", "StartBtn", "InitBtn", "RecordBtn", "SwitchBtn", "SwitchBtn2",
          "SelAllBtn1", "SelAllBtn2", "DeselAllBtn1", "DeselAllBtn2", "TestCinemaBtn",
          "ForceCinemaBtn", "ResetFilterBtn", "SceneBtn", "SetFolderBtn", "RefreshBtn",
          "ManualBtn"}},
        {"QCheckBox",
         {"CBBorder", "CBFull", "CBSlow", "CBMirror", "CBSnap", "CorrectBox", "CorrectBox2",
          "CBTrueRatio", "CBAutoConv", "CBMessage", "CBClear", "CBInvert", "CBForceGray",
          "BorderBox", "FullBox"}},
        {"QRadioButton",
         {"RBBooth", "RBInitial", "RBSource", "RBVideo", "RBCopy", "RBRecord", "RBDrawMosaic",
          "RBScrambleOriginal", "RBDrawOriginal"}},
        {"tesselux::ToggleSwitch", {"SWCopyBooth", "SWMute", "SWMute2", "SWVideo", "SWInterlace"}},
        {"QScrollBar",
         {"BlendBar",  "ShowBar",      "FlyBar",   "SleepBar",  "WaitBar",     "BoothBar",
          "PictBar",   "ComBar",       "Qbar",     "DistBar",   "RelaxBar",    "ColBar2",
          "BlendBar2", "StartSizeBar", "ShapeBar", "BrightBar", "ContrastBar", "SaturationBar",
          "RedBar",    "GreenBar",     "BlueBar"}},
        {"QSpinBox",
         {"CellSpin", "AmountSpin", "FreqBox", "FrameBox", "SnapEdit", "RefreshSpin", "Duration"}},
        {"QDoubleSpinBox",
         {"DuraEdit", "RateBox", "VidFadeIn", "VidFadeOut", "PictFadeIn", "PictFadeOut"}},
        {"QComboBox",
         {"EngineBox", "RebuildBox", "TransparentBox", "MaskBox", "FlyBox", "DynamicBox",
          "PictTransInBox", "PictTransOutBox", "VideoTransInBox", "VideoTransOutBox", "SceneBox1",
          "SceneBox2", "SceneBox3", "SceneBox4", "SceneBox5", "SceneBox6", "CamBox", "FormatBox",
          "CodecBox"}},
        {"QProgressBar",
         {"BlendProg", "ShowProg", "FlyProg", "SleepProg", "WaitProg", "BoothProg", "PictProg",
          "ComProg", "ProgGauge", "CineProg", "ScreenProg", "SnapBar"}},
        {"QListWidget",
         {"MultiSource", "MultiVideo", "MultiFrame", "MultiMask", "SourceBox", "VideoBox"}},
        {"QTreeView", {"ShellTreeView"}},
        {"QPlainTextEdit", {"LogBook"}},
        {"QTableWidget", {"StringGrid"}},
        {"QLineEdit", {"RecordName"}},
        {"QLabel",
         {"SourceImg", "ReplaceLbl",    "BackCol",     "FilterImg",     "CamView",   "Previewer",
          "PlayerBtn", "Hist32",        "Gray32",      "Recon32",       "ComViewer", "LibLbl",
          "GrayQLbl",  "BrightnessLbl", "ContrastLbl", "SaturationLbl", "RedLbl",    "GreenLbl",
          "BlueLbl",   "Label1",        "Label2",      "Label3",        "Label4",    "Label5",
          "Label6",    "Label7",        "Label9",      "Label10",       "Label11",   "Label12",
          "Label13",   "Label14",       "Label15",     "Label16",       "Label17",   "Label18",
          "Label20",   "Label21",       "Label22",     "Label23",       "Label24",   "Label25",
          "Label26",   "Label27",       "Label28",     "Label29",       "Label32",   "Label34",
          "Label35",   "Label36",       "Label37",     "Label38",       "Label39",   "Label40",
          "Label41",   "Label43",       "Label44",     "Label45",       "Label46",   "Label47",
          "Label48",   "Label49",       "Label50",     "Label53",       "Label54",   "Label55",
          "Label56",   "Label57",       "Label58"}},
        {"QWidget", {"ViewerPanel", "MosaViewer", "MosPanel"}},
    };
    return kinds;
}

// Settings the table holds that are no control of the console.
bool IsPlainValue(std::string_view name) {
    // These names sit in ConsoleControlTable but have no widget.
    // settingControlsStartAsTheCoreTableSays skips them before it looks for a widget, because its
    // null check would otherwise fail on each one.
    static const std::string_view kValues[] = {
        "SourceFolder",    "LibraryFolder", "BoothFolder",  "VideoFolder",   "CopyFolder",
        "RecordingFolder", "Language",      "Sources",      "Commercials",   "Skin",
        "Sourceview",      "UpdateAddress", "ConsoleScale", "GuestsAddress", "GuestsMaxMB"};
    // A linear search over the fifteen names; std::string_view compares contents, not pointers.
    return std::find(std::begin(kValues), std::end(kValues), name) != std::end(kValues);
}

// Formats a widget for a failure message as "objectName (ClassName)", for example "StartBtn
// (QPushButton)". The class comes from the meta-object, so it is the most derived class.
QString Describe(const QWidget& widget) {
    return QStringLiteral("%1 (%2)").arg(widget.objectName(),
                                         QLatin1String(widget.metaObject()->className()));
}

// Texts the widget cannot show in full, as failure messages.
QStringList ClippedTexts(QWidget& root) {
    // Every problem found is collected rather than reported on the first one, so one failing run
    // lists every clipped text.
    QStringList problems;
    const QWidget* window = root.window();
    // findChildren searches recursively, so every descendant of root is checked, but root itself
    // is not.
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        // Hidden widgets are skipped, so only the current tab and sub-page are judged. Names
        // starting with qt_ belong to Qt's own internal children.
        if (!widget->isVisible() || widget->objectName().startsWith(QLatin1String("qt_"))) {
            continue;
        }
        if (qobject_cast<QTabBar*>(widget->parentWidget()) != nullptr) {
            continue;  // the tab bar's own scroll buttons
        }
        // Each widget kind has its own measure of "too narrow"; any other kind is never reported
        // for width, only for its position below.
        bool shortOfRoom = false;
        if (auto* bar = qobject_cast<QTabBar*>(widget)) {
            // The tab bar's size hint covers all of its tabs, so a bar narrower than that would
            // need scroll buttons to reach the last tabs.
            shortOfRoom = bar->width() < bar->sizeHint().width();
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            // Empty labels and word-wrapped labels are exempt, because a wrapped label breaks its
            // text into lines instead of cutting it. A label 80 pixels wide with a size hint of 95
            // is reported.
            shortOfRoom = !label->text().isEmpty() && !label->wordWrap() &&
                          label->width() < label->sizeHint().width();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            shortOfRoom = button->width() < button->sizeHint().width();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            // Only the title's pixel width is measured, without the frame's margins, so a group
            // box is reported only when the title alone overflows it.
            shortOfRoom = group->width() < group->fontMetrics().horizontalAdvance(group->title());
        }
        if (shortOfRoom) {
            problems << QStringLiteral("%1 is too narrow").arg(Describe(*widget));
        }
        // Inside the scrolling client area a widget must lie within what
        // scrolls; elsewhere within the window.
        const QWidget* within = window;
        // The scroll area is looked up from the window for each widget. When it exists, its
        // widget() is dereferenced, so a ClientScroll with no content widget is not expected here.
        if (auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("ClientScroll"));
            scroll != nullptr && scroll->widget()->isAncestorOf(widget)) {
            within = scroll->widget();
        }
        // mapTo needs `within` to be an ancestor of the widget. The window always is, and the
        // scroll content is chosen only when isAncestorOf holds.
        const QRect onWindow(widget->mapTo(within, QPoint(0, 0)), widget->size());
        // For example, with `within` 1143 pixels wide, a widget at x = 1100 with a width of 60
        // ends at 1159 and is reported.
        if (!within->rect().contains(onWindow)) {
            problems << QStringLiteral("%1 lies outside its window").arg(Describe(*widget));
        }
    }
    // The client area scrolls down only: what is wider than the window is
    // cut at its right edge.
    if (auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("ClientScroll"));
        scroll != nullptr && root.isAncestorOf(scroll) &&
        scroll->widget()->width() > scroll->viewport()->width()) {
        // For example, content 1200 pixels wide in a viewport 1125 wide gives "the client area is
        // 75 pixels wider than the window".
        problems << QStringLiteral("the client area is %1 pixels wider than the window")
                        .arg(scroll->widget()->width() - scroll->viewport()->width());
    }
    // An empty list means every visible text fits and every widget lies in place.
    return problems;
}

// A shipped language, or the built-in English table for "English".
InterfaceTexts LanguageTexts(const QString& language) {
    // English uses the table compiled into the program, so no file is read for it.
    if (language == QLatin1String("English")) {
        return InterfaceTexts::BuiltInEnglish();
    }
    InterfaceTexts texts;
    // Every other language is read from languages/<name>.lan under TESSELUX_SOURCE_DIR, the source
    // tree given at build time, not from an installed copy.
    texts.FillFromLanguageFile(IniFile::Load(std::string(TESSELUX_SOURCE_DIR) + "/languages/" +
                                             language.toStdString() + ".lan"));
    return texts;
}

// The captions as the core puts them up, extra blanks included, with the
// widest values the labels can take.
void ShowTexts(TForm1& form, const QString& language = QStringLiteral("English")) {
    // QtConsoleView lets the core's functions reach the form's controls by their object names, as
    // they do at run time.
    QtConsoleView view{&form};
    InterfaceTexts texts = LanguageTexts(language);
    ControlValues values;
    // The captions come first. ComBar and WaitBar are then set before UpdateLabels, because
    // UpdateLabels builds the label texts from those values.
    ApplyInterfaceTexts(texts, view, values);
    values.SetNumber("ComBar", 14409);
    values.SetNumber("WaitBar", 359);
    UpdateLabels(values, texts, view);
    // Fixed sample values are appended so that these texts reach a width they can have while
    // running, instead of only their bare caption.
    view.SetText("Label28", texts.Text(131) + " 4608 x 3456");
    view.SetText("Label17", texts.Text(128) + " 16:9");
    view.SetText("ReplaceLbl", "Replaced 7500 of 7500");
    view.SetText("StartBtn", texts.Text(132));
    view.SetText("ShowBtn", texts.Text(136));
    view.SetText("RecordBtn", texts.Text(321));
    // Each pair is a label and the text key for its caption; ": -100" appends the value with a
    // sign and three digits to each one.
    for (const auto& [label, key] : {std::pair{"BrightnessLbl", 8},
                                     {"ContrastLbl", 22},
                                     {"SaturationLbl", 83},
                                     {"RedLbl", 80},
                                     {"GreenLbl", 29},
                                     {"BlueLbl", 6}}) {
        view.SetText(label, texts.Text(key) + ": -100");
    }
}

// Adds one row per shipped language, tagged with the language name. Both layout functions that
// test texts use these rows, so each runs once per language.
void AddLanguageRows() {
    QTest::addColumn<QString>("language");
    for (const char* language : {"English", "German", "French", "Dutch", "Spanish"}) {
        QTest::newRow(language) << QString::fromLatin1(language);
    }
}

}  // namespace

class ConsoleLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Qt calls init before each test function and before each of its data rows, and cleanup after
    // it. Each row therefore gets a fresh form, and changes such as hidden tabs or a reparented
    // panel never carry over.
    void init() { form_ = std::make_unique<TForm1>(); }
    void cleanup() { form_.reset(); }

    // One row per expected name, tagged with that name, holding the name and the class it must
    // inherit.
    void controlKinds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        for (const Kind& kind : ExpectedKinds()) {
            for (const char* name : kind.names) {
                QTest::newRow(name)
                    << QString::fromLatin1(name) << QString::fromLatin1(kind.className);
            }
        }
    }
    void controlKinds() {
        QFETCH(QString, name);
        QFETCH(QString, className);
        // The search is recursive and matches objects of any type. Comparing the count with 1
        // catches both a missing control and a duplicated name. When the comparison fails, the
        // function returns before front() is reached.
        const QList<QObject*> found = form_->findChildren<QObject*>(name);
        QCOMPARE(found.size(), 1);
        // On failure the message gives the class that was actually found.
        QVERIFY2(found.front()->inherits(className.toLatin1().constData()),
                 found.front()->metaObject()->className());
    }

    // Counts every named descendant of the form, widgets and actions alike, and fails once for
    // each name that occurs more than once.
    void noNameIsUsedTwice() {
        QMap<QString, int> counts;
        for (const QObject* object : form_->findChildren<QObject*>()) {
            const QString name = object->objectName();
            // Tab bars name their own scroll buttons.
            const bool internal = name.startsWith(QLatin1String("qt_")) ||
                                  qobject_cast<const QTabBar*>(object->parent()) != nullptr;
            // Unnamed objects are many and are not counted.
            if (!name.isEmpty() && !internal) {
                ++counts[name];
            }
        }
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            // The repeated name is the failure message.
            QVERIFY2(it.value() == 1, qPrintable(it.key()));
        }
    }

    // Each row holds a page's object name and the QTabWidget it must sit on, tagged with the page
    // name.
    void tabsSitOnTheirPageControls_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("pageControl");
        for (const char* page : {"TabView", "TabSource", "TabSource2", "TabCinema", "TabCam",
                                 "TabCol", "TabXtra", "TabAdmin", "TabFrame", "TabInvisible"}) {
            QTest::newRow(page) << page << "PageControl3";
        }
        for (const char* page : {"TabLog", "TabPict", "TabLoc", "TabGray", "TabRecord"}) {
            QTest::newRow(page) << page << "PageControl2";
        }
    }
    void tabsSitOnTheirPageControls() {
        QFETCH(QString, page);
        QFETCH(QString, pageControl);
        auto* tabs = form_->findChild<QTabWidget*>(pageControl);
        QVERIFY(tabs != nullptr);
        // indexOf gives -1 both for a page that sits on another tab widget and for a page that
        // findChild did not find, so both cases fail here.
        QVERIFY(tabs->indexOf(form_->findChild<QWidget*>(page)) >= 0);
    }

    // Checks the form's name, title and fixed size before it is shown, then its size once it is on
    // screen.
    void windowIsFixedAtItsClientSize() {
        QCOMPARE(form_->objectName(), QStringLiteral("TForm1"));
        QCOMPARE(form_->windowTitle(), QStringLiteral("Tesselux"));
        // Equal minimum and maximum sizes leave the operator no way to resize the window.
        QCOMPARE(form_->minimumSize(), QSize(1143, 714));
        QCOMPARE(form_->maximumSize(), QSize(1143, 714));
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        // Still equal after showing, including the case where the window has been made shorter to
        // fit the screen.
        QCOMPARE(form_->minimumSize(), form_->maximumSize());
        // Its designed size where the screen has room (100 % and 125 % on
        // 1920 x 1080), otherwise as high as the screen allows.
        const int room = form_->screen()->availableGeometry().height() - TForm1::kFrameAllowance;
        if (room >= 714) {
            QCOMPARE(form_->size(), QSize(1143, 714));
        } else {
            QCOMPARE(form_->height(), room);
        }
    }

    // At 100, 125 and 150 % on a 1920 x 1080 screen every tab fits: the
    // window and its status bar lie on the screen with room for a title
    // bar, and what does not fit scrolls into view.
    void everyTabFitsTheScreen() {
        // Showing the window and waiting for it to be exposed gives real geometry to measure.
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        const QRect area = form_->screen()->availableGeometry();
        // Pages() is the main tab widget. PageControl2 holds the sub-pages of TabAdmin.
        QTabWidget& pages = form_->Pages();
        auto* admin = form_->findChild<QTabWidget*>("PageControl2");
        auto* scroll = form_->findChild<QScrollArea*>("ClientScroll");
        QVERIFY(scroll != nullptr);
        for (int page = 0; page < pages.count(); ++page) {
            // Tabs that are hidden at the start, such as TabSource2 and TabInvisible, cannot be
            // reached by the operator and are not checked.
            if (!pages.isTabVisible(page)) {
                continue;
            }
            pages.setCurrentIndex(page);
            // Only TabAdmin is walked through each of its sub-pages. Every other page runs the
            // loop once, and setting sub-page 0 on PageControl2 then has no effect on what is
            // measured.
            const int subPages =
                pages.widget(page)->objectName() == QLatin1String("TabAdmin") ? admin->count() : 1;
            for (int sub = 0; sub < subPages; ++sub) {
                admin->setCurrentIndex(sub);
                // Lets the layout settle after switching pages, so the geometry measured below
                // belongs to the page now shown.
                QCoreApplication::processEvents();
                // Names the failing page, for example "TabAdmin/TabLog", in the failure messages.
                const QString name = pages.widget(page)->objectName() +
                                     (subPages > 1 ? "/" + admin->widget(sub)->objectName() : "");
                const QRect frame = form_->frameGeometry();
                QVERIFY2(area.contains(frame), qPrintable(name));
                // Four pixels of slack are allowed between the frame plus the title bar allowance
                // and the available height.
                QVERIFY2(frame.height() + TForm1::kFrameAllowance <= area.height() + 4,
                         qPrintable(name));
                QStatusBar* status = form_->statusBar();
                QVERIFY2(status->isVisible() &&
                             form_->rect().contains(QRect(status->pos(), status->size())),
                         qPrintable(name));
                // Every part of the page can be scrolled into view.
                QWidget* shown = pages.currentWidget();
                // The page must lie wholly within the scroll area's content, or part of it could
                // never be scrolled into view.
                QVERIFY2(scroll->widget()->rect().contains(
                             QRect(shown->mapTo(scroll->widget(), QPoint(0, 0)), shown->size())),
                         qPrintable(name));
                // Asks the scroll area to bring WaitBar into view and then requires that some part
                // of it is actually visible.
                scroll->ensureWidgetVisible(form_->findChild<QWidget*>("WaitBar"));
                QVERIFY(
                    form_->findChild<QWidget*>("WaitBar")->visibleRegion().boundingRect().height() >
                    0);
            }
        }
    }

    // Runs on a form that is not yet shown, except for the checks that need visibility.
    void startsInItsDesignState() {
        // A name that findChild does not find would dereference null here; controlKinds is where
        // missing controls are reported.
        const auto enabled = [&](const char* name) {
            return form_->findChild<QWidget*>(name)->isEnabled();
        };
        QVERIFY(!enabled("StartBtn"));
        QVERIFY(!enabled("RecordBtn"));
        QVERIFY(!enabled("TestCinemaBtn"));
        QVERIFY(!enabled("ForceCinemaBtn"));
        QVERIFY(enabled("InitBtn"));
        QVERIFY(!form_->findChild<QAction*>("PanicBtn")->isEnabled());
        QVERIFY(form_->findChild<QAction*>("CBStay")->isCheckable());

        QTabWidget& pages = form_->Pages();
        // The form opens on TabView; TabSource2 and TabInvisible begin with their tabs hidden.
        QCOMPARE(pages.currentWidget()->objectName(), QStringLiteral("TabView"));
        QVERIFY(!pages.isTabVisible(pages.indexOf(form_->findChild<QWidget*>("TabSource2"))));
        QVERIFY(!pages.isTabVisible(pages.indexOf(form_->findChild<QWidget*>("TabInvisible"))));
        QVERIFY(pages.isTabVisible(pages.indexOf(form_->findChild<QWidget*>("TabSource"))));

        // isHidden reports widgets that were hidden explicitly. isVisible, used for MosaViewer, is
        // true only once the window itself is shown.
        form_->show();
        for (const char* hidden : {"MosPanel", "ProgGauge", "ScreenProg", "SnapBar", "ComViewer",
                                   "PlayerBtn", "TestGroup"}) {
            QVERIFY2(form_->findChild<QWidget*>(hidden)->isHidden(), hidden);
        }
        QVERIFY(form_->findChild<QWidget*>("MosaViewer")->isVisible());

        // The exact widths of status panels 0 to 4, in order.
        const int widths[] = {70, 200, 140, 400, 120};
        for (int panel = 0; panel < 5; ++panel) {
            // Only panel 3 is right-aligned; every other panel is centred.
            QCOMPARE(form_->Status().Panel(panel)->width(), widths[panel]);
            // Panel 3 puts the photos waiting at its right end, beside the gauge.
            QCOMPARE(form_->Status().Panel(panel)->alignment(),
                     panel == 3 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
        }
        // Panel 5 has only a lower bound on its width.
        QVERIFY(form_->Status().Panel(5)->width() >= 120);
    }

    void thumbnailViewsTickTheirPictures() {
        for (const char* name : {"MultiSource", "MultiVideo", "MultiFrame"}) {
            auto* list = form_->findChild<QListWidget*>(name);
            QCOMPARE(list->viewMode(), QListView::IconMode);
            // "checkable" is a dynamic property. A property that was never set reads as false, so
            // a list view without it fails with its name as the message.
            QVERIFY2(list->property("checkable").toBool(), name);
        }
        QCOMPARE(form_->findChild<QListWidget*>("MultiSource")->iconSize(), QSize(160, 120));
        QCOMPARE(form_->findChild<QTableWidget*>("StringGrid")->columnCount(), 4);
        QCOMPARE(form_->findChild<QPlainTextEdit*>("LogBook")->verticalScrollBarPolicy(),
                 Qt::ScrollBarAlwaysOn);
    }

    // The widgets start where the core's table of setting controls says, so
    // the first paint agrees with the values the core reads.
    void settingControlsStartAsTheCoreTableSays() {
        // Walks every entry of the core's table and checks that the matching widget exists and
        // starts at the table's value.
        for (const ControlDefinition& definition : ConsoleControlTable()) {
            // The name is built from data() and size(), since a std::string_view need not end in a
            // null character.
            const QString name =
                QString::fromLatin1(definition.name.data(), definition.name.size());
            if (IsPlainValue(definition.name)) {
                continue;
            }
            QObject* control = form_->findChild<QObject*>(name);
            QVERIFY2(control != nullptr, qPrintable(name));
            switch (definition.kind) {
                case ControlKind::Flag: {
                    auto* button = qobject_cast<QAbstractButton*>(control);
                    QVERIFY2(button != nullptr, qPrintable(name));
                    // A nonzero initial value means the button must start checked, and zero means
                    // it must start unchecked.
                    QVERIFY2(button->isChecked() == (definition.initial != 0), qPrintable(name));
                    break;
                }
                case ControlKind::Integer:
                    // Scroll bars are tried first and spin boxes second. The minimum, maximum and
                    // value are compared as one list, so a failure shows all three at once. The
                    // table's values are cast to int.
                    if (auto* bar = qobject_cast<QAbstractSlider*>(control)) {
                        QCOMPARE(QList<int>({bar->minimum(), bar->maximum(), bar->value()}),
                                 QList<int>({int(definition.minimum), int(definition.maximum),
                                             int(definition.initial)}));
                    } else {
                        auto* spin = qobject_cast<QSpinBox*>(control);
                        QVERIFY2(spin != nullptr, qPrintable(name));
                        QCOMPARE(QList<int>({spin->minimum(), spin->maximum(), spin->value()}),
                                 QList<int>({int(definition.minimum), int(definition.maximum),
                                             int(definition.initial)}));
                    }
                    break;
                case ControlKind::Real: {
                    auto* spin = qobject_cast<QDoubleSpinBox*>(control);
                    QVERIFY2(spin != nullptr, qPrintable(name));
                    QCOMPARE(QList<double>({spin->minimum(), spin->maximum(), spin->value()}),
                             QList<double>(
                                 {definition.minimum, definition.maximum, definition.initial}));
                    break;
                }
                case ControlKind::ListPosition: {
                    auto* combo = qobject_cast<QComboBox*>(control);
                    QVERIFY2(combo != nullptr, qPrintable(name));
                    // The compressor list is filled by the core; a position
                    // past its entries selects none.
                    if (definition.initial < combo->count()) {
                        QCOMPARE(combo->currentIndex(), int(definition.initial));
                    }
                    break;
                }
                // Texts and colours only need to be widgets; their starting values are not checked
                // here.
                case ControlKind::Text:
                case ControlKind::Colour:
                    QVERIFY2(control->isWidgetType(), qPrintable(name));
                    break;
            }
        }
    }

    // One row for each language from AddLanguageRows.
    void everyTextFitsOnEveryPage_data() { AddLanguageRows(); }
    void everyTextFitsOnEveryPage() {
        QFETCH(QString, language);
        ShowTexts(*form_, language);
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QTabWidget& pages = form_->Pages();
        auto* admin = form_->findChild<QTabWidget*>("PageControl2");
        // The indices of the two source tabs, which are switched for each page below.
        const int thumbnails = pages.indexOf(form_->findChild<QWidget*>("TabSource"));
        const int list = pages.indexOf(form_->findChild<QWidget*>("TabSource2"));
        QStringList problems;
        for (int page = 0; page < pages.count(); ++page) {
            const QString name = pages.widget(page)->objectName();
            // TabInvisible is never shown to the operator, so it is not measured.
            if (name == QLatin1String("TabInvisible")) {
                continue;
            }
            // The two source views take turns, as the operator switches them.
            pages.setTabVisible(thumbnails, page != list);
            pages.setTabVisible(list, page == list);
            pages.setCurrentIndex(page);
            const int subPages = name == QLatin1String("TabAdmin") ? admin->count() : 1;
            for (int sub = 0; sub < subPages; ++sub) {
                admin->setCurrentIndex(sub);
                QCoreApplication::processEvents();
                // Each problem is prefixed with its page name, so one message can cover several
                // pages.
                for (const QString& problem : ClippedTexts(*form_)) {
                    problems << name + ": " + problem;
                }
            }
        }
        // The problems are joined into a single failure message, so one run lists everything that
        // is clipped across all pages.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1String("; "))));
    }

    void mosaicSettingsFitTheirWindow_data() { AddLanguageRows(); }
    void mosaicSettingsFitTheirWindow() {
        QFETCH(QString, language);
        ShowTexts(*form_, language);
        // As "Show Controls" does: the panel moves into a window of its own.
        QWidget host;
        // After setParent the host owns the panel, so the panel is destroyed together with the
        // host at the end of this function, before cleanup resets the form.
        QWidget& panel = form_->MosaicSettings();
        panel.setParent(&host);
        // The panel gets a 3 pixel margin on each side: a 400 x 300 panel gets a 406 x 306 host.
        panel.move(3, 3);
        host.resize(panel.size() + QSize(6, 6));
        // A widget given a new parent is hidden by Qt until it is shown again.
        panel.show();
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The host has no ClientScroll, so only widths and positions within the host are checked.
        const QStringList problems = ClippedTexts(host);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1String("; "))));
    }

    // Pictures carry as many pixels as the screen's scale factor gives them
    // (the layout runs again at 125 % and 150 %), at their 100 % size.
    void picturesHaveTheScreensPixels() {
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        // The device pixel ratio of the screen the form is shown on; StyledFormChangeScale gives
        // the pixel sizes the pictures must have at that ratio.
        const qreal ratio = form_->devicePixelRatioF();
        const IconListSizes sizes = StyledFormChangeScale(static_cast<double>(ratio));
        const QPixmap player = form_->findChild<QLabel*>("PlayerBtn")->pixmap();
        QCOMPARE(player.size(), QSize(sizes.playerWidth, sizes.playerHeight));
        // The device-independent size is the pixel size divided by the pixmap's own ratio. It
        // stays 111 x 32 only if the pixmap carries the screen's ratio.
        QCOMPARE(player.deviceIndependentSize().toSize(), QSize(111, 32));
        const QIcon start = form_->findChild<QAbstractButton*>("StartBtn")->icon();
        // The icon is requested at its 40 x 40 logical size with the screen's ratio, and the size
        // of the returned pixmap is in device pixels.
        QCOMPARE(start.pixmap(QSize(40, 40), ratio).size(), QSize(sizes.large, sizes.large));
    }

    void viewerWindowIsAHiddenCloseOnlyWindowOnTop() {
        // Built on its own and never shown, which is why it must still be hidden.
        TForm2 viewer;
        QCOMPARE(viewer.objectName(), QStringLiteral("TForm2"));
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Tesselux Viewer"));
        QCOMPARE(viewer.size(), QSize(784, 562));
        QVERIFY(viewer.isHidden());
        const Qt::WindowFlags flags = viewer.windowFlags();
        // A top-level window with only a close button, kept above other windows.
        QVERIFY(flags.testFlag(Qt::Window));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    }

private:
    // Created in init and destroyed in cleanup, once for each test function and data row.
    std::unique_ptr<TForm1> form_;
};

UI_TEST(ConsoleLayoutTest);

}  // namespace tesselux::test

#include "ConsoleLayoutTest.moc"
