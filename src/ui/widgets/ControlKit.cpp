/*
 * Makes each console control with its parent, object name and starting state in one call. Named
 * sets the object name, which is how other code finds a widget with findChild. Several factories
 * also set dynamic properties such as picture, thumbnails, checkable, checkList or untitled;
 * nothing here reads them, they only mark the widget for code and style rules that do. The layout
 * factories fix margins on all four sides and the console's spacing.
 */
#include "ui/widgets/ControlKit.h"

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
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>

#include "ui/widgets/TickListWidget.h"
#include "ui/widgets/ToggleSwitch.h"

namespace tesselux::kit {

namespace {
// Returns the pointer it was given, so a factory can name and keep the widget in one expression;
// names are read as Latin-1.
template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
}  // namespace

QLabel* Label(QWidget* parent, const char* name, const QString& text) {
    return Named(new QLabel(text, parent), name);
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* button = Named(new QPushButton(text, parent), name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& text, bool checked) {
    auto* box = Named(new QCheckBox(text, parent), name);
    box->setChecked(checked);
    return box;
}

QRadioButton* Radio(QWidget* parent, const char* name, const QString& text, bool checked) {
    auto* button = Named(new QRadioButton(text, parent), name);
    button->setChecked(checked);
    return button;
}

ToggleSwitch* Switch(QWidget* parent, const char* name, bool on) {
    auto* toggle = Named(new ToggleSwitch(parent), name);
    toggle->setChecked(on);
    return toggle;
}

QScrollBar* Bar(QWidget* parent, const char* name, int minimum, int maximum, int value,
                int largeStep) {
    auto* bar = Named(new QScrollBar(Qt::Horizontal, parent), name);
    // Range comes before value: the default range is 0 to 99, so a value of 150 set first would be
    // clamped to 99.
    bar->setRange(minimum, maximum);
    bar->setPageStep(largeStep);
    bar->setSingleStep(1);
    bar->setValue(value);
    // A setting the keyboard can reach: Tab to it, arrows and page keys move it.
    bar->setFocusPolicy(Qt::StrongFocus);
    return bar;
}

QSpinBox* Spin(QWidget* parent, const char* name, int minimum, int maximum, int value) {
    auto* spin = Named(new QSpinBox(parent), name);
    // The same order for the same reason: a QSpinBox also starts at 0 to 99.
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    spin->setAlignment(Qt::AlignRight);
    return spin;
}

QDoubleSpinBox* RealSpin(QWidget* parent, const char* name, double minimum, double maximum,
                         double value, double step, int decimals) {
    auto* spin = Named(new QDoubleSpinBox(parent), name);
    // Decimals come first, since changing them can round the range and value; the range and value
    // set after keep the chosen precision.
    spin->setDecimals(decimals);
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step);
    spin->setValue(value);
    spin->setAlignment(Qt::AlignRight);
    return spin;
}

QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items, int position) {
    auto* combo = Named(new QComboBox(parent), name);
    combo->addItems(items);
    // Any position outside the items selects none, e.g. position 3 of three items gives -1.
    combo->setCurrentIndex(position >= 0 && position < items.size() ? position : -1);
    // Up to 16 entries show before the popup scrolls.
    combo->setMaxVisibleItems(16);
    return combo;
}

QProgressBar* Gauge(QWidget* parent, const char* name) {
    auto* gauge = Named(new QProgressBar(parent), name);
    gauge->setTextVisible(false);
    // A 0 to 100 range starting empty; the fixed 6-pixel height keeps it thin.
    gauge->setRange(0, 100);
    gauge->setValue(0);
    gauge->setFixedHeight(6);
    return gauge;
}

QGroupBox* Group(QWidget* parent, const char* name, const QString& title) {
    auto* group = Named(new QGroupBox(title, parent), name);
    // A group that starts without a caption keeps none; the look leaves it
    // no room for one.
    group->setProperty("untitled", title.isEmpty());
    return group;
}

QLabel* Picture(QWidget* parent, const char* name, QSize size, const QColor& background) {
    auto* picture = Named(new QLabel(parent), name);
    picture->setFixedSize(size);
    picture->setAlignment(Qt::AlignCenter);
    picture->setProperty("picture", true);
    // Under the application's style sheet only a style sheet paints a
    // background; the palette would be ignored.
    picture->setStyleSheet(
        QStringLiteral("background-color: %1;")
            .arg(background.alpha() == 0 ? QStringLiteral("transparent") : background.name()));
    return picture;
}

QListWidget* Thumbnails(QWidget* parent, const char* name, QSize iconSize, bool checkable) {
    // Both list factories make a TickListWidget and hand it back as a QListWidget.
    auto* list = Named(new TickListWidget(parent), name);
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::LeftToRight);
    // Left-to-right flow without wrapping keeps every entry in one row, which is why the vertical
    // scroll bar is off.
    list->setWrapping(false);
    list->setIconSize(iconSize);
    // Static movement keeps entries from being dragged out of order.
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setSpacing(6);
    // Every entry is one thumbnail with its caption; equal sizes let the
    // view lay out hundreds of them without measuring each.
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only recorded as a property; no tick box is made here.
    list->setProperty("checkable", checkable);
    list->setProperty("thumbnails", true);
    return list;
}

QListWidget* CheckList(QWidget* parent, const char* name) {
    auto* list = Named(new TickListWidget(parent), name);
    list->setViewMode(QListView::ListMode);
    list->setProperty("checkable", true);
    list->setProperty("checkList", true);
    return list;
}

QGridLayout* Grid(QWidget* parent, int margin) {
    auto* grid = new QGridLayout(parent);
    // The same margin on all four sides; cells are 10 pixels apart across and 8 down.
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    return grid;
}

QVBoxLayout* Column(QWidget* parent, int margin) {
    auto* column = new QVBoxLayout(parent);
    column->setContentsMargins(margin, margin, margin, margin);
    // Columns space their items 8 pixels apart, rows 10.
    column->setSpacing(8);
    return column;
}

QHBoxLayout* Row(QWidget* parent, int margin) {
    auto* row = new QHBoxLayout(parent);
    row->setContentsMargins(margin, margin, margin, margin);
    row->setSpacing(10);
    return row;
}

}  // namespace tesselux::kit
