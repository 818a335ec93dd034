/*
 * Carries out the core's console commands on Qt widgets named by their object names. Each command
 * finds its control through Find, searching the windows given at construction in order, then acts
 * by the Qt type it finds: label, button, group, action, menu, line edit, folder tree, tab page or
 * plain widget. Windows are held by QPointer, so a destroyed window is skipped; the first window
 * also holds the status panels and the caption. List, combo and table fills run with signals
 * blocked, gauges keep their logical maximum in a property, and table commands count rows as the
 * core does, with row 0 as the header.
 */
#include "ui/console/QtConsoleView.h"

#include <algorithm>
#include <string_view>

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeView>
#include <QtDebug>

#include "ui/console/StatusPanels.h"
#include "ui/views/ThumbnailLoader.h"
#include "ui/widgets/FolderTree.h"
#include "ui/widgets/PendingControls.h"
#include "ui/widgets/ToggleSwitch.h"

namespace tesselux {

namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

// A tab page sits in the stack of its page control; this finds the control.
QTabWidget* OwningTabs(QWidget* page) {
    // A tab page's parent is the QTabWidget's inner stack, and that stack's parent is the
    // QTabWidget itself.
    if (page == nullptr || page->parentWidget() == nullptr) {
        return nullptr;
    }
    auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
    // The index test turns away widgets that sit in some other stack inside a tab widget without
    // being one of its pages.
    return tabs != nullptr && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

// Progress gauges keep their logical maximum here: Qt turns a bar whose range
// is empty into a busy indicator, which a gauge must never become.
constexpr char kGaugeMaximum[] = "gaugeMaximum";

// Falls back to the bar's own maximum when SetGaugeMaximum has never run on this gauge.
int GaugeMaximum(const QProgressBar& gauge) {
    const QVariant stored = gauge.property(kGaugeMaximum);
    return stored.isValid() ? stored.toInt() : gauge.maximum();
}

}  // namespace

// The order matters: the first window is searched first, and Status and SetWindowCaption use only
// that one.
QtConsoleView::QtConsoleView(std::initializer_list<QWidget*> windows) {
    for (QWidget* window : windows) {
        windows_.emplace_back(window);
    }
}

// The first match wins: windows are searched in the order given, and each window's own name comes
// before its descendants. A control found nowhere gives a warning and null.
QObject* QtConsoleView::Find(const std::string& control) const {
    const QString name = ToQt(control);
    for (const QPointer<QWidget>& window : windows_) {
        if (window.isNull()) {
            continue;
        }
        if (window->objectName() == name) {
            return window.data();
        }
        if (QObject* found = window->findChild<QObject*>(name)) {
            return found;
        }
    }
    qWarning("Console control not found: %s", control.c_str());
    return nullptr;
}

// Works like Find, but also returns null, with a warning naming `what`, when the control exists as
// another type.
template <typename T>
T* QtConsoleView::FindAs(const std::string& control, const char* what) const {
    QObject* object = Find(control);
    if (object == nullptr) {
        return nullptr;
    }
    T* typed = qobject_cast<T*>(object);
    if (typed == nullptr) {
        qWarning("Console control %s is no %s", control.c_str(), what);
    }
    return typed;
}

// Status panels are looked for in the first window only; null when that window is gone.
StatusPanels* QtConsoleView::Status() const {
    if (windows_.empty() || windows_.front().isNull()) {
        return nullptr;
    }
    return windows_.front()->findChild<StatusPanels*>();
}

// Treats names ending in ".on" or ".off" as the state captions of a switch. It returns true for
// each such name, even when no switch is found, so SetText never looks up the suffixed name
// itself. Example: "SWInterlace.off" with "Closed" finds SWInterlace and replaces its off text,
// keeping the on text.
bool QtConsoleView::SetSwitchStateText(const std::string& control, const std::string& text) {
    static constexpr std::string_view kOn = ".on";
    static constexpr std::string_view kOff = ".off";
    const std::string_view name(control);
    const bool on = name.ends_with(kOn);
    if (!on && !name.ends_with(kOff)) {
        return false;
    }
    const std::string base(name.substr(0, name.size() - (on ? kOn.size() : kOff.size())));
    auto* toggle = FindAs<ToggleSwitch>(base, "switch");
    if (toggle != nullptr) {
        const QString value = ToQt(text);
        toggle->SetStateTexts(on ? value : toggle->OnText(), on ? toggle->OffText() : value);
    }
    return true;
}

void QtConsoleView::SetText(const std::string& control, const std::string& text) {
    // "SWInterlace.on" and "SWInterlace.off" name the state captions of a
    // switch.
    if (SetSwitchStateText(control, text)) {
        return;
    }
    QObject* object = Find(control);
    if (object == nullptr) {
        return;
    }
    const QString value = ToQt(text);
    // The order of the tests matters. QGroupBox, QMenu, QLineEdit and QTreeView are all widgets,
    // so each must be tried before the generic QWidget branch, which would set a tab text or
    // window title.
    if (auto* label = qobject_cast<QLabel*>(object)) {
        label->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        button->setText(value);
    } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
        group->setTitle(value);
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        action->setText(value);
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->setTitle(value);
    } else if (auto* edit = qobject_cast<QLineEdit*>(object)) {
        edit->setText(value);
    } else if (auto* tree = qobject_cast<QTreeView*>(object)) {
        // A folder tree takes the text as the folder to show.
        folders::ShowFolder(*tree, value);
    } else if (auto* widget = qobject_cast<QWidget*>(object)) {
        if (QTabWidget* tabs = OwningTabs(widget)) {
            tabs->setTabText(tabs->indexOf(widget), value);
        } else {
            // A panel's caption is its title when it is shown in a window
            // of its own.
            widget->setWindowTitle(value);
        }
    }
}

void QtConsoleView::SetStatusText(int panel, const std::string& text) {
    if (StatusPanels* status = Status()) {
        status->SetText(panel, ToQt(text));
    }
}

void QtConsoleView::SetStatusWidth(int panel, int width) {
    if (StatusPanels* status = Status()) {
        status->SetWidth(panel, width);
    }
}

void QtConsoleView::SetEnabled(const std::string& control, bool enabled) {
    QObject* object = Find(control);
    // A pending control is never enabled; disabling it still goes through.
    if (object != nullptr && enabled && IsPending(*object)) {
        return;  // its feature is not built yet
    }
    // A missing control leaves object null, and qobject_cast of null gives null, so none of the
    // branches run.
    if (auto* action = qobject_cast<QAction*>(object)) {
        action->setEnabled(enabled);
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        // A menu is switched through its menu action, the entry that stands for it in its menu bar
        // or parent menu.
        menu->menuAction()->setEnabled(enabled);
    } else if (auto* widget = qobject_cast<QWidget*>(object)) {
        if (QTabWidget* tabs = OwningTabs(widget)) {
            // A tab page enables or disables its whole tab, not only the page's content.
            tabs->setTabEnabled(tabs->indexOf(widget), enabled);
        } else {
            widget->setEnabled(enabled);
        }
    }
}

void QtConsoleView::SetVisible(const std::string& control, bool visible) {
    QObject* object = Find(control);
    if (auto* action = qobject_cast<QAction*>(object)) {
        action->setVisible(visible);
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->menuAction()->setVisible(visible);
    } else if (auto* widget = qobject_cast<QWidget*>(object)) {
        if (QTabWidget* tabs = OwningTabs(widget)) {
            // A tab page shows or hides its tab in the tab bar.
            tabs->setTabVisible(tabs->indexOf(widget), visible);
        } else {
            widget->setVisible(visible);
        }
    }
}

// Refills the list from the core's strings and selects `position`. A list with the "thumbnails"
// property shows file names, keeps each full path in Qt::UserRole and in the tool tip, and hands
// all paths to the ThumbnailLoader once the entries exist.
void QtConsoleView::FillList(QListWidget& list, const std::vector<std::string>& items,
                             int position) {
    const bool thumbnails = list.property("thumbnails").toBool();
    QStringList paths;
    {
        // Filling a list is not an operator's change: no handler may run.
        const QSignalBlocker blocker(&list);
        list.clear();
        for (const std::string& item : items) {
            auto* entry = new QListWidgetItem(&list);
            const QString text = ToQt(item);
            if (thumbnails) {
                // A thumbnail is captioned with its file name; the hint
                // tells the whole path.
                entry->setText(QFileInfo(text).fileName());
                entry->setToolTip(text);
                entry->setData(Qt::UserRole, text);
                paths << text;
            } else {
                entry->setText(text);
            }
            // No tick box until the core gives the entry its tick.
            entry->setFlags(entry->flags() & ~Qt::ItemIsUserCheckable);
        }
    }
    // The selection comes after the blocker's scope has ended; SelectItem blocks signals on its
    // own.
    SelectItem(list, position);
    if (thumbnails) {
        ThumbnailLoader::Of(list).Load(paths);
    }
}

// Any position outside 0..count-1, -1 included, leaves no current row and no selection. With 5
// entries, position 5 selects nothing.
void QtConsoleView::SelectItem(QListWidget& list, int position) {
    const QSignalBlocker blocker(&list);
    if (position >= 0 && position < list.count()) {
        list.setCurrentRow(position);
        list.scrollToItem(list.item(position));
    } else {
        list.setCurrentRow(-1);
        list.clearSelection();
    }
}

// Makes every entry checkable and sets its tick from `ticks`. Rows past the end of the vector are
// unticked, so 4 rows with {true, false} tick only row 0.
void QtConsoleView::SetTicks(const std::string& control, const std::vector<bool>& ticks) {
    auto* list = FindAs<QListWidget>(control, "list");
    if (list == nullptr) {
        return;
    }
    const QSignalBlocker blocker(list);
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* entry = list->item(row);
        const bool ticked =
            row < static_cast<int>(ticks.size()) && ticks[static_cast<std::size_t>(row)];
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void QtConsoleView::SelectItem(const std::string& control, int position) {
    if (auto* list = FindAs<QListWidget>(control, "list")) {
        SelectItem(*list, position);
    }
}

void QtConsoleView::SetPicture(const std::string& control, const std::string& path,
                               PictureTone tone) {
    if (auto* label = FindAs<QLabel>(control, "picture")) {
        // The gray tone asks the preview loader for a grayscale picture.
        PreviewLoader::Of(*label).Show(ToQt(path), tone == PictureTone::Gray);
    }
}

// Lists go through FillList; combo boxes are refilled here. Find already warns about a missing
// control, so the warning below covers only a control of another type.
void QtConsoleView::SetItems(const std::string& control, const std::vector<std::string>& items,
                             int position) {
    QObject* object = Find(control);
    if (auto* list = qobject_cast<QListWidget*>(object)) {
        FillList(*list, items, position);
        return;
    }
    auto* combo = qobject_cast<QComboBox*>(object);
    if (combo == nullptr) {
        if (object != nullptr) {
            qWarning("Console control %s is no list", control.c_str());
        }
        return;
    }
    // Filling a list is not an operator's choice: no change handler may run.
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const std::string& item : items) {
        combo->addItem(ToQt(item));
    }
    const bool named = position >= 0 && position < combo->count();
    // An out-of-range position, -1 included, leaves the combo with no current entry.
    combo->setCurrentIndex(named ? position : -1);
}

void QtConsoleView::SetGaugeMaximum(const std::string& control, int maximum) {
    auto* gauge = FindAs<QProgressBar>(control, "gauge");
    if (gauge == nullptr) {
        return;
    }
    // A negative maximum counts as 0.
    const int logical = std::max(0, maximum);
    // Qt resets a value that falls outside the new range; a gauge keeps as
    // much of it as the new maximum allows.
    const int position = std::clamp(gauge->value(), 0, logical);
    gauge->setProperty(kGaugeMaximum, logical);
    // The property keeps the logical maximum, but the range is at least 0..1 so the bar never
    // becomes a busy indicator. A logical 0 gives the range 0..1, and SetGaugePosition still holds
    // the value at 0.
    gauge->setRange(0, std::max(1, logical));
    gauge->setValue(position);
}

void QtConsoleView::SetGaugePosition(const std::string& control, int position) {
    auto* gauge = FindAs<QProgressBar>(control, "gauge");
    if (gauge == nullptr) {
        return;
    }
    // Qt ignores a value outside the range; a gauge stops at its ends instead.
    gauge->setValue(std::clamp(position, 0, GaugeMaximum(*gauge)));
}

void QtConsoleView::ShowPage(const std::string& tab) {
    // A widget that is no tab page gets its own warning; a missing control was already warned
    // about by Find.
    auto* page = FindAs<QWidget>(tab, "tab page");
    if (QTabWidget* tabs = OwningTabs(page)) {
        tabs->setCurrentWidget(page);
    } else if (page != nullptr) {
        qWarning("Console control %s is no tab page", tab.c_str());
    }
}

// The caption goes on the first window only.
void QtConsoleView::SetWindowCaption(const std::string& caption) {
    if (!windows_.empty() && !windows_.front().isNull()) {
        windows_.front()->setWindowTitle(ToQt(caption));
    }
}

// Rebuilds `menu` as a set of exclusive, checkable actions, one per caption. Choosing entry n
// calls menuChosen with the menu's name and n, if a handler is set at that moment.
void QtConsoleView::SetRadioMenu(const std::string& menu, const std::vector<std::string>& captions,
                                 int checked) {
    auto* target = FindAs<QMenu>(menu, "menu");
    if (target == nullptr) {
        return;
    }
    target->clear();
    // The group owns the exclusivity; the menu owns the actions.
    auto* group = new QActionGroup(target);
    group->setExclusive(true);
    for (std::size_t n = 0; n < captions.size(); ++n) {
        QAction* action = target->addAction(ToQt(captions[n]));
        action->setCheckable(true);
        // A `checked` outside 0..size-1 leaves every entry unchecked.
        action->setChecked(static_cast<int>(n) == checked);
        group->addAction(action);
        // The lambda keeps its own copy of the name and the index. With the menu as context
        // object, the connection ends when the menu is destroyed.
        QObject::connect(action, &QAction::triggered, target, [this, menu, n] {
            if (menuChosen) {
                menuChosen(menu, static_cast<int>(n));
            }
        });
    }
}

// rows.front() is the header and the rest are data rows. The header's length sets the column
// count: short rows are padded with empty cells and extra cells are dropped. An empty `rows`
// leaves the table unchanged. Example: 3 rows of 4 cells give 4 columns and 2 table rows.
void QtConsoleView::SetTable(const std::string& control,
                             const std::vector<std::vector<std::string>>& rows,
                             const std::vector<int>& widths) {
    auto* table = FindAs<QTableWidget>(control, "table");
    if (table == nullptr || rows.empty()) {
        return;
    }
    const int columns = static_cast<int>(rows.front().size());
    table->setColumnCount(columns);
    QStringList headers;
    for (const auto& header : rows.front()) {
        headers << ToQt(header);
    }
    table->setHorizontalHeaderLabels(headers);
    // Lowering the row count drops the rows below. Items of the remaining rows are reused and only
    // their text is rewritten.
    table->setRowCount(static_cast<int>(rows.size()) - 1);
    // The photo list changes on every placement and can hold thousands of
    // rows: the cells are rewritten quietly and the visible part repainted
    // once, instead of one change notice per cell.
    const QSignalBlocker quiet(table->model());
    for (int row = 1; row < static_cast<int>(rows.size()); ++row) {
        for (int column = 0; column < columns; ++column) {
            const auto& cells = rows[static_cast<std::size_t>(row)];
            const QString text = column < static_cast<int>(cells.size())
                                     ? ToQt(cells[static_cast<std::size_t>(column)])
                                     : QString();
            if (QTableWidgetItem* item = table->item(row - 1, column)) {
                item->setText(text);
            } else {
                table->setItem(row - 1, column, new QTableWidgetItem(text));
            }
        }
    }
    // Only the columns that have a width in `widths` are resized.
    for (int column = 0; column < columns && column < static_cast<int>(widths.size()); ++column) {
        table->setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
    }
    // With the model's signals blocked the view got no change notice, so it is repainted here
    // once.
    table->viewport()->update();
}

namespace {

// The table's row for a row of the core's grid (row 0 is the header there),
// or -1 when `row` names none below `limit`.
int TableRow(int row, int limit) { return row >= 1 && row - 1 < limit ? row - 1 : -1; }

// Writes `cells` into table row `at` using the table's current column count, padding and dropping
// cells as SetTable does.
void WriteRow(QTableWidget& table, int at, const std::vector<std::string>& cells) {
    for (int column = 0; column < table.columnCount(); ++column) {
        const QString text = column < static_cast<int>(cells.size())
                                 ? ToQt(cells[static_cast<std::size_t>(column)])
                                 : QString();
        if (QTableWidgetItem* item = table.item(at, column)) {
            item->setText(text);
        } else {
            table.setItem(at, column, new QTableWidgetItem(text));
        }
    }
}

}  // namespace

// Rewrites an existing row. Core row 0, the header, and rows past the end are ignored.
void QtConsoleView::SetTableRow(const std::string& control, int row,
                                const std::vector<std::string>& cells) {
    auto* table = FindAs<QTableWidget>(control, "table");
    if (table == nullptr) {
        return;
    }
    const int at = TableRow(row, table->rowCount());
    if (at >= 0) {
        WriteRow(*table, at, cells);
    }
}

void QtConsoleView::InsertTableRow(const std::string& control, int row,
                                   const std::vector<std::string>& cells) {
    auto* table = FindAs<QTableWidget>(control, "table");
    if (table == nullptr) {
        return;
    }
    // The limit is one more than the row count, so a new row can be appended: with 3 table rows,
    // core row 4 inserts at table row 3, the end.
    const int at = TableRow(row, table->rowCount() + 1);
    if (at >= 0) {
        table->insertRow(at);
        WriteRow(*table, at, cells);
    }
}

// Moves one row, using the core's numbering. An unknown row or a move onto the same row does
// nothing.
void QtConsoleView::MoveTableRow(const std::string& control, int from, int to) {
    auto* table = FindAs<QTableWidget>(control, "table");
    if (table == nullptr) {
        return;
    }
    const int source = TableRow(from, table->rowCount());
    const int target = TableRow(to, table->rowCount());
    if (source < 0 || target < 0 || source == target) {
        return;
    }
    // The row's items travel with it: nothing else of the table is written.
    std::vector<QTableWidgetItem*> items;
    for (int column = 0; column < table->columnCount(); ++column) {
        // takeItem detaches each item before removeRow would delete it.
        items.push_back(table->takeItem(source, column));
    }
    table->removeRow(source);
    // The target index applies after the removal, so the row ends at the asked position. With rows
    // A B C D, moving core row 1 to core row 3 gives B C A D, with A at table row 2.
    table->insertRow(target);
    for (int column = 0; column < table->columnCount(); ++column) {
        // Cells that had no item stay empty.
        if (QTableWidgetItem* item = items[static_cast<std::size_t>(column)]) {
            table->setItem(target, column, item);
        }
    }
}

}  // namespace tesselux
