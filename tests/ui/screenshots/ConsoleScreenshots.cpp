// Writes pictures of the console, one per tab, for judging its look:
//   tesselux_ui_screenshots [folder [language]]
// The console shows the built-in English texts (or a shipped language file's),
// the labels the core computes from the default settings, and some sample
// content in its lists. Run it under a real X server with QT_SCALE_FACTOR to
// see the console at another scale.
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>

#include "ScreenshotSupport.h"
#include "config/settings/ControlValues.h"
#include "config/settings/IniFile.h"
#include "config/texts/ApplyInterfaceTexts.h"
#include "config/texts/InterfaceTexts.h"
#include "dynamics/console/ConsoleLabels.h"
#include "ui/console/QtConsoleView.h"
#include "ui/console/StatusPanels.h"
#include "ui/console/TForm1.h"
#include "ui/views/TForm2.h"
#include "ui/widgets/InformationPopup.h"

namespace {

using tesselux::TForm1;

// Paints a made-up picture whose colours come from the seed: the gradient runs from hue (seed*47)
// mod 360 to that hue plus 80, so seed 3 goes from hue 141 to 221. The gradient covers the whole
// pixmap before the translucent circle is drawn at a third of the width, with a radius of a
// quarter of the height.
QPixmap SamplePicture(QSize size, int seed) {
    QPixmap pixmap(size);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv((seed * 47) % 360, 120, 230));
    gradient.setColorAt(1, QColor::fromHsv((seed * 47 + 80) % 360, 160, 120));
    QPainter painter(&pixmap);
    painter.fillRect(pixmap.rect(), gradient);
    painter.setPen(QColor(255, 255, 255, 160));
    painter.setBrush(QColor(255, 255, 255, 60));
    painter.drawEllipse(QPoint(size.width() / 3, size.height() / 2), size.height() / 4,
                        size.height() / 4);
    return pixmap;
}

// Each item's picture uses the seed i + count, so the four frames (count 4) get seeds 4 to 7 and
// the six masks get seeds 6 to 11, and labels count from 1. Items get a check box only when the
// list's "checkable" property is set; then every fourth item (i = 3, 7, ...) is left unchecked.
void FillThumbnails(TForm1& form, const char* name, const QString& pattern, int count, QSize size) {
    auto* list = form.findChild<QListWidget*>(name);
    const bool checkable = list->property("checkable").toBool();
    for (int i = 0; i < count; ++i) {
        auto* item =
            new QListWidgetItem(QIcon(SamplePicture(size, i + count)), pattern.arg(i + 1), list);
        if (checkable) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(i % 4 == 3 ? Qt::Unchecked : Qt::Checked);
        }
    }
}

// The same check pattern as the thumbnails, with text only and a check box on every item.
void FillCheckList(TForm1& form, const char* name, const QString& pattern, int count) {
    auto* list = form.findChild<QListWidget*>(name);
    for (int i = 0; i < count; ++i) {
        auto* item = new QListWidgetItem(pattern.arg(i + 1), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(i % 4 == 3 ? Qt::Unchecked : Qt::Checked);
    }
}

// Gives the console's lists, pictures and combo boxes content, so that they are not empty in the
// pictures; the widgets are looked up by their object names.
void FillSamples(TForm1& form) {
    FillThumbnails(form, "MultiSource", QStringLiteral("Source_%1.jpg"), 7, QSize(160, 120));
    FillThumbnails(form, "MultiVideo", QStringLiteral("Sponsor_%1.jpg"), 5, QSize(160, 120));
    FillThumbnails(form, "MultiFrame", QStringLiteral("Frame_%1.png"), 4, QSize(96, 96));
    FillThumbnails(form, "MultiMask", QStringLiteral("Mask %1"), 6, QSize(64, 48));
    FillCheckList(form, "SourceBox", QStringLiteral("Source_%1.jpg"), 7);
    FillCheckList(form, "VideoBox", QStringLiteral("Sponsor_%1.jpg"), 5);
    form.findChild<QLabel*>("SourceImg")->setPixmap(SamplePicture(QSize(236, 160), 3));
    form.findChild<QLabel*>("FilterImg")->setPixmap(SamplePicture(QSize(233, 148), 5));
    form.findChild<QLabel*>("Previewer")->setPixmap(SamplePicture(QSize(288, 216), 6));
    form.findChild<QComboBox*>("CamBox")->addItem(QStringLiteral("USB Video Camera"));
    form.findChild<QComboBox*>("FormatBox")->addItem(QStringLiteral("MJPG 1280x720"));

    // Fixed log lines, so the log page looks the same on every run.
    auto* log = form.findChild<QPlainTextEdit*>("LogBook");
    const QStringList lines = {"Date: 14 Mar 2025",
                               " 19:02:11 - Application started",
                               " 19:02:11 - Source pictures found 7",
                               " 19:02:11 - Video files found 5",
                               " 19:02:11 - Source picture: Source_3.jpg",
                               " 19:02:12 - Number of files in Booth folder: 0",
                               " 19:02:12 - Number of files in Library folder: 1260",
                               " 19:04:40 - New photo IMG_0412.jpg"};
    for (const QString& line : lines) {
        log->appendPlainText(line);
    }

    // The row count is set before the cells are filled. Each row holds its number, a file name
    // stepping by 7 (row 11 gives IMG_477.jpg), row mod 3, and an "x" in the first two rows only.
    auto* grid = form.findChild<QTableWidget*>("StringGrid");
    grid->setRowCount(12);
    for (int row = 0; row < 12; ++row) {
        const QStringList cells = {QString::number(row + 1),
                                   QStringLiteral("IMG_%1.jpg").arg(400 + row * 7),
                                   QString::number(row % 3), row < 2 ? "x" : ""};
        for (int col = 0; col < 4; ++col) {
            grid->setItem(row, col, new QTableWidgetItem(cells[col]));
        }
    }
    form.findChild<QLabel*>("ReplaceLbl")->setText(QStringLiteral("Replaced 212 of 1200"));
}

// Prefixes "console-" to every picture name, so the colour page is written as console-TabCol.
bool Save(QWidget& widget, const QDir& folder, const QString& name) {
    return tesselux::screenshots::Save(widget.grab().toImage(), folder,
                                       QStringLiteral("console-%1").arg(name));
}

}  // namespace

int main(int argc, char** argv) {
    // Draws off screen unless the caller picked a platform, such as a real X server for scaled
    // pictures.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    tesselux::screenshots::PrepareApplication(app);

    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1])
                               : QStringLiteral(TESSELUX_SCREENSHOT_DIR));
    if (!folder.mkpath(QStringLiteral("."))) {
        return 1;
    }

    TForm1 form;
    tesselux::TForm2 viewer;
    tesselux::QtConsoleView view{&form, &viewer};
    const std::string language = argc > 2 ? argv[2] : "English";
    tesselux::InterfaceTexts texts = tesselux::InterfaceTexts::BuiltInEnglish();
    // Other languages start from empty texts and are filled only from the language file named
    // after the second argument in the source tree's languages folder.
    if (language != "English") {
        texts = tesselux::InterfaceTexts();
        texts.FillFromLanguageFile(tesselux::IniFile::Load(std::string(TESSELUX_SOURCE_DIR) +
                                                           "/languages/" + language + ".lan"));
    }
    tesselux::ControlValues values;
    // The texts go onto the controls first; then the labels computed from the default values are
    // written over them.
    tesselux::ApplyInterfaceTexts(texts, view, values);
    tesselux::UpdateLabels(values, texts, view);
    // Each colour label is shown with its text and the sample value "-100".
    for (const auto& [label, key] : {std::pair{"BrightnessLbl", 8},
                                     {"ContrastLbl", 22},
                                     {"SaturationLbl", 83},
                                     {"RedLbl", 80},
                                     {"GreenLbl", 29},
                                     {"BlueLbl", 6}}) {
        view.SetText(label, texts.Text(key) + ": -100");
    }
    new tesselux::GroupInformation(form, texts, 1.0);  // owned by the form
    // The current date and time in the system locale, so this status field differs from run to
    // run.
    const QString date =
        QLocale().toString(QDateTime::currentDateTime(), QStringLiteral("d MMMM yyyy  hh:mm"));
    view.SetStatusText(0, "38 MB");
    view.SetStatusText(5, date.toStdString());
    // The status bar is laid out for the form's client width and this date text.
    tesselux::ApplyStatusBarLayout(
        tesselux::LayoutStatusBar(TForm1::kClientWidth, date.toStdString()), view);
    FillSamples(form);
    form.show();

    bool ok = true;
    QTabWidget& pages = form.Pages();
    auto* admin = form.findChild<QTabWidget*>(QStringLiteral("PageControl2"));
    const int thumbnails = pages.indexOf(form.findChild<QWidget*>("TabSource"));
    const int list = pages.indexOf(form.findChild<QWidget*>("TabSource2"));
    // Every tab except TabInvisible gets a picture.
    for (int index = 0; index < pages.count(); ++index) {
        if (pages.widget(index)->objectName() == QLatin1String("TabInvisible")) {
            continue;
        }
        // The two source views take turns, as the operator switches them.
        pages.setTabVisible(thumbnails, index != list);
        // The list view is visible only while it is the page being taken, so exactly one of the
        // two source tabs is visible at a time.
        pages.setTabVisible(list, index == list);
        pages.setCurrentIndex(index);
        const QString name = pages.currentWidget()->objectName();
        if (name == QLatin1String("TabAdmin")) {
            // Each admin sub-page is saved as TabAdmin-<sub-page name>.
            for (int sub = 0; sub < admin->count(); ++sub) {
                admin->setCurrentIndex(sub);
                // Lets the new page lay out and paint before it is grabbed.
                app.processEvents();
                ok = Save(form, folder, name + "-" + admin->currentWidget()->objectName()) && ok;
            }
        } else {
            if (name == QLatin1String("TabCol")) {
                // How a bar looks when the keyboard is on it.
                QApplication::setActiveWindow(&form);
                form.findChild<QWidget*>(QStringLiteral("BrightBar"))->setFocus();
            }
            app.processEvents();
            ok = Save(form, folder, name) && ok;
        }
    }

    // "Show Controls": the settings panel in a window of its own.
    QWidget host;
    // The title is copied before the panel is moved into the host window.
    host.setWindowTitle(form.MosaicSettings().windowTitle());
    QWidget& panel = form.MosaicSettings();
    // After setParent the panel is hidden, which is why it is shown again below.
    panel.setParent(&host);
    panel.move(3, 3);
    // Leaves a 3-pixel margin around the panel on every side.
    host.setFixedSize(panel.size() + QSize(6, 6));
    panel.show();
    host.show();
    app.processEvents();
    ok = Save(host, folder, QStringLiteral("MosPanel")) && ok;
    // Save is called before ok is checked in each step, so a failed picture does not stop the
    // rest; the exit code is 1 if any picture failed.
    return ok ? 0 : 1;
}
