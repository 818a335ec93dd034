// The "Viewer" tab and the two views of the source lists.
#include <QBoxLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "ui/console/ConsolePages.h"
#include "ui/style/Icons.h"
#include "ui/views/MosaicView.h"
#include "ui/widgets/ControlKit.h"
#include "ui/widgets/ToggleSwitch.h"

namespace tesselux::pages {

namespace {

const QSize kThumbnail(160, 120);

// setAutoFillBackground is required for the palette's Window colour to be painted at all.
// palette() returns a copy, so the colour is changed on that copy and then set back.
void FillBlack(QWidget& widget) {
    widget.setAutoFillBackground(true);
    QPalette pal = widget.palette();
    pal.setColor(QPalette::Window, Qt::black);
    widget.setPalette(pal);
}

// A mute switch with its caption label.
QHBoxLayout* MuteRow(QWidget& page, const char* switchName, const char* labelName) {
    // The row has no parent so the caller can nest it in its own layout, while the switch and
    // label become children of the page. Each caller passes distinct names so both mute rows can
    // be addressed by object name.
    auto* row = kit::Row(nullptr, 0);
    row->addWidget(kit::Switch(&page, switchName, true));
    row->addWidget(kit::Label(&page, labelName, "Mute audio signal"));
    return row;
}

// A group holding one thumbnail view.
QGroupBox* ThumbnailGroup(QWidget& page, const char* groupName, const QString& title,
                          const char* listName) {
    auto* group = kit::Group(&page, groupName, title);
    auto* column = kit::Column(group, 10);
    // Both source thumbnail views share kThumbnail; the fixed height of 184 keeps each group from
    // growing with the page.
    auto* list = kit::Thumbnails(group, listName, kThumbnail, true);
    list->setFixedHeight(184);
    column->addWidget(list);
    return group;
}

// A group holding a check list and its select-all and deselect-all buttons.
QGroupBox* CheckListGroup(QWidget& page, const char* groupName, const QString& title,
                          const char* listName, const char* selectName, const char* deselectName) {
    auto* group = kit::Group(&page, groupName, title);
    auto* column = kit::Column(group, 10);
    // Stretch factor 1 hands all spare height in the group to the check list, so the button row
    // keeps its natural height at the bottom.
    column->addWidget(kit::CheckList(group, listName), 1);
    auto* buttons = kit::Row(nullptr, 0);
    buttons->addWidget(kit::Button(group, selectName, "Select all"));
    buttons->addWidget(kit::Button(group, deselectName, "Deslect all"));
    // The trailing stretch keeps both buttons packed at the left.
    buttons->addStretch(1);
    column->addLayout(buttons);
    return group;
}

}  // namespace

// The black panel fills the Viewer tab, and the mosaic view sits inside it. "ComViewer" is a child
// of the mosaic view, so it moves along with the view between the panel and the viewer window.
void BuildViewer(QWidget& page) {
    auto* column = kit::Column(&page, 0);
    auto* panel = new QFrame(&page);
    panel->setObjectName("ViewerPanel");
    FillBlack(*panel);
    column->addWidget(panel);

    auto* panelColumn = kit::Column(panel, 0);
    // The mosaic view; it is moved, with its children, between this panel
    // and the viewer window.
    auto* viewer = new MosaicView(panel);
    panelColumn->addWidget(viewer);

    auto* viewerColumn = kit::Column(viewer, 0);
    auto* commercials = new QLabel(viewer);
    commercials->setObjectName("ComViewer");
    commercials->setAlignment(Qt::AlignCenter);
    FillBlack(*commercials);
    // It starts hidden, so only the mosaic view shows until something shows the label by name.
    commercials->hide();
    viewerColumn->addWidget(commercials);
}

// "SwitchBtn" has no dedicated action in the console, so its click reaches the generic button
// handler under that name.
void BuildSources(QWidget& page) {
    auto* column = kit::Column(&page, 12);
    column->addWidget(
        ThumbnailGroup(page, "MSourceGroup", "Photo mosaic source pictures", "MultiSource"));
    column->addWidget(
        ThumbnailGroup(page, "VSourceGroup", "Source files for videos and stills", "MultiVideo"));
    // The stretch takes the extra height, so both thumbnail groups stay packed at the top of the
    // page.
    column->addStretch(1);

    auto* bottom = kit::Row(nullptr, 0);
    bottom->addLayout(MuteRow(page, "SWMute", "Label15"));
    bottom->addStretch(1);
    bottom->addWidget(kit::Button(&page, "SwitchBtn", "List view"));
    column->addLayout(bottom);
}

void BuildSourceList(QWidget& page) {
    auto* row = kit::Row(&page, 12);

    auto* lists = kit::Column(nullptr, 0);
    lists->addWidget(CheckListGroup(page, "SourceGroup", "Photo mosaic source pictures",
                                    "SourceBox", "SelAllBtn1", "DeselAllBtn1"));
    lists->addWidget(CheckListGroup(page, "VideoGroup", "Source files for videos and stills",
                                    "VideoBox", "SelAllBtn2", "DeselAllBtn2"));
    // Stretch factor 1 gives all spare width to the list column; the preview column beside it
    // keeps its natural width.
    row->addLayout(lists, 1);

    auto* side = kit::Column(nullptr, 0);
    side->setSpacing(10);
    // Level with the frames of the groups beside it.
    side->setContentsMargins(0, 12, 0, 0);
    auto* previewer = kit::Picture(&page, "Previewer", QSize(288, 216), QColor(0x33, 0x3b, 0x44));
    side->addWidget(previewer);
    // The console installs an event filter on this label and reports left releases with the x
    // position and the label's width. Auto-fill is off so the page shows around the icon.
    auto* player = kit::Picture(&page, "PlayerBtn", QSize(111, 32), Qt::transparent);
    player->setAutoFillBackground(false);
    player->setPixmap(icons::PlayerButton());
    player->setCursor(Qt::PointingHandCursor);
    // Shown only while a video entry is selected; its place stays reserved.
    QSizePolicy policy = player->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    player->setSizePolicy(policy);
    player->hide();
    side->addWidget(player, 0, Qt::AlignHCenter);
    // This second mute row uses its own names ("SWMute2", "Label16") so it can be addressed apart
    // from the one on the thumbnail page.
    side->addLayout(MuteRow(page, "SWMute2", "Label16"));
    side->addStretch(1);
    side->addWidget(kit::Button(&page, "SwitchBtn2", "Thumbnail view"), 0, Qt::AlignRight);
    row->addLayout(side);
}

}  // namespace tesselux::pages
