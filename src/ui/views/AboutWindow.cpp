/*
 * Builds the fixed-size about window: a label filling the window shows a logo drawn at the scaled
 * client size, and a version label sits over it on a translucent panel. ShowAbout creates a
 * window, centres it on a screen and shows it. The window filters the logo label's events, so a
 * click release on the picture closes it. scale multiplies every design size, from the 350 by 100
 * client area down to the margins and padding.
 */
#include "ui/views/AboutWindow.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "ui/style/Icons.h"

namespace tesselux {

namespace {

// Rounds to the nearest pixel. Example: 135 at scale 1.25 is 168.75, giving 169.
int Scaled(int pixels, double scale) { return static_cast<int>(std::lround(pixels * scale)); }

}  // namespace

AboutWindow::AboutWindow(QWidget* parent, const std::string& caption,
                         const std::string& versionText, double scale)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("AboutForm");
    setWindowTitle(QString::fromStdString(caption));
    // Example: scale 1.5 gives a 525 by 150 client area, and the logo is drawn at exactly that
    // size so it is not stretched.
    const QSize client(Scaled(kWidth, scale), Scaled(kHeight, scale));
    setFixedSize(client);

    auto* logo = new QLabel(this);
    logo->setObjectName("LogoImg");
    logo->setGeometry(QRect(QPoint(0, 0), client));
    logo->setPixmap(icons::Logo(client));
    logo->setCursor(Qt::PointingHandCursor);
    logo->installEventFilter(this);

    // Right-aligned below (135, 50), on a light translucent panel of its
    // own so it reads over any part of the picture.
    auto* version =
        new QLabel(QStringLiteral("Tesselux ") + QString::fromStdString(versionText), this);
    version->setObjectName("VersionLbl");
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(QStringLiteral("color: #0e2a47; font-weight: bold; "
                                          "background: rgba(255, 255, 255, 205); "
                                          "border-radius: %1px; padding: %2px %3px;")
                               .arg(Scaled(6, scale))
                               .arg(Scaled(3, scale))
                               .arg(Scaled(8, scale)));
    // Polishing applies the label's style sheet first, so adjustSize counts the bold font and
    // padding.
    version->ensurePolished();
    version->adjustSize();
    const int right = client.width() - Scaled(12, scale);
    // The label's right edge sits 12 scaled pixels in from the right, and it is narrowed so its
    // left edge never passes x 135. Example at scale 1: right is 338, so the width is at most 203.
    const int width = std::min(version->width(), right - Scaled(135, scale));
    version->setGeometry(right - width, Scaled(50, scale), width, version->height());
    // Clicks on the version label fall through to the logo beneath, so they close the window too.
    version->setAttribute(Qt::WA_TransparentForMouseEvents);
}

AboutWindow* AboutWindow::ShowAbout(QWidget* parent, const std::string& caption,
                                    const std::string& versionText, double scale) {
    auto* window = new AboutWindow(parent, caption, versionText, scale);
    // The returned pointer must not be used once the window has been closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (const QScreen* screen =
            parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen()) {
        // With no screen found the window keeps its default position.
        window->move(screen->availableGeometry().center() - window->rect().center());
    }
    window->show();
    return window;
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
    // Any mouse button released on the logo closes the window, and the event is consumed.
    if (event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tesselux
