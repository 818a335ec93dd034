/*
 * Shows a progress dialog for a web update check and turns its button and close box into
 * WebUpdate::Cancel. The constructor installs three callbacks on the WebUpdate: a status text,
 * which also sets the bar back to busy; byte progress, shown in thousandths once a total is known;
 * and finished, which closes the window. The destructor clears those callbacks so the update stops
 * calling into the window. ShowWebUpdate refuses while a check runs, starts the check, and centres
 * and shows the window, which deletes itself when closed.
 */
#include "ui/views/WebUpdateWindow.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "config/texts/InterfaceTexts.h"
#include "update/WebUpdate.h"

namespace tesselux {

namespace {

constexpr int kCaptionKey = 165;
constexpr int kCancelText = 1;  // web-update window text
// Progress is shown in thousandths, so byte counts beyond int never reach the bar.
constexpr int kPermille = 1000;

}  // namespace

WebUpdateWindow::WebUpdateWindow(QWidget* parent, WebUpdate& update, const InterfaceTexts& texts,
                                 double scale)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      update_(update),
      status_(new QLabel(this)),
      progress_(new QProgressBar(this)),
      cancel_(new QPushButton(QString::fromStdString(texts.WebUpdate(kCancelText)), this)) {
    setObjectName("WebUpdateForm");
    setWindowTitle(QString::fromStdString(texts.Text(kCaptionKey)));
    // The base width is scaled and rounded, e.g. 380 at scale 1.25 gives 475 pixels.
    setMinimumWidth(static_cast<int>(std::lround(kWidth * scale)));
    status_->setObjectName("UpdateStatus");
    status_->setWordWrap(true);
    progress_->setObjectName("UpdateProgress");
    progress_->setRange(0, 0);  // busy until the size is known
    progress_->setTextVisible(false);
    cancel_->setObjectName("UpdateCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(progress_);
    layout->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, [this] { update_.Cancel(); });

    // A new status starts a stage of unknown size, so the bar is busy again until a total arrives.
    update_.statusChanged = [this](const std::string& text) {
        status_->setText(QString::fromStdString(text));
        progress_->setRange(0, 0);
    };
    update_.progressed = [this](std::int64_t received, std::int64_t total) {
        if (total > 0) {
            progress_->setRange(0, kPermille);
            // Received is clamped to total, so the value stays at most 1000, and the product is
            // 64-bit; e.g. 3,000,000 of 12,000,000 bytes gives 250. A total of zero or less leaves
            // the bar as it was.
            progress_->setValue(static_cast<int>(std::min(received, total) * kPermille / total));
        }
    };
    // The outcome is ignored; with WA_DeleteOnClose the close also deletes the window.
    update_.finished = [this](WebUpdate::Outcome) { close(); };
}

WebUpdateWindow::~WebUpdateWindow() {
    // Cleared so the update never calls into a deleted window.
    update_.statusChanged = nullptr;
    update_.progressed = nullptr;
    update_.finished = nullptr;
}

void WebUpdateWindow::reject() {
    update_.Cancel();
    QDialog::reject();
}

WebUpdateWindow* WebUpdateWindow::ShowWebUpdate(QWidget* parent, WebUpdate& update,
                                                const InterfaceTexts& texts, double scale,
                                                WebUpdateSettings settings) {
    if (update.Running()) {
        return nullptr;  // the window of the running check is open
    }
    // Built before Start so its callbacks are in place for whatever Start reports; it was never
    // shown, so a failed start just deletes it.
    auto* window = new WebUpdateWindow(parent, update, texts, scale);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!update.Start(std::move(settings))) {
        delete window;
        return nullptr;
    }
    // Without a parent the primary screen is used; adjustSize comes first so rect has its laid-out
    // size and the centring is right.
    if (const QScreen* screen =
            parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen()) {
        window->adjustSize();
        window->move(screen->availableGeometry().center() - window->rect().center());
    }
    window->show();
    return window;
}

}  // namespace tesselux
