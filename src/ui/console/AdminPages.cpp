// The "Admin" tab: log, photo list, folder locations, grayscale analysis and
// recordings, on a page control of their own.
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>

#include "ui/console/ConsoleLists.h"
#include "ui/console/ConsolePages.h"
#include "ui/guests/GuestsTab.h"
#include "ui/widgets/ControlKit.h"
#include "ui/widgets/ToggleSwitch.h"

namespace tesselux::pages {

namespace {

// Creates an empty page parented to the tab widget and gives it an object name so it can be found
// by lookup. It is appended as the last tab, and the caller fills it.
QWidget* AddPage(QTabWidget& tabs, const char* name, const QString& caption) {
    auto* page = new QWidget(&tabs);
    page->setObjectName(QString::fromLatin1(name));
    tabs.addTab(page, caption);
    return page;
}

void BuildLog(QWidget& page) {
    auto* column = kit::Column(&page, 8);
    auto* log = new QPlainTextEdit(&page);
    // Other code finds this editor by its object name, so renaming it breaks that lookup.
    log->setObjectName("LogBook");
    // The log shows the core's record of the run (its newest lines); "Save
    // log" writes the whole record, so the operator reads it but does not
    // edit it.
    log->setReadOnly(true);
    // The scroll bar is always shown and lines do not wrap, so long lines scroll sideways instead
    // of reflowing.
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log->setLineWrapMode(QPlainTextEdit::NoWrap);
    log->setProperty("monospace", true);
    column->addWidget(log);
}

void BuildPhotoList(QWidget& page) {
    auto* column = kit::Column(&page, 8);
    auto* group = kit::Group(&page, "ImageGroup", "List of placed images");
    column->addWidget(group);
    auto* inner = kit::Column(group, 10);

    // The table is created with four columns, matching the four header labels and the four widths
    // below.
    auto* grid = new QTableWidget(1, 4, group);
    grid->setObjectName("StringGrid");
    grid->setHorizontalHeaderLabels({" No.", " Image", " Freq.", " Booth"});
    // These are pixel widths, one per column in the order of the labels.
    static const int kWidths[] = {64, 316, 64, 64};
    for (int col = 0; col < 4; ++col) {
        grid->setColumnWidth(col, kWidths[col]);
    }
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The last section stretches to fill whatever width the view has left.
    grid->horizontalHeader()->setStretchLastSection(true);
    // The rows are counted 1, 2, 3 ... down the side, whatever the entries'
    // own numbers ("No.": a booth photo keeps the count it arrived with).
    grid->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Each row is 24 pixels tall by default.
    grid->verticalHeader()->setDefaultSectionSize(24);
    // The list can only be read and selected, a whole row at a time.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setAlternatingRowColors(true);
    // Dropping the one row it was created with leaves the list empty until entries are added.
    grid->setRowCount(0);
    inner->addWidget(grid);
    // The booth photos not yet shown, as the status bar shows them too.
    auto* queue = new QLabel(group);
    queue->setObjectName("QueueLbl");
    inner->addWidget(queue);
}

void BuildLocations(QWidget& page) {
    auto* column = kit::Column(&page, 8);
    auto* group = kit::Group(&page, "FolderGroup", "");
    column->addWidget(group);
    auto* row = kit::Row(group, 12);
    row->setSpacing(16);

    // A layout made without a parent is adopted when it is added to row further down, so it needs
    // no owner here.
    auto* choices = kit::Column(nullptr, 0);
    struct Folder {
        const char* name;
        const char* caption;
    };
    // Six folder choices. Each radio's object name identifies which folder is selected.
    static const Folder kFolders[] = {{"RBBooth", "Booth"},   {"RBInitial", "Library"},
                                      {"RBSource", "Source"}, {"RBVideo", "Commercials"},
                                      {"RBCopy", "Copy"},     {"RBRecord", "Recording"}};
    for (const Folder& folder : kFolders) {
        // The booth folder is shown first.
        choices->addWidget(kit::Radio(group, folder.name, folder.caption,
                                      QLatin1String(folder.name) == QLatin1String("RBBooth")));
    }
    choices->addSpacing(12);
    choices->addWidget(kit::Button(group, "SetFolderBtn", "Select current folder"));
    choices->addWidget(kit::Button(group, "ExplorerBtn", "Open in file manager"));
    choices->addStretch(1);

    // How booth photos reach the library: a copy on the side, and how often
    // the library is measured again.
    auto* copy = kit::Row(nullptr, 0);
    copy->addWidget(kit::Switch(group, "SWCopyBooth", false));
    copy->addWidget(kit::Label(group, "Label50", "Save a copy of booth image"));
    copy->addStretch(1);
    choices->addLayout(copy);
    auto* refresh = kit::Row(nullptr, 0);
    refresh->addWidget(kit::Label(group, "Label27", "Library refresh rate"));
    refresh->addStretch(1);
    refresh->addWidget(kit::Spin(group, "RefreshSpin", 25, 100, 50));
    choices->addLayout(refresh);
    row->addLayout(choices);

    auto* tree = kit::Column(nullptr, 0);
    // The path can only be shown, not typed in; the folder is chosen in the tree.
    auto* path = new QLineEdit(group);
    path->setObjectName("FolderEdit");
    path->setReadOnly(true);
    tree->addWidget(path);

    auto* view = new QTreeView(group);
    view->setObjectName("ShellTreeView");
    // The model is parented to the view, so it is deleted together with the view.
    auto* model = new QFileSystemModel(view);
    // Only directories and drives are listed, without "." and "..", so the tree shows folders and
    // no files.
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // An empty root path starts the model at the top level, where the drives are listed.
    model->setRootPath(QString());
    view->setModel(model);
    // Only the folder names matter here.
    for (int col = 1; col < model->columnCount(); ++col) {
        view->hideColumn(col);
    }
    view->setHeaderHidden(true);
    view->setAnimated(false);
    tree->addWidget(view, 1);
    // A stretch of 1 gives the tree all the extra width beside the choices column.
    row->addLayout(tree, 1);

    // Who to call about this installation: Tools > "Contact information"
    // shows it.
    auto* contact = kit::Group(&page, "ContactGroup", "Contact information");
    column->addWidget(contact);
    auto* contactRow = kit::Row(contact, 12);
    contactRow->addWidget(kit::Label(contact, "ContactLbl", ""));
    auto* details = new QLineEdit(contact);
    details->setObjectName("ContactInfo");
    contactRow->addWidget(details, 1);
}

void BuildGrayscale(QWidget& page) {
    auto* column = kit::Column(&page, 8);
    auto* group = kit::Group(&page, "SpecialGroup", "Grayscale settings");
    column->addWidget(group);
    // The stretch under the group keeps it at the top of the page.
    column->addStretch(1);
    auto* grid = kit::Grid(group);
    grid->setHorizontalSpacing(20);

    // All three pictures share this light face colour.
    const QColor face(0xee, 0xf4, 0xfa);
    grid->addWidget(kit::Picture(group, "Hist32", QSize(400, 200), face), 0, 0);
    grid->addWidget(kit::Label(group, "LibLbl", "Library files"), 1, 0);
    grid->addWidget(kit::Picture(group, "Gray32", QSize(400, 20), face), 2, 0);
    // The reconstruction spans rows 0 and 1 of column 1 and is top-aligned, beside the histogram
    // and the "Library files" label.
    grid->addWidget(kit::Picture(group, "Recon32", QSize(300, 225), face), 0, 1, 2, 1,
                    Qt::AlignTop);
    grid->addWidget(kit::Label(group, "GrayQLbl", "Gray quality"), 2, 1);

    auto* options = kit::Row(nullptr, 0);
    options->setContentsMargins(0, 6, 0, 0);
    options->addWidget(kit::Check(group, "CBTrueRatio", "Show true ratio of source and library"));
    options->addStretch(1);
    options->addWidget(kit::Button(group, "RefreshBtn", "Refresh"));
    // The options row spans both picture columns in row 3.
    grid->addLayout(options, 3, 0, 1, 2);
    // The empty column 2 takes all spare width, so the two picture columns keep their size on the
    // left.
    grid->setColumnStretch(2, 1);
}

void BuildRecordings(QWidget& page) {
    auto* row = kit::Row(&page, 8);

    auto* details = kit::Group(&page, "RecordBox", "Recording details");
    auto* grid = kit::Grid(details);
    grid->addWidget(kit::Label(details, "Label55", "Available codecs in system"), 0, 0);
    auto* codecs = kit::Combo(details, "CodecBox", lists::Codecs(), 0);
    codecs->setMinimumWidth(220);
    // Encoder descriptions can be long; the list opens wide enough anyway.
    codecs->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    codecs->setMinimumContentsLength(28);
    grid->addWidget(codecs, 0, 1);
    grid->addWidget(kit::Label(details, "Label56", "Recording file name"), 1, 0);
    // A file name is filled in by default.
    auto* name = new QLineEdit("Recording.avi", details);
    name->setObjectName("RecordName");
    grid->addWidget(name, 1, 1);
    grid->addWidget(kit::Label(details, "Label57", "Framerate"), 2, 0);
    grid->addWidget(kit::RealSpin(details, "RateBox", 10, 50, 24, 1, 2), 2, 1, Qt::AlignLeft);
    grid->addWidget(kit::Label(details, "Label58", "Duration"), 3, 0);
    grid->addWidget(kit::Spin(details, "Duration", 0, 600, 0), 3, 1, Qt::AlignLeft);
    // The stretch in row 4 pushes the filled rows to the top of the group.
    grid->setRowStretch(4, 1);
    // Stretch factors of 3 and 2 split the spare width 3:2 between the two groups.
    row->addWidget(details, 3, Qt::AlignTop);

    auto* conversion = kit::Group(&page, "AutoBox", "Movie conversion to X.264");
    auto* column = kit::Column(conversion, 12);
    column->addWidget(kit::Check(conversion, "CBAutoConv", "Auto-convert using 'ffmpeg'"));
    column->addWidget(kit::Check(conversion, "CBMessage", "Show message when completed"));
    column->addSpacing(8);
    column->addWidget(kit::Button(conversion, "ManualBtn", "Manual Conversion"), 0, Qt::AlignLeft);
    column->addStretch(1);
    row->addWidget(conversion, 2, Qt::AlignTop);
}

}  // namespace

// The order of these calls sets the tab order, from Logbook first to Guests last. Each builder
// fills the page it is handed.
void BuildAdmin(QWidget& page) {
    auto* column = kit::Column(&page, 8);
    auto* tabs = new QTabWidget(&page);
    tabs->setObjectName("PageControl2");
    column->addWidget(tabs);
    BuildLog(*AddPage(*tabs, "TabLog", "Logbook"));
    BuildPhotoList(*AddPage(*tabs, "TabPict", "Images"));
    BuildLocations(*AddPage(*tabs, "TabLoc", "Locations"));
    BuildGrayscale(*AddPage(*tabs, "TabGray", "Grayscale"));
    BuildRecordings(*AddPage(*tabs, "TabRecord", "Recordings"));
    BuildGuests(*AddPage(*tabs, "TabGuests", "Guests"));
}

}  // namespace tesselux::pages
