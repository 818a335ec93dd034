#pragma once

#include <functional>

#include <QRect>
#include <QWidget>

#include "dynamics/console/ViewerWindow.h"

class QScreen;

namespace tesselux {

// The audience window. It has no controls of its own: the console moves its
// mosaic view in here to show it on a second screen, and back again. It is a
// top-level window of its own (its own taskbar entry), always on top, with
// only a close box; the close box hides it.
class TForm2 final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 784;
    static constexpr int kClientHeight = 562;

    explicit TForm2(QWidget* parent = nullptr);

    // The view fills the whole client area.
    void TakeView(QWidget& view);
    // Border and size, on the screen the window is on. Without a border,
    // maximised covers that whole screen.
    void ApplyFrame(const ViewerFrame& frame);
    const ViewerFrame& Frame() const { return frame_; }
    // Moves the window to `screen`: covering it when full screen, otherwise
    // centred on it. Also while hidden, for the next detach.
    void PlaceOn(QScreen& screen);
    // The screen the window is on, or will open on.
    QScreen* CurrentScreen() const;
    // The window with its frame where it stands, or would stand, when
    // neither maximised nor full screen; and a new such place.
    QRect NormalFrame() const;
    void PlaceNormalFrame(const QRect& frame);

    // The operator's ways out of full screen (Escape, a double click) and
    // F11, which switches it; told only while the window holds the view.
    std::function<void()> leaveFullScreen;
    std::function<void()> toggleFullScreen;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakeScreen(QScreen& screen);
    void FixSize(bool fixed);
    // Frame widths around the client area, once the window system drew them.
    QMargins FrameMargins() const;

    ViewerFrame frame_;
    // Where the window stands when it is neither maximised nor full screen.
    QRect normal_;
};

}  // namespace tesselux
