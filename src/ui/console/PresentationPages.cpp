// The tabs of the presentation settings: animation, camera, colours,
// scenarios, frames, and the hidden spare tab.
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>

#include "ui/console/ConsoleLists.h"
#include "ui/console/ConsolePages.h"
#include "ui/widgets/ControlKit.h"
#include "ui/widgets/ToggleSwitch.h"

namespace tesselux::pages {

namespace {

// Default fade time, in the tenths of a second named by the column caption: 45 is 4.5 s.
constexpr int kFadeDefault = 45;

// One transition: its caption above the list, the fade time beside it.
void AddTransition(QGridLayout& grid, QWidget& parent, int row, const char* labelName,
                   const QString& caption, const char* boxName, int position,
                   const char* fadeName) {
    // The caption takes `row`; the list and its fade time take `row + 1`.
    grid.addWidget(kit::Label(&parent, labelName, caption), row, 0);
    // `position` is an index into lists::Transitions(), whose positions are fixed because stored
    // settings name entries by position.
    auto* box = kit::Combo(&parent, boxName, lists::Transitions(), position);
    // Sized by the column, not by the longest effect name or caption of the
    // language: the list still opens as wide as its entries.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(22);
    grid.addWidget(box, row + 1, 0);
    auto* fade = kit::RealSpin(&parent, fadeName, 0, 1000, kFadeDefault, 1, 1);
    // The fade box has a fixed width, so column 0, which has the stretch, takes all remaining
    // width for the lists.
    fade->setFixedWidth(84);
    grid.addWidget(fade, row + 1, 1);
}

// Builds the four transitions in rows 0–1, 3–4, 6–7 and 9–10. The time caption shares row 0 with
// the first caption and sits above the fade column.
QGroupBox* BuildTransitions(QWidget& page) {
    auto* group = kit::Group(&page, "TransGroup", "Personalizations");
    auto* grid = kit::Grid(group);
    grid->setVerticalSpacing(6);
    grid->addWidget(kit::Label(group, "Label29", "Time (1/10 s)"), 0, 1);
    // Each transition takes two rows and a gap row after them.
    AddTransition(*grid, *group, 0, "Label9", "Picture transition in", "PictTransInBox", 139,
                  "PictFadeIn");
    AddTransition(*grid, *group, 3, "Label12", "Picture transition out", "PictTransOutBox", 140,
                  "PictFadeOut");
    AddTransition(*grid, *group, 6, "Label11", "Video transition in", "VideoTransInBox", 187,
                  "VidFadeIn");
    AddTransition(*grid, *group, 9, "Label18", "Video transition out", "VideoTransOutBox", 189,
                  "VidFadeOut");
    // Rows 2, 5 and 8 stay empty and are held at 8 pixels as gaps between the transitions.
    for (const int gap : {2, 5, 8}) {
        grid->setRowMinimumHeight(gap, 8);
    }
    grid->setColumnStretch(0, 1);
    // Row 11 takes the spare height, so the transitions stay at the top.
    grid->setRowStretch(11, 1);
    return group;
}

// Builds the animation group: an on/off switch with its caption, duration, frame rate and
// frequency, the path list, mask thumbnails, a progress gauge and two buttons that start disabled.
QGroupBox* BuildAnimation(QWidget& page) {
    auto* group = kit::Group(&page, "CinemaGroup", "Animation settings");
    auto* grid = kit::Grid(group);

    // This layout has no parent and goes into the grid as row 0, spanning both columns.
    auto* activate = kit::Row(nullptr, 0);
    activate->addWidget(kit::Switch(group, "SWVideo", false));
    activate->addWidget(kit::Label(group, "Label53", "Activate Animation"));
    activate->addStretch(1);
    grid->addLayout(activate, 0, 0, 1, 2);

    grid->addWidget(kit::Label(group, "Label34", "Animation duration"), 1, 0);
    grid->addWidget(kit::RealSpin(group, "DuraEdit", 6, 15, 8, 0.5, 1), 1, 1);
    grid->addWidget(kit::Label(group, "Label35", "Framerate"), 2, 0);
    grid->addWidget(kit::Spin(group, "FrameBox", 10, 50, 15), 2, 1);
    grid->addWidget(kit::Label(group, "Label38", "Frequency (times/hour)"), 3, 0);
    grid->addWidget(kit::Spin(group, "FreqBox", 1, 60, 6), 3, 1);

    grid->addWidget(kit::Label(group, "Label36", "Animation path"), 4, 0, 1, 2);
    grid->addWidget(kit::Combo(group, "DynamicBox", lists::CinemaPaths(), 0), 5, 0, 1, 2);

    auto* masks = kit::Thumbnails(group, "MultiMask", QSize(64, 48), false);
    // The thumbnail strip is held at 92 pixels high whatever it contains.
    masks->setFixedHeight(92);
    grid->addWidget(masks, 6, 0, 1, 2);
    auto* progress = kit::Gauge(group, "CineProg");
    grid->addWidget(progress, 7, 0, 1, 2);

    auto* buttons = kit::Row(nullptr, 0);
    auto* test = kit::Button(group, "TestCinemaBtn", "Test Animation");
    test->setEnabled(false);  // until a mosaic has been initiated
    auto* force = kit::Button(group, "ForceCinemaBtn", "Force Animation");
    force->setEnabled(false);  // only while the dynamics run
    buttons->addWidget(test);
    buttons->addWidget(force);
    grid->addLayout(buttons, 8, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(9, 1);
    return group;
}

}  // namespace

// Transitions and animation sit side by side, each with stretch 1, so they share the width
// equally.
void BuildCinema(QWidget& page) {
    auto* row = kit::Row(&page, 12);
    row->addWidget(BuildTransitions(page), 1);
    row->addWidget(BuildAnimation(page), 1);
}

// The camera page: fields on the left in their own grid, and the 532 by 400 camera picture at the
// top right.
void BuildCamera(QWidget& page) {
    auto* column = kit::Column(&page, 12);
    auto* group = kit::Group(&page, "CamGroup", "");
    column->addWidget(group);
    auto* row = kit::Row(group, 12);

    auto* fields = kit::Grid(nullptr, 0);
    fields->addWidget(kit::Label(group, "Label39", "Video camera"), 0, 0, 1, 2);
    // The list starts empty with no current entry. QtConsoleView::SetItems can fill it by its
    // name.
    fields->addWidget(kit::Combo(group, "CamBox", {}, -1), 1, 0, 1, 2);
    fields->addWidget(kit::Label(group, "Label40", "Video format"), 2, 0, 1, 2);
    fields->addWidget(kit::Combo(group, "FormatBox", {}, -1), 3, 0, 1, 2);
    // Row 4 stays empty as a 6-pixel gap between the lists and the interlace switch.
    fields->setRowMinimumHeight(4, 6);
    fields->addWidget(kit::Label(group, "Label37", "Interlace"), 5, 0);
    auto* interlace = kit::Switch(group, "SWInterlace", false);
    // These are the starting state captions; QtConsoleView::SetText replaces them through the
    // names "SWInterlace.on" and "SWInterlace.off".
    interlace->SetStateTexts("On", "Off");
    fields->addWidget(interlace, 5, 1);
    fields->addWidget(kit::Check(group, "CBMirror", "Flip signal"), 6, 0, 1, 2);
    fields->addWidget(kit::Check(group, "CBSnap", "Snapshot (sec)"), 7, 0);
    fields->addWidget(kit::Spin(group, "SnapEdit", 10, 300, 60), 7, 1);
    auto* snapProgress = kit::Gauge(group, "SnapBar");
    snapProgress->hide();  // visible only while snapshots are taken
    fields->addWidget(snapProgress, 8, 0, 1, 2);
    fields->setRowStretch(9, 1);
    fields->setColumnMinimumWidth(0, 150);
    row->addLayout(fields, 1);

    auto* camera = kit::Picture(group, "CamView", QSize(532, 400), QColor(72, 72, 72));
    // Appends to the style the picture already has, so text shown on the dark grey placeholder is
    // white and the rest of the style is kept.
    camera->setStyleSheet(camera->styleSheet() + QStringLiteral(" color: white;"));
    row->addWidget(camera, 0, Qt::AlignTop);
}

// Builds the colour corrections: one labelled bar per correction in a grid, two check boxes below,
// and at the side the sample picture with a reset button.
void BuildColours(QWidget& page) {
    auto* column = kit::Column(&page, 12);
    auto* group = kit::Group(&page, "ColourGroup", "Booth picture colour corrections");
    column->addWidget(group);
    column->addStretch(1);
    auto* row = kit::Row(group, 12);
    row->setSpacing(24);

    struct Correction {
        const char* label;
        const char* caption;
        const char* bar;
        int range;
    };
    // `range` makes each bar symmetric around 0: Brightness runs from -50 to 50 and Saturation
    // from -100 to 100. All bars start at 0 with a step of 5.
    static const Correction kCorrections[] = {
        {"BrightnessLbl", "Brightness", "BrightBar", 50},
        {"ContrastLbl", "Contrast", "ContrastBar", 50},
        {"SaturationLbl", "Saturation", "SaturationBar", 100},
        {"RedLbl", "Red", "RedBar", 100},
        {"GreenLbl", "Green", "GreenBar", 100},
        {"BlueLbl", "Blue", "BlueBar", 100},
    };
    auto* bars = kit::Grid(nullptr, 0);
    bars->setVerticalSpacing(14);
    int line = 0;
    for (const Correction& correction : kCorrections) {
        bars->addWidget(kit::Label(group, correction.label, correction.caption), line, 0);
        bars->addWidget(kit::Bar(group, correction.bar, -correction.range, correction.range, 0, 5),
                        line, 1);
        ++line;
    }
    bars->setColumnMinimumWidth(0, 120);
    bars->setColumnStretch(1, 1);
    // After the six bar rows, row 6 is a 4-pixel gap and the two check boxes land on rows 7 and 8.
    bars->setRowMinimumHeight(line++, 4);
    bars->addWidget(
        kit::Check(group, "CorrectBox", "Activate the automatic correction of booth pictures"),
        line++, 0, 1, 2);
    bars->addWidget(
        kit::Check(group, "CorrectBox2", "Activate the automatic correction of library pictures"),
        line++, 0, 1, 2);
    row->addLayout(bars, 1);

    auto* side = kit::Column(nullptr, 0);
    // The sample picture with the corrections applied.
    side->addWidget(kit::Picture(group, "FilterImg", QSize(233, 148), Qt::white));
    side->addStretch(1);
    side->addWidget(kit::Button(group, "ResetFilterBtn", "Reset"), 0, Qt::AlignRight);
    row->addLayout(side);
}

// Builds six labelled scenario lists and a button that creates the scenario.
void BuildScenarios(QWidget& page) {
    auto* column = kit::Column(&page, 12);
    auto* group = kit::Group(&page, "ScenarioGroup", "Scenario Builder");
    column->addWidget(group);
    column->addStretch(1);

    auto* grid = kit::Grid(group);
    static const char* const kCaptions[] = {"Type of initial mosaic",       "Type of tile movement",
                                            "Colour engine initial mosaic", "Snapshot interaction",
                                            "Post completion action",       "Transparency"};
    // The names are numbered from the loop index. i = 0 gives Label44 and SceneBox1, filled from
    // lists::Scenario(1); i = 5 gives Label49 and SceneBox6.
    for (int i = 0; i < 6; ++i) {
        const QByteArray label = "Label" + QByteArray::number(44 + i);
        const QByteArray box = "SceneBox" + QByteArray::number(i + 1);
        grid->addWidget(kit::Label(group, label.constData(), kCaptions[i]), i, 0);
        auto* combo = kit::Combo(group, box.constData(), lists::Scenario(i + 1), 0);
        combo->setFixedWidth(300);
        grid->addWidget(combo, i, 1);
    }
    // The button sits in row 6 under the lists, aligned to the right edge of the list column.
    grid->addWidget(kit::Button(group, "SceneBtn", "Create Scenario"), 6, 1, Qt::AlignRight);
    grid->setColumnMinimumWidth(0, 220);
    // Column 2 holds nothing and takes the spare width, so the caption and list columns keep their
    // sizes.
    grid->setColumnStretch(2, 1);
}

void BuildFrames(QWidget& page) {
    auto* column = kit::Column(&page, 12);
    auto* group = kit::Group(&page, "FrameGroup", "Photo frames");
    column->addWidget(group);
    column->addStretch(1);

    auto* grid = kit::Grid(group);
    grid->addWidget(kit::Label(group, "Label32", "Picture frame"), 0, 0);
    auto* frames = kit::Combo(group, "MaskBox", lists::PhotoFrames(), 0);
    frames->setFixedWidth(250);
    grid->addWidget(frames, 0, 1);
    // The thumbnails span all three columns below the frame list, at a fixed height of 160.
    auto* custom = kit::Thumbnails(group, "MultiFrame", QSize(96, 96), true);
    custom->setFixedHeight(160);
    grid->addWidget(custom, 1, 0, 1, 3);
    auto* note = kit::Label(group, "Label54",
                            "Photo frames must be square and inside must be made transparent");
    note->setWordWrap(true);
    grid->addWidget(note, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
}

// Builds a page holding a hidden test group and two check boxes.
void BuildInvisible(QWidget& page) {
    auto* column = kit::Column(&page, 12);
    auto* test = kit::Group(&page, "TestGroup", "Test box");
    // Hidden from the start, the group stays in the layout without taking space.
    test->hide();
    column->addWidget(test);
    // Spare copies of the viewer window options; the console shows those in
    // the preview group.
    column->addWidget(kit::Check(&page, "BorderBox", "Borderless"));
    column->addWidget(kit::Check(&page, "FullBox", "Full screen"));
    column->addStretch(1);
}

}  // namespace tesselux::pages
