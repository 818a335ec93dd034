#pragma once

#include <cstdint>
#include <vector>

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

// A rectangle on the desktop, in the window system's logical pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool Intersects(const ScreenRect& other) const {
        return x < other.right() && other.x < right() && y < other.bottom() && other.y < bottom();
    }
    bool operator==(const ScreenRect&) const = default;
};

// What the viewer window must keep clear of when it opens beside the console
// on the console's own screen.
struct ViewerSurroundings {
    int screens = 1;
    ScreenRect available;               // the console's screen without its panels
    ScreenRect console;                 // the console window with its frame
    std::vector<ScreenRect> keepClear;  // the console's controls, with its frame
    ScreenRect viewer;                  // the viewer window where it would open
};

// Where the viewer window opens on one screen: as large as it is (or as large
// as the room allows, keeping its proportions) and covering none of the
// controls to keep clear; beside the console when there is room at full
// size, otherwise where it can be largest, as near to the console's centre as
// it can be.
ScreenRect PlaceViewerClear(const ViewerSurroundings& around);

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
    // The "Borderless" and "Full screen" boxes show these ticks.
    virtual void ShowTicks(bool borderless, bool fullScreen) = 0;
    virtual ViewerSurroundings Surroundings() const = 0;
    // The window's place (with its frame) when it is neither maximised nor
    // full screen.
    virtual void PlaceViewer(const ScreenRect& frame) = 0;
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
    // A click on "Borderless" or "Full screen", with both boxes' ticks. The
    // window takes them at once when it is on screen, otherwise at the next
    // detach: its state always matches the ticks.
    void SetViewerWindow_2(bool borderless, bool fullScreen);
    // Escape or a double click in the viewer: out of full screen, and the
    // "Full screen" box unticked.
    void LeaveFullScreen();
    // F11 in the viewer: full screen on or off, as a click on the box.
    void ToggleFullScreen();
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
    // On one screen, moves the window clear of the console's controls when
    // it would cover any.
    void KeepConsoleControlsClear();

    Console& console_;
    ViewerHost& host_;
    bool viewInViewer_ = false;
    ViewerFrame frame_;
};

}  // namespace tesselux
