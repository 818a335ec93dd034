/*
 * Binds each widget under a root whose object name matches an entry of ConsoleControlTable to the
 * ControlValues store. The constructor connects each found widget's change signal to the store and
 * shows its current value; a listener on the store then shows any value again whenever it changes,
 * whoever changed it. Values are written into widgets with the widget's signals blocked, so
 * showing a value never writes it back. Drop-down lists are the exception on the way in: their
 * choice goes to Interlocks, not straight to the store.
 */
#include "ui/widgets/ControlBinding.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include "config/settings/ControlValues.h"
#include "config/settings/Interlocks.h"

namespace tesselux {

ControlBinding::ControlBinding(QObject& root, ControlValues& values, Interlocks& interlocks)
    : QObject(&root), root_(root), values_(values), interlocks_(interlocks) {
    // findChild searches the whole tree under root and takes the first match; table entries
    // without a widget are skipped.
    for (const auto& definition : ConsoleControlTable()) {
        const std::string name(definition.name);
        if (QObject* widget = root_.findChild<QObject*>(QString::fromStdString(name))) {
            BindWidget(*widget, name);
            ShowValue(name);
        }
    }
    // Every store change, including those the widgets write, comes back through ShowValue.
    values_.AddListener([this](const std::string& name) { ShowValue(name); });
}

void ControlBinding::BindWidget(QObject& widget, const std::string& name) {
    // Dereferenced without a check because the constructor only passes names taken from the
    // control table.
    const ControlDefinition& definition = *FindControlDefinition(name);
    if (auto* slider = qobject_cast<QAbstractSlider*>(&widget)) {
        // The table's limits are doubles, truncated for int controls; e.g. 0.5 to 10.9 becomes 0
        // to 10.
        slider->setRange(static_cast<int>(definition.minimum), static_cast<int>(definition.maximum));
        connect(slider, &QAbstractSlider::valueChanged, this,
                [this, name](int value) { values_.SetNumber(name, value); });
    } else if (auto* spin = qobject_cast<QSpinBox*>(&widget)) {
        spin->setRange(static_cast<int>(definition.minimum), static_cast<int>(definition.maximum));
        connect(spin, &QSpinBox::valueChanged, this,
                [this, name](int value) { values_.SetNumber(name, value); });
    } else if (auto* real = qobject_cast<QDoubleSpinBox*>(&widget)) {
        real->setRange(definition.minimum, definition.maximum);
        connect(real, &QDoubleSpinBox::valueChanged, this,
                [this, name](double value) { values_.SetNumber(name, value); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        // Any button bound here becomes checkable so toggled fires; a plain push button turns into
        // a latching one.
        button->setCheckable(true);
        connect(button, &QAbstractButton::toggled, this,
                [this, name](bool on) { values_.SetFlag(name, on); });
    } else if (auto* list = qobject_cast<QComboBox*>(&widget)) {
        // Only the operator's own choice runs the list's handler.
        connect(list, &QComboBox::activated, this,
                [this, name](int index) { interlocks_.OperatorChoseEntry(name, index); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
        // textEdited fires only for the operator's typing, never for setText, so values shown by
        // ShowValue are not written back.
        connect(edit, &QLineEdit::textEdited, this,
                [this, name](const QString& text) { values_.SetText(name, text.toStdString()); });
    }
}

void ControlBinding::ShowValue(const std::string& name) {
    // The widget is looked up again each time, so a name with no widget or no definition is
    // ignored.
    QObject* widget = root_.findChild<QObject*>(QString::fromStdString(name));
    const ControlDefinition* definition = FindControlDefinition(name);
    if (widget == nullptr || definition == nullptr) {
        return;
    }
    const QSignalBlocker blocker(widget);
    if (definition->kind == ControlKind::Text) {
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            edit->setText(QString::fromStdString(values_.Text(name)));
        }
        return;
    }
    // Text controls have returned above, so Number is only read for numeric, flag and list
    // controls.
    const double value = values_.Number(name);
    if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
        slider->setValue(values_.Integer(name));
    } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
        spin->setValue(values_.Integer(name));
    } else if (auto* real = qobject_cast<QDoubleSpinBox*>(widget)) {
        real->setValue(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // Any non-zero number counts as checked.
        button->setChecked(value != 0);
        button->update();
    } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
        const int position = values_.Integer(name);
        // A stored position past the last entry shows no selection, e.g. 5 in a three-entry list
        // gives -1.
        list->setCurrentIndex(position < list->count() ? position : -1);
    }
}

}  // namespace tesselux
