#pragma once

#include <cstdint>

namespace tesselux {

class Console;

// How the viewer window is framed. It starts sizeable; the check boxes make it
// borderless or give it a fixed single border.
enum class ViewerBorder { Sizeable, None, Single };

struct ViewerFrame {
    ViewerBorder border = ViewerBorder::Sizeable;
    // Maximised; without a border that is full screen on the window's monitor.
    bool maximised = false;

    bool operator==(const ViewerFrame&) const = default;
};

// The pictures of the detach button.
enum class ViewerButtonPicture { Detach, Attach };

// The windows around the mosaic view as the core sees them: the audience's
// window, the view moving between the console's panel and that window, and
// the console's own stacking.
class ViewerHost {
public:
    virtual ~ViewerHost() = default;

    // The viewer window is on screen (its close box hides it).
    virtual bool ViewerVisible() const = 0;
    // The mosaic view fills the viewer window, or the console's panel.
    virtual void MoveViewToViewer() = 0;
    virtual void MoveViewToPanel() = 0;
    virtual void ShowViewer(const ViewerFrame& frame) = 0;
    // May throw; a window that refuses to hide is left as it is.
    virtual void HideViewer() = 0;
    virtual void ApplyFrame(const ViewerFrame& frame) = 0;
    virtual void SetButtonPicture(ViewerButtonPicture picture) = 0;
    // 0x00BBGGRR to the view and the commercials player, and to the panel
    // around the view when `withPanel`.
    virtual void SetBackground(std::uint32_t colour, bool withPanel) = 0;
    // False when the window system did not take the change.
    virtual bool SetConsoleOnTop(bool onTop) = 0;
};

// Detaching the mosaic view into the audience's window and attaching it
// again, the window's border and full-screen state, and the console's
// stay-on-top switch.
class ViewerWindow {
public:
    enum class Place { Attached, Detached, Closed };

    ViewerWindow(Console& console, ViewerHost& host) : console_(console), host_(host) {}

    // "Detach Viewer": detaches, or attaches when the window is on screen.
    void DetachViewer();
    void ReAttachViewer();
    // A click on "Borderless" or "Full screen", with both boxes' ticks.
    // While the window is not on screen nothing changes.
    void SetViewerWindow_2(bool borderless, bool fullScreen);
    // The stay-on-top menu item with its new tick.
    void StayOnTop(bool checked);

    // The background colour to the panel, the view and the player when the
    // console is first shown, and to the view and the player after a change.
    void ConsoleShown();
    void BackgroundChanged();
    // The button's caption after a language load, which puts up the
    // attached one.
    void LanguageApplied();

    Place place() const;
    // The frame the window has, also while it is hidden.
    const ViewerFrame& frame() const { return frame_; }

private:
    void ShowButtonCaption();

    Console& console_;
    ViewerHost& host_;
    bool viewInViewer_ = false;
    ViewerFrame frame_;
};

}  // namespace tesselux
