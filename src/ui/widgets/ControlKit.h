#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QWidget;

namespace tesselux {
class ToggleSwitch;
}

// Factories for the console's named controls. Each returns a widget owned by
// `parent`, named so the core can address it, and set to its initial state.
namespace tesselux::kit {

QLabel* Label(QWidget* parent, const char* name, const QString& text);
QPushButton* Button(QWidget* parent, const char* name, const QString& text);
QCheckBox* Check(QWidget* parent, const char* name, const QString& text, bool checked = false);
QRadioButton* Radio(QWidget* parent, const char* name, const QString& text, bool checked = false);
ToggleSwitch* Switch(QWidget* parent, const char* name, bool on);
// A horizontal scroll bar; `largeStep` is what a click into the track moves.
QScrollBar* Bar(QWidget* parent, const char* name, int minimum, int maximum, int value,
                int largeStep = 1);
QSpinBox* Spin(QWidget* parent, const char* name, int minimum, int maximum, int value);
QDoubleSpinBox* RealSpin(QWidget* parent, const char* name, double minimum, double maximum,
                         double value, double step, int decimals);
// A drop-down list; a position that names no entry selects none.
QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items, int position);
// A thin text-less progress gauge.
QProgressBar* Gauge(QWidget* parent, const char* name);
QGroupBox* Group(QWidget* parent, const char* name, const QString& title);
// A picture area of a fixed size with a plain background.
QLabel* Picture(QWidget* parent, const char* name, QSize size, const QColor& background);
// A thumbnail view: one scrolling row of icons, with tick boxes when
// `checkable`.
QListWidget* Thumbnails(QWidget* parent, const char* name, QSize iconSize, bool checkable);
// A list of file names, each with a tick box.
QListWidget* CheckList(QWidget* parent, const char* name);

// A grid layout for `parent` with the console's spacing.
QGridLayout* Grid(QWidget* parent, int margin = 12);
// Box layouts with the console's spacing; without a parent they nest.
QVBoxLayout* Column(QWidget* parent, int margin = 10);
QHBoxLayout* Row(QWidget* parent, int margin = 10);

}  // namespace tesselux::kit
