// The fixed areas around the page control: the left column, the timing
// panel, and the mosaic settings panel.
#include <algorithm>

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedLayout>

#include "ui/console/ConsoleLists.h"
#include "ui/console/ConsolePages.h"
#include "ui/style/Icons.h"
#include "ui/widgets/ControlKit.h"

namespace tesselux::pages {

namespace {

// The left column has a fixed width and never grows with its captions. This is why the viewer
// options reflow and the size label wraps.
constexpr int kLeftWidth = 262;

// Builds one of the five large buttons of the left column, with a 24 by 24 icon and a height of at
// least 42 pixels.
QPushButton* LargeButton(QWidget& parent, const char* name, const QString& caption,
                         icons::Glyph glyph) {
    auto* button = kit::Button(&parent, name, caption);
    button->setIcon(icons::Large(glyph));
    // Redrawn for the screen's scale factor (ConsoleScale).
    button->setProperty("glyph", static_cast<int>(glyph));
    button->setIconSize(QSize(24, 24));
    button->setProperty("large", true);
    button->setMinimumHeight(42);
    return button;
}

// Controls side by side while they fit the row's width, one under the other
// when a language makes their captions too long for that.
class ReflowRow final : public QWidget {
public:
    // The row starts left to right with no margins; Reflow chooses the real direction later.
    explicit ReflowRow(QWidget* parent)
        : QWidget(parent), layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
        layout_->setContentsMargins(0, 0, 0, 0);
    }

    // Each control keeps its own width and sits at the left edge, so a vertical stack stays
    // aligned to the left.
    void Add(QWidget* control) { layout_->addWidget(control, 0, Qt::AlignLeft); }

protected:
    // A layout request (a child's size hint changed, for example through a new caption) and a
    // resize can both change whether the controls fit. Each one reruns Reflow before the base
    // class handles the event.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) {
            Reflow();
        }
        return QWidget::event(event);
    }

private:
    // Adds the controls' preferred widths and the spacing between them as if they stood side by
    // side, whatever the current direction. The answer therefore does not depend on the state the
    // row is already in. Example: hints of 110 and 95 with a spacing of 6 need 211; a row 200 wide
    // stacks them, a row 220 wide puts them side by side.
    void Reflow() {
        int needed = 0;
        for (int at = 0; at < layout_->count(); ++at) {
            needed += layout_->itemAt(at)->sizeHint().width() + (at > 0 ? layout_->spacing() : 0);
        }
        const auto direction = needed > width() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
        // An unchanged decision leaves the layout alone, so a resize that keeps the same direction
        // does not touch it.
        if (layout_->direction() != direction) {
            layout_->setDirection(direction);
        }
    }

    QBoxLayout* layout_;
};

// A value label above its scroll bar, spanning `span` grid columns.
void AddLabelledBar(QGridLayout& grid, QWidget& parent, int row, int col, const char* labelName,
                    const QString& caption, QScrollBar* bar, int span = 1) {
    // The label takes `row` and the bar `row + 1`, so each call uses two grid rows and callers
    // must leave room for both.
    grid.addWidget(kit::Label(&parent, labelName, caption), row, col, 1, span);
    grid.addWidget(bar, row + 1, col, 1, span);
}

}  // namespace

// Builds the left column from top to bottom: the preview group, the five large buttons, a stretch,
// then the replacement count at the bottom.
QWidget* BuildLeftPanel(QWidget& parent) {
    auto* panel = new QWidget(&parent);
    panel->setObjectName("LeftPanel");
    panel->setFixedWidth(kLeftWidth);
    auto* column = kit::Column(panel, 0);
    column->setSpacing(8);

    auto* preview = kit::Group(panel, "PreviewGroup", "");
    auto* previewColumn = kit::Column(preview, 10);
    // The white placeholder is 236 by 160; with scaled contents off, a shown picture is not
    // stretched to the label's size.
    auto* picture = kit::Picture(preview, "SourceImg", QSize(236, 160), Qt::white);
    picture->setScaledContents(false);
    previewColumn->addWidget(picture, 0, Qt::AlignHCenter);
    // The two viewer options share one row when their captions fit the fixed column and stack
    // otherwise.
    auto* options = new ReflowRow(preview);
    options->Add(kit::Check(preview, "CBBorder", "Borderless"));
    options->Add(kit::Check(preview, "CBFull", "Full screen"));
    previewColumn->addWidget(options);
    auto* size = kit::Label(preview, "Label28", "Mosaic size (pixels): 1024 x 768");
    size->setProperty("hint", true);
    // The caption and a large size take two lines in the longer languages.
    size->setWordWrap(true);
    previewColumn->addWidget(size);
    // The layout is created without a parent and becomes a child layout of the preview column
    // below.
    auto* background = kit::Row(nullptr, 0);
    background->addWidget(kit::Label(preview, "Label14", "Viewer background colour"));
    background->addStretch(1);
    // The colour sample; the operator clicks it to pick the viewer background.
    auto* sample = kit::Picture(preview, "BackCol", QSize(36, 20), Qt::black);
    sample->setCursor(Qt::PointingHandCursor);
    background->addWidget(sample);
    previewColumn->addLayout(background);
    column->addWidget(preview);
    column->addSpacing(4);

    column->addWidget(LargeButton(*panel, "MosBtn", "Show Controls", icons::Glyph::kControls));
    column->addWidget(LargeButton(*panel, "ShowBtn", "Detach Viewer", icons::Glyph::kDetach));
    auto* start = LargeButton(*panel, "StartBtn", "Start Dynamics", icons::Glyph::kStart);
    start->setEnabled(false);  // a mosaic must be initiated first
    column->addWidget(start);
    auto* initiate = LargeButton(*panel, "InitBtn", "Initiate Mosaic", icons::Glyph::kInitiate);
    // Disabled while the show runs: a new mosaic needs the dynamics stopped.
    initiate->setToolTip(QStringLiteral("Builds a new mosaic; stop the dynamics first"));
    column->addWidget(initiate);
    auto* record = LargeButton(*panel, "RecordBtn", "Start Recording", icons::Glyph::kRecord);
    record->setEnabled(false);  // only while the dynamics run
    column->addWidget(record);
    // The stretch keeps the replacement count at the bottom of the column however tall the window
    // is.
    column->addStretch(1);

    // This caption shows until the count is written into the label by its name.
    auto* replaced = kit::Label(panel, "ReplaceLbl", "Replaced 0 of 0");
    replaced->setAlignment(Qt::AlignCenter);
    column->addWidget(replaced);
    return panel;
}

// Lays the timings out as eight equal columns in three grid rows: captions in row 0, scroll bars
// in row 1, progress gauges in row 2. Each control carries the name given in the table below.
QWidget* BuildTimingPanel(QWidget& parent) {
    auto* panel = new QFrame(&parent);
    panel->setObjectName("TimingPanel");
    auto* grid = kit::Grid(panel, 10);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(4);

    struct Timing {
        const char* label;
        const char* caption;
        const char* bar;
        int minimum;
        int maximum;
        int value;
        const char* gauge;
    };
    // Each entry gives one column: label name, caption, bar name, bar range and start value, and
    // gauge name. The order of the entries is the order of the columns.
    static const Timing kTimings[] = {
        {"Label10", "Blend", "BlendBar", 0, 50, 8, "BlendProg"},
        {"Label5", "Static", "ShowBar", 0, 120, 10, "ShowProg"},
        {"Label6", "Dynamic", "FlyBar", 1, 60, 10, "FlyProg"},
        {"Label13", "Pause", "SleepBar", 0, 120, 10, "SleepProg"},
        {"Label25", "Pause", "WaitBar", 0, 360, 20, "WaitProg"},
        {"Label26", "Static", "BoothBar", 0, 120, 10, "BoothProg"},
        {"Label7", "Picture", "PictBar", 0, 360, 10, "PictProg"},
        {"Label22", "Interlude", "ComBar", 60, 14410, 1200, "ComProg"},
    };
    int col = 0;
    // The bar's last argument is a tenth of its range, at least 1. Blend 0..50 gives 5, Dynamic
    // 1..60 gives 5, Interlude 60..14410 gives 1435.
    for (const Timing& timing : kTimings) {
        AddLabelledBar(*grid, *panel, 0, col, timing.label, timing.caption,
                       kit::Bar(panel, timing.bar, timing.minimum, timing.maximum, timing.value,
                                std::max(1, (timing.maximum - timing.minimum) / 10)));
        // Column 7 is the eighth and last entry, Interlude. Reordering the table would move this
        // special case to another timing.
        if (col == 7) {
            // The interlude gauge shares its place with the video position
            // gauge; an interlude video shows the one and hides the other.
            auto* place = new QWidget(panel);
            auto* interlude = kit::Gauge(place, timing.gauge);
            // The place is held at the interlude gauge's height, because both gauges fill the same
            // rectangle.
            place->setFixedHeight(interlude->height());
            auto* stack = new QStackedLayout(place);
            // StackAll leaves every widget of the stack visible at once, so hiding one gauge is
            // what chooses the other. The video gauge starts hidden.
            stack->setStackingMode(QStackedLayout::StackAll);
            stack->addWidget(interlude);
            auto* video = kit::Gauge(place, "ScreenProg");
            video->hide();
            stack->addWidget(video);
            grid->addWidget(place, 2, col);
        } else {
            grid->addWidget(kit::Gauge(panel, timing.gauge), 2, col);
        }
        // Equal stretch shares the panel's width evenly among the eight columns.
        grid->setColumnStretch(col, 1);
        ++col;
    }
    return panel;
}

// Builds a panel that stays hidden until asked for. It holds two groups, size and shape on the
// left and colour and quality on the right, and its size is fixed once to fit its contents.
QWidget* BuildMosaicSettings(QWidget& parent) {
    auto* panel = new QFrame(&parent);
    panel->setObjectName("MosPanel");
    panel->setWindowTitle("Mosaic settings");
    auto* row = kit::Row(panel, 8);

    auto* size = kit::Group(panel, "SizeGroup", "Size and shape");
    auto* sizeGrid = kit::Grid(size);
    sizeGrid->addWidget(kit::Label(size, "Label1", "Cell size (pixels)"), 0, 0);
    sizeGrid->addWidget(kit::Spin(size, "CellSpin", 24, 96, 48), 0, 1);
    sizeGrid->addWidget(kit::Label(size, "Label2", "Amount (horizontal)"), 1, 0);
    sizeGrid->addWidget(kit::Spin(size, "AmountSpin", 16, 96, 40), 1, 1);
    // The shape and start-size bars each span both columns and take two rows, rows 2–3 and 4–5, so
    // the manyfold list starts at row 6.
    AddLabelledBar(*sizeGrid, *size, 2, 0, "Label17", "Square",
                   kit::Bar(size, "ShapeBar", 56, 178, 75, 10), 2);
    AddLabelledBar(*sizeGrid, *size, 4, 0, "Label43", "Start size",
                   kit::Bar(size, "StartSizeBar", 20, 100, 100, 10), 2);
    sizeGrid->addWidget(kit::Label(size, "ManyfoldLbl", "Manyfold"), 6, 0);
    sizeGrid->addWidget(kit::Combo(size, "RebuildBox", lists::Manyfold(), 0), 6, 1);
    sizeGrid->addWidget(kit::Label(size, "TransparencyLbl", "Transparency"), 7, 0, 1, 2);
    sizeGrid->addWidget(kit::Combo(size, "TransparentBox", lists::Transparency(), 0), 8, 0, 1, 2);
    sizeGrid->addWidget(kit::Label(size, "Label41", "Flying path"), 9, 0);
    // The flying path list starts at position 3 of lists::FlyingPaths().
    sizeGrid->addWidget(kit::Combo(size, "FlyBox", lists::FlyingPaths(), 3), 9, 1);
    sizeGrid->addWidget(kit::Check(size, "CBSlow", "Use a slow start and finish flying path", true),
                        10, 0, 1, 2);
    sizeGrid->addWidget(kit::Check(size, "CBInvert", "Revert flying path"), 11, 0, 1, 2);
    sizeGrid->addWidget(kit::Check(size, "CBClear", "Clear"), 12, 0, 1, 2);
    sizeGrid->addWidget(
        kit::Check(size, "CBClearBooth", "Show waiting booth photos between blocks", true), 13, 0,
        1, 2);
    sizeGrid->addWidget(
        kit::Check(size, "CBWholePhoto", "Show the whole photo, crop it in flight", true), 14, 0, 1,
        2);
    // The stretch below the last check box keeps the controls at the top when the other group is
    // taller.
    sizeGrid->setRowStretch(15, 1);
    row->addWidget(size);

    auto* quality = kit::Group(panel, "QualityGroup", "Colour and quality");
    auto* qualityGrid = kit::Grid(quality);
    qualityGrid->addWidget(kit::Label(quality, "Label20", "Colour engine"), 0, 0, 1, 2);
    qualityGrid->addWidget(kit::Combo(quality, "EngineBox", lists::ColourEngines(), 0), 1, 0, 1, 2);
    struct Setting {
        const char* label;
        const char* caption;
        const char* bar;
        int minimum;
        int maximum;
        int value;
    };
    static const Setting kSettings[] = {
        {"Label3", "Quality", "Qbar", 0, 100, 90},
        {"Label4", "Min. distance", "DistBar", 0, 15, 6},
        {"Label24", "Accuracy", "RelaxBar", 0, 100, 80},
        {"Label21", "Colorize", "ColBar2", 0, 80, 15},
        {"Label23", "Original", "BlendBar2", 0, 80, 15},
    };
    // Two settings per line keep the panel compact.
    int index = 0;
    // Settings 0..4 go to grid rows 2, 2, 4, 4, 6 and columns 0, 1, 0, 1, 0. Each also takes the
    // row below for its bar, so rows 2 to 7 are used and the grayscale check follows at row 8. The
    // last argument is a tenth of the maximum, at least 1: Quality 100 gives 10, Min. distance 15
    // gives 1.
    for (const Setting& setting : kSettings) {
        AddLabelledBar(*qualityGrid, *quality, 2 + 2 * (index / 2), index % 2, setting.label,
                       setting.caption,
                       kit::Bar(quality, setting.bar, setting.minimum, setting.maximum,
                                setting.value, std::max(1, setting.maximum / 10)));
        ++index;
    }
    qualityGrid->addWidget(kit::Check(quality, "CBForceGray", "Force source picture to grayscale"),
                           8, 0, 1, 2);
    auto* modes = kit::Row(nullptr, 0);
    modes->addWidget(kit::Radio(quality, "RBDrawMosaic", "Mosaic", true));
    modes->addWidget(kit::Radio(quality, "RBScrambleOriginal", "Scramble"));
    modes->addWidget(kit::Radio(quality, "RBDrawOriginal", "No mosaic"));
    modes->addStretch(1);
    qualityGrid->addLayout(modes, 9, 0, 1, 2);
    // Both columns are at least 170 pixels wide, so the two bar columns stay close in size
    // whatever the captions.
    qualityGrid->setColumnMinimumWidth(0, 170);
    qualityGrid->setColumnMinimumWidth(1, 170);
    qualityGrid->setRowStretch(10, 1);
    row->addWidget(quality);

    // The size is fixed to what the contents ask for at build time, so the panel's own window
    // cannot be resized.
    panel->setFixedSize(panel->sizeHint());
    // The panel is a child of `parent`; without this it would show inside that widget.
    panel->hide();
    return panel;
}

}  // namespace tesselux::pages
