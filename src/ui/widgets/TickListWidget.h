#pragma once

#include <QListWidget>

namespace tesselux {

// A list whose entries carry tick boxes. It reports a released mouse button
// after the list has handled it, so a tick the click toggled is already in
// place when the release is reported.
class TickListWidget final : public QListWidget {
    Q_OBJECT

public:
    explicit TickListWidget(QWidget* parent = nullptr) : QListWidget(parent) {}

signals:
    void released();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace tesselux
