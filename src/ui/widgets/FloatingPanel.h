#pragma once

#include <QPointer>

class QDialog;
class QWidget;

namespace tesselux {

struct LifecycleState;

// "Show Controls": the hidden mosaic settings panel shown in a window of its
// own, always on top, with only a close box. Each request first takes the
// panel back to its hidden place; an open window is resized and reused,
// otherwise a new one is made. Closing the window clears
// `FloatingPanelOpen`; the panel stays in the closed window until the next
// request.
class FloatingPanel {
public:
    FloatingPanel(QWidget& console, QWidget& panel, LifecycleState& state);

    void ShowAdmin();
    QDialog* Window() const { return window_; }

private:
    QWidget& console_;
    QWidget& panel_;
    QWidget* hiddenPlace_;
    LifecycleState& state_;
    QPointer<QDialog> window_;
};

}  // namespace tesselux
