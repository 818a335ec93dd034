#include "ui/views/TForm2.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace tesselux {

namespace {

Qt::WindowFlags FlagsFor(ViewerBorder border) {
    const Qt::WindowFlags always = Qt::Window | Qt::WindowStaysOnTopHint;
    if (border == ViewerBorder::None) {
        return always | Qt::FramelessWindowHint;
    }
    // A caption with the close box and nothing else.
    return always | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

}  // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent, FlagsFor(ViewerBorder::Sizeable)) {
    setObjectName("TForm2");
    setWindowTitle("Tesselux Viewer");
    // The audience's window never keeps the program running once the
    // console has closed (on another X screen it is a window of its own).
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(kClientWidth, kClientHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
}

void TForm2::TakeView(QWidget& view) {
    layout()->addWidget(&view);
    view.show();
    // The view covers the whole window: its double clicks and keys are the
    // window's. Installed once; the filter asks whether the view is here.
    view.removeEventFilter(this);
    view.installEventFilter(this);
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && leaveFullScreen) {
        leaveFullScreen();
    } else if (event->key() == Qt::Key_F11 && toggleFullScreen) {
        toggleFullScreen();
    } else {
        QWidget::keyPressEvent(event);
    }
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    auto* view = qobject_cast<QWidget*>(watched);
    if (view == nullptr || view->window() != this) {
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonDblClick && leaveFullScreen) {
        leaveFullScreen();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_F11) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QMargins TForm2::FrameMargins() const {
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

QRect TForm2::NormalFrame() const {
    const QRect client = frame_.maximised ? normal_ : geometry();
    return client.marginsAdded(frame_.maximised ? QMargins() : FrameMargins());
}

void TForm2::PlaceNormalFrame(const QRect& frame) {
    const QRect client = frame.marginsRemoved(frame_.maximised ? QMargins() : FrameMargins());
    normal_ = client;
    if (!frame_.maximised) {
        const bool fixed = minimumSize() == maximumSize();
        FixSize(false);
        setGeometry(client);
        FixSize(fixed);
    }
}

QScreen* TForm2::CurrentScreen() const {
    // Screens of one desktop tell apart by position (the operator may have
    // dragged the window across); separate X screens share coordinates, so
    // there the window's own screen counts.
    QScreen* own = screen();
    const QPoint centre = geometry().center();
    for (QScreen* sibling : own->virtualSiblings()) {
        if (sibling->geometry().contains(centre)) {
            return sibling;
        }
    }
    return own;
}

void TForm2::TakeScreen(QScreen& target) {
    if (windowHandle() == nullptr) {
        create();
    }
    windowHandle()->setScreen(&target);
}

void TForm2::FixSize(bool fixed) {
    if (fixed) {
        setFixedSize(normal_.size());
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TForm2::ApplyFrame(const ViewerFrame& frame) {
    const bool wasVisible = isVisible();
    QScreen* target = CurrentScreen();
    if (!frame_.maximised) {
        normal_ = geometry();
    }
    frame_ = frame;
    if (windowFlags() != FlagsFor(frame.border)) {
        setWindowFlags(FlagsFor(frame.border));  // hides the window
    }
    if (frame.maximised && frame.border == ViewerBorder::None) {
        // Full screen on the screen the window is on: placed there by hand
        // too, since without a window manager nobody else would.
        FixSize(false);
        TakeScreen(*target);
        setGeometry(target->geometry());
        setWindowState(Qt::WindowFullScreen);
    } else if (frame.maximised) {
        FixSize(false);
        TakeScreen(*target);
        setWindowState(Qt::WindowMaximized);
    } else {
        setWindowState(Qt::WindowNoState);
        setGeometry(normal_);
        FixSize(frame.border == ViewerBorder::Single);
    }
    if (wasVisible) {
        show();
    }
}

void TForm2::PlaceOn(QScreen& target) {
    if (!frame_.maximised) {
        normal_ = geometry();
    }
    normal_.moveCenter(target.availableGeometry().center());
    TakeScreen(target);
    if (frame_.maximised && frame_.border == ViewerBorder::None) {
        setGeometry(target.geometry());
    } else if (frame_.maximised) {
        // A window manager maximises on the screen the window stands on.
        setWindowState(Qt::WindowNoState);
        setGeometry(normal_);
        setWindowState(Qt::WindowMaximized);
    } else {
        setGeometry(normal_);
    }
}

}  // namespace tesselux
