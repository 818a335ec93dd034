#include "dynamics/console/ViewerWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "dynamics/console/Console.h"

namespace tesselux {

namespace {

constexpr int kDetachCaptionKey = 86;
constexpr int kAttachCaptionKey = 136;
constexpr int kStyleFailedKey = 155;
constexpr char kViewerTab[] = "TabView";
constexpr char kButton[] = "ShowBtn";

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

// Room left around the console's controls: the window system may add a frame
// a few pixels wide once the window is first shown.
constexpr int kGap = 8;

ScreenRect Grown(const ScreenRect& r) {
    return {r.x - kGap, r.y - kGap, r.width + 2 * kGap, r.height + 2 * kGap};
}

}  // namespace

ScreenRect PlaceViewerClear(const ViewerSurroundings& given) {
    ViewerSurroundings around = given;
    for (ScreenRect& control : around.keepClear) {
        control = Grown(control);
    }
    around.console = Grown(given.console);
    // The same room from the screen's edges.
    const ScreenRect& screen = given.available;
    around.available = {screen.x + kGap, screen.y + kGap, std::max(0, screen.width - 2 * kGap),
                        std::max(0, screen.height - 2 * kGap)};
    const ScreenRect& area = around.available;
    const ScreenRect& console = around.console;
    // Every edge that may bound a free region: the screen's and those of the
    // console and its controls.
    std::vector<int> xs = {area.x, area.right()};
    std::vector<int> ys = {area.y, area.bottom()};
    std::vector<ScreenRect> edges = around.keepClear;
    edges.push_back(console);
    for (const ScreenRect& r : edges) {
        for (const int x : {r.x, r.right()}) {
            xs.push_back(Clamp(x, area.x, area.right()));
        }
        for (const int y : {r.y, r.bottom()}) {
            ys.push_back(Clamp(y, area.y, area.bottom()));
        }
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    const int wanted = std::max(1, around.viewer.width);
    const int wantedHeight = std::max(1, around.viewer.height);
    const int centreX = console.x + console.width / 2;
    const int centreY = console.y + console.height / 2;
    ScreenRect best = around.viewer;
    // Full size beside the console first, then full size anywhere, then
    // larger, then clear of the console, then nearer to the console's centre.
    using Score = std::tuple<bool, bool, double, bool, long>;
    Score bestScore{false, false, -1.0, false, 0};
    for (std::size_t l = 0; l < xs.size(); ++l) {
        for (std::size_t r = l + 1; r < xs.size(); ++r) {
            for (std::size_t t = 0; t < ys.size(); ++t) {
                for (std::size_t b = t + 1; b < ys.size(); ++b) {
                    const ScreenRect room{xs[l], ys[t], xs[r] - xs[l], ys[b] - ys[t]};
                    const bool blocked =
                        std::any_of(around.keepClear.begin(), around.keepClear.end(),
                                    [&room](const ScreenRect& c) { return c.Intersects(room); });
                    if (blocked) {
                        continue;
                    }
                    const double scale =
                        std::min({1.0, static_cast<double>(room.width) / wanted,
                                  static_cast<double>(room.height) / wantedHeight});
                    ScreenRect placed;
                    placed.width = static_cast<int>(std::floor(wanted * scale));
                    placed.height = static_cast<int>(std::floor(wantedHeight * scale));
                    placed.x =
                        Clamp(centreX - placed.width / 2, room.x, room.right() - placed.width);
                    placed.y =
                        Clamp(centreY - placed.height / 2, room.y, room.bottom() - placed.height);
                    const long distance = std::labs(placed.x + placed.width / 2 - centreX) +
                                          std::labs(placed.y + placed.height / 2 - centreY);
                    const bool full = scale >= 1.0;
                    const bool beside = !placed.Intersects(console);
                    const Score score{full && beside, full, scale, beside, -distance};
                    if (score > bestScore) {
                        bestScore = score;
                        best = placed;
                    }
                }
            }
        }
    }
    return best;
}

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
    KeepConsoleControlsClear();
    // Shown in the frame the boxes ask for: attaching resets nothing.
    host_.ShowViewer(frame_);
}

void ViewerWindow::KeepConsoleControlsClear() {
    const ViewerSurroundings around = host_.Surroundings();
    if (around.screens != 1) {
        return;  // the audience's screen is the operator's choice
    }
    const bool covers = std::any_of(
        around.keepClear.begin(), around.keepClear.end(),
        [&around](const ScreenRect& control) { return control.Intersects(around.viewer); });
    if (covers) {
        host_.PlaceViewer(PlaceViewerClear(around));
    }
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
    // Kept also while the window is hidden, so it never opens in a state
    // the boxes do not show.
    frame_.border = borderless ? ViewerBorder::None : ViewerBorder::Single;
    frame_.maximised = fullScreen;
    if (host_.ViewerVisible()) {
        host_.ApplyFrame(frame_);
    }
}

void ViewerWindow::LeaveFullScreen() {
    if (!host_.ViewerVisible() || !frame_.maximised) {
        return;
    }
    frame_.maximised = false;
    host_.ApplyFrame(frame_);
    host_.ShowTicks(frame_.border == ViewerBorder::None, false);
}

void ViewerWindow::ToggleFullScreen() {
    if (!host_.ViewerVisible()) {
        return;
    }
    frame_.maximised = !frame_.maximised;
    host_.ApplyFrame(frame_);
    host_.ShowTicks(frame_.border == ViewerBorder::None, frame_.maximised);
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
