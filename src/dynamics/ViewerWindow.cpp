#include "dynamics/ViewerWindow.h"

#include "dynamics/Console.h"

namespace tesselux {

namespace {

constexpr int kDetachCaptionKey = 86;
constexpr int kAttachCaptionKey = 136;
constexpr int kStyleFailedKey = 155;
constexpr char kViewerTab[] = "TabView";
constexpr char kButton[] = "ShowBtn";

}  // namespace

ViewerWindow::Place ViewerWindow::place() const {
    if (!viewInViewer_) {
        return Place::Attached;
    }
    return host_.ViewerVisible() ? Place::Detached : Place::Closed;
}

void ViewerWindow::ShowButtonCaption() {
    const int key = viewInViewer_ ? kAttachCaptionKey : kDetachCaptionKey;
    console_.ports().view.SetText(kButton, console_.texts().Text(key));
}

void ViewerWindow::DetachViewer() {
    if (host_.ViewerVisible()) {
        ReAttachViewer();
        return;
    }
    ConsoleView& view = console_.ports().view;
    view.SetVisible(kViewerTab, false);
    // A window closed by its close box still holds the view.
    if (!viewInViewer_) {
        host_.MoveViewToViewer();
        viewInViewer_ = true;
    }
    host_.SetButtonPicture(ViewerButtonPicture::Attach);
    ShowButtonCaption();
    // Shown in the frame it had when it was hidden: attaching resets nothing.
    host_.ShowViewer(frame_);
}

void ViewerWindow::ReAttachViewer() {
    if (!host_.ViewerVisible()) {
        return;
    }
    viewInViewer_ = false;
    ShowButtonCaption();
    host_.SetButtonPicture(ViewerButtonPicture::Detach);
    host_.MoveViewToPanel();
    ConsoleView& view = console_.ports().view;
    view.SetVisible(kViewerTab, true);
    view.ShowPage(kViewerTab);
    try {
        host_.HideViewer();
    } catch (...) {
        // The view is back on the console already; a window that stays up
        // is only in the way.
    }
}

void ViewerWindow::SetViewerWindow_2(bool borderless, bool fullScreen) {
    if (!host_.ViewerVisible()) {
        return;
    }
    frame_.border = borderless ? ViewerBorder::None : ViewerBorder::Single;
    frame_.maximised = fullScreen;
    host_.ApplyFrame(frame_);
}

void ViewerWindow::StayOnTop(bool checked) {
    if (!host_.SetConsoleOnTop(checked)) {
        console_.log().LogEvent(console_.texts().Text(kStyleFailedKey));
    }
}

void ViewerWindow::ConsoleShown() {
    host_.SetBackground(console_.values().Colour("BackCol"), true);
}

void ViewerWindow::BackgroundChanged() {
    host_.SetBackground(console_.values().Colour("BackCol"), false);
}

void ViewerWindow::LanguageApplied() {
    if (viewInViewer_) {
        ShowButtonCaption();
    }
}

}  // namespace tesselux
