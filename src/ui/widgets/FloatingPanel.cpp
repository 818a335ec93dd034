#include "ui/widgets/FloatingPanel.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include "dynamics/live/DynamicsState.h"

namespace tesselux {

namespace {

// The window is this much larger than the panel each way.
constexpr int kMargin = 6;

}  // namespace

FloatingPanel::FloatingPanel(QWidget& console, QWidget& panel, LifecycleState& state)
    : console_(console), panel_(panel), hiddenPlace_(panel.parentWidget()), state_(state) {}

void FloatingPanel::ShowAdmin() {
    panel_.hide();
    panel_.setParent(hiddenPlace_);
    if (!state_.FloatingPanelOpen || window_.isNull()) {
        delete window_.data();
        // A child of the console, so the core finds it by name and it goes
        // with the console.
        window_ = new QDialog(&console_, Qt::Dialog | Qt::WindowStaysOnTopHint |
                                             Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                             Qt::MSWindowsFixedSizeDialogHint);
        window_->setObjectName("FloatingPanel");
        window_->setFont(console_.font());
        QObject::connect(window_, &QDialog::finished, window_,
                         [this] { state_.FloatingPanelOpen = false; });
    }
    window_->setWindowTitle(panel_.windowTitle());
    window_->setFixedSize(panel_.size() + QSize(kMargin, kMargin));
    panel_.setParent(window_);
    panel_.move(0, 0);
    panel_.show();
    if (const QScreen* screen = console_.screen()) {
        window_->move(screen->availableGeometry().center() - window_->rect().center());
    }
    window_->show();
    window_->raise();
    state_.FloatingPanelOpen = true;
}

}  // namespace tesselux
