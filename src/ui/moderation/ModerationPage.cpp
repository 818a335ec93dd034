/*
 * Builds the console's moderation tab and keeps its list in step with the core's moderation queue.
 * Build creates the controls under object names, and the constructor finds them again in the page,
 * holding them through QPointer so each use checks they still exist. Approve and Decline act on
 * the queue by the path stored in the selected item. Refresh is called when the queue changes; it
 * rebuilds the list only when the waiting paths differ from those shown, then loads their
 * thumbnails. Search asks PhotoModeration::Find and writes the answer into the label beside the
 * box.
 */
#include "ui/moderation/ModerationPage.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "config/texts/InterfaceTexts.h"
#include "dynamics/moderation/PhotoModeration.h"
#include "ui/views/ThumbnailLoader.h"
#include "ui/widgets/ControlKit.h"
#include "ui/widgets/ToggleSwitch.h"

namespace tesselux {

namespace {

// Keys passed to InterfaceTexts::Text for the tab's lines.
constexpr int kWaitingKey = 511;
constexpr int kNotFoundKey = 512;
constexpr int kFoundKey = 515;
constexpr int kSwitchOffKey = 514;
constexpr int kSearchHintKey = 510;

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void ModerationPage::Build(QWidget& page) {
    auto* column = kit::Column(&page, 12);

    auto* queue = kit::Group(&page, "ModerationGroup", "Moderation");
    column->addWidget(queue, 1);
    auto* grid = kit::Grid(queue);
    auto* top = kit::Row(nullptr, 0);
    top->addWidget(kit::Switch(queue, "SWModerate", false));
    top->addWidget(kit::Label(queue, "ModerateLbl", "Hold new photos for approval"));
    top->addStretch(1);
    top->addWidget(kit::Label(queue, "ModerationCount", ""));
    grid->addLayout(top, 0, 0);
    auto* list = kit::Thumbnails(queue, "ModerationList", QSize(160, 120), false);
    list->setMinimumHeight(190);
    grid->addWidget(list, 1, 0);
    auto* buttons = kit::Row(nullptr, 0);
    // The letters in the captions are the keys eventFilter handles on the list.
    buttons->addWidget(kit::Button(queue, "ApproveBtn", "Approve (A)"));
    buttons->addWidget(kit::Button(queue, "DeclineBtn", "Decline (D)"));
    buttons->addStretch(1);
    buttons->addWidget(kit::Button(queue, "ApproveAllBtn", "Approve all"));
    grid->addLayout(buttons, 2, 0);
    grid->setRowStretch(1, 1);

    auto* where = kit::Group(&page, "WhereGroup", "Where is my photo");
    column->addWidget(where);
    auto* row = kit::Row(where, 8);
    auto* search = new QLineEdit(where);
    search->setObjectName("PhotoSearch");
    search->setPlaceholderText("Photo name or tile (C-12)");
    search->setClearButtonEnabled(true);
    row->addWidget(search, 1);
    row->addWidget(kit::Button(where, "FindBtn", "Find"));
    row->addWidget(kit::Label(where, "FoundLbl", ""), 1);
}

ModerationPage::ModerationPage(QWidget& page, PhotoModeration& moderation,
                               const InterfaceTexts& texts)
    : QObject(&page), moderation_(moderation), texts_(texts) {
    list_ = page.findChild<QListWidget*>("ModerationList");
    count_ = page.findChild<QLabel*>("ModerationCount");
    search_ = page.findChild<QLineEdit*>("PhotoSearch");
    found_ = page.findChild<QLabel*>("FoundLbl");
    if (auto* approve = page.findChild<QPushButton*>("ApproveBtn")) {
        connect(approve, &QPushButton::clicked, this, &ModerationPage::ApproveCurrent);
    }
    if (auto* decline = page.findChild<QPushButton*>("DeclineBtn")) {
        connect(decline, &QPushButton::clicked, this, &ModerationPage::DeclineCurrent);
    }
    if (auto* all = page.findChild<QPushButton*>("ApproveAllBtn")) {
        connect(all, &QPushButton::clicked, this, [this] { moderation_.queue().ApproveAll(); });
    }
    if (auto* find = page.findChild<QPushButton*>("FindBtn")) {
        connect(find, &QPushButton::clicked, this, &ModerationPage::Search);
    }
    if (search_) {
        connect(search_, &QLineEdit::returnPressed, this, &ModerationPage::Search);
    }
    if (list_) {
        // One key each while the list has the focus (before the list's own
        // search by first letter).
        list_->installEventFilter(this);
    }
    // The list is filled from the queue at once, not only after the first change.
    Refresh();
}

bool ModerationPage::eventFilter(QObject* watched, QEvent* event) {
    // The type first: while the list is being destroyed it is no longer a
    // QListWidget, and comparing through the QPointer would cast it as one.
    if (event->type() == QEvent::KeyPress && watched == static_cast<QObject*>(list_.get())) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare A or D counts (Shift+A passes on); returning true keeps the key from the
        // list.
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_A) {
            ApproveCurrent();
            return true;
        }
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_D) {
            DeclineCurrent();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Each item keeps its full path under Qt::UserRole; empty when there is no list or no selection.
QString ModerationPage::CurrentPath() const {
    if (!list_ || list_->currentItem() == nullptr) {
        return {};
    }
    return list_->currentItem()->data(Qt::UserRole).toString();
}

void ModerationPage::ApproveCurrent() {
    // The row is taken before the call so the selection stays at the same place, clamped to the
    // list's count after the call: with rows 0–4 and row 4 gone, row 3 is selected.
    const int row = list_ ? list_->currentRow() : -1;
    const QString path = CurrentPath();
    if (!path.isEmpty()) {
        moderation_.queue().Approve(path.toStdString());
        if (list_ && list_->count() > 0) {
            list_->setCurrentRow(std::min(row, list_->count() - 1));
        }
    }
}

void ModerationPage::DeclineCurrent() {
    const int row = list_ ? list_->currentRow() : -1;
    const QString path = CurrentPath();
    if (!path.isEmpty()) {
        moderation_.queue().Decline(path.toStdString());
        if (list_ && list_->count() > 0) {
            list_->setCurrentRow(std::min(row, list_->count() - 1));
        }
    }
}

// Also resets the search hint, so a language switch shows through a Refresh. The count reads "N"
// and the waiting text while moderation is on, otherwise the switch-off text.
void ModerationPage::Refresh() {
    const ModerationQueue& queue = moderation_.queue();
    if (search_) {
        search_->setPlaceholderText(FromUtf8(texts_.Text(kSearchHintKey)));
    }
    if (count_) {
        count_->setText(queue.Enabled() ? QString::number(queue.Waiting()) + " " +
                                              FromUtf8(texts_.Text(kWaitingKey))
                                        : FromUtf8(texts_.Text(kSwitchOffKey)));
    }
    if (!list_) {
        return;
    }
    QStringList paths;
    // Only entries still waiting are listed, in the queue's order.
    for (const auto& entry : queue.Entries()) {
        if (entry.decision == ModerationQueue::Decision::Waiting) {
            paths << FromUtf8(entry.path);
        }
    }
    // Nothing waiting, nothing to decide: the buttons rest.
    for (const char* button : {"ApproveBtn", "DeclineBtn", "ApproveAllBtn"}) {
        // The buttons are looked up in the list's window, where Build placed them beside the list.
        if (auto* widget = list_->window()->findChild<QPushButton*>(button)) {
            widget->setEnabled(!paths.isEmpty());
        }
    }
    QStringList shown;
    for (int i = 0; i < list_->count(); ++i) {
        shown << list_->item(i)->data(Qt::UserRole).toString();
    }
    // Same paths in the same order: the list is left as is, keeping the selection and the
    // thumbnails already loaded.
    if (shown == paths) {
        return;
    }
    // No selection (-1) counts as row 0.
    const int current = std::max(0, list_->currentRow());
    list_->clear();
    for (const QString& path : paths) {
        // The item shows the part after the last '/', e.g. "a/b/c.jpg" shows "c.jpg"; the full
        // path goes to the data and the tooltip.
        auto* item = new QListWidgetItem(path.section('/', -1), list_);
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
        // The thumbnail with its caption below: the whole entry is shown.
        item->setSizeHint(list_->iconSize() + QSize(16, 28));
    }
    if (list_->count() > 0) {
        list_->setCurrentRow(std::min(current, list_->count() - 1));
    }
    // Thumbnails are requested for the new paths only after the list is rebuilt.
    ThumbnailLoader::Of(*list_).Load(paths);
}

// Does nothing unless both the search box and the result label exist.
void ModerationPage::Search() {
    if (!search_ || !found_) {
        return;
    }
    const auto found = moderation_.Find(search_->text().toStdString());
    if (!found) {
        found_->setText(FromUtf8(texts_.Text(kNotFoundKey)));
        return;
    }
    // The found photo's label, then two spaces and its file when it has one.
    found_->setText(FromUtf8(texts_.Text(kFoundKey) + ": " + found->label +
                             (found->file.empty() ? "" : "  " + found->file)));
}

}  // namespace tesselux
