/*
 * Shows the about box: a fixed-size, always-on-top dialog whose logo label fills the client area,
 * with a version label laid over the picture. A mouse release on the logo closes the dialog.
 * ShowAbout creates the dialog, centres it on a screen and shows it. It frees the dialog through
 * WA_DeleteOnClose, so callers must not keep the returned pointer past closing.
 */
#include "ui/AboutWindow.h"

#include <cmath>

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "ui/Icons.h"

namespace tesselux {

namespace {

// Rounds to the nearest pixel; 135 at scale 1.5 gives 202.5, and lround takes it to 203.
int Scaled(int pixels, double scale) { return static_cast<int>(std::lround(pixels * scale)); }

}  // namespace

AboutWindow::AboutWindow(QWidget* parent, const std::string& caption,
                         const std::string& versionText, double scale)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("AboutForm");
    setWindowTitle(QString::fromStdString(caption));
    const QSize client(Scaled(kWidth, scale), Scaled(kHeight, scale));
    // The client area is kWidth by kHeight times `scale`, and the user cannot resize it.
    setFixedSize(client);

    auto* logo = new QLabel(this);
    logo->setObjectName("LogoImg");
    logo->setGeometry(QRect(QPoint(0, 0), client));
    logo->setPixmap(icons::Logo(client));
    logo->setCursor(Qt::PointingHandCursor);
    // Mouse events on the logo go to eventFilter below.
    logo->installEventFilter(this);

    // Right-aligned from (135, 50) to the right edge, over the picture.
    auto* version =
        new QLabel(QStringLiteral("Tesselux ") + QString::fromStdString(versionText), this);
    version->setObjectName("VersionLbl");
    version->setAlignment(Qt::AlignRight | Qt::AlignTop);
    version->setStyleSheet("color: #0e2a47; font-weight: bold; background: transparent;");
    const int left = Scaled(135, scale);
    const int top = Scaled(50, scale);
    // The label runs from the scaled left offset to 12 scaled pixels short of the right edge, down
    // to the bottom.
    version->setGeometry(left, top, client.width() - left - Scaled(12, scale),
                         client.height() - top);
    // Clicks on the version text fall through to the logo beneath, so they close the dialog too.
    version->setAttribute(Qt::WA_TransparentForMouseEvents);
}

AboutWindow* AboutWindow::ShowAbout(QWidget* parent, const std::string& caption,
                                    const std::string& versionText, double scale) {
    auto* window = new AboutWindow(parent, caption, versionText, scale);
    // The dialog deletes itself when closed, so the pointer returned below dangles afterwards.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Uses the parent's screen, else the primary screen; when neither exists the window keeps its
    // default position.
    if (const QScreen* screen =
            parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen()) {
        window->move(screen->availableGeometry().center() - window->rect().center());
    }
    window->show();
    return window;
}

// Only the logo has this filter installed in the code shown. A mouse release closes the dialog and
// consumes the event, and every other event goes to QDialog.
bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tesselux
