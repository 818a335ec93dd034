#pragma once

#include <QObject>

namespace tesselux {

class ControlValues;
class Interlocks;

// Ties every setting widget of the console to its value, found by object
// name: the widget shows the value, and an operator's change writes it back.
// Bars, spin boxes, check boxes, switches and text boxes; drop-down lists
// pass the operator's choice through the interlocks, which run the list's
// handler. There is one store, so widget and value never disagree.
class ControlBinding final : public QObject {
    Q_OBJECT

public:
    ControlBinding(QObject& root, ControlValues& values, Interlocks& interlocks);

private:
    void BindWidget(QObject& widget, const std::string& name);
    void ShowValue(const std::string& name);

    QObject& root_;
    ControlValues& values_;
    Interlocks& interlocks_;
};

}  // namespace tesselux
