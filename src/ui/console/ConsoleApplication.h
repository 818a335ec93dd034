#pragma once

#include <memory>

#include <QPointer>

#include "common/Clock.h"
#include "common/UrlOpener.h"
#include "config/folders/Folders.h"
#include "ui/platform/QtTranslations.h"

namespace tesselux {

class CinemaShow;
class ColoursTab;
class Console;
class Commercials;
class ComViewer;
class DynamicsController;
class ControlBinding;
class FloatingPanel;
class Lifecycle;
class LogBookView;
class MosaicInitiator;
class MosaicView;
class QtAppControl;
class RecordingControl;
class CameraPort;
class CameraView;
class CameraControl;
class QtBackgroundWork;
class ExportRunner;
class ExportWindow;
class QtConsoleView;
class QtDialogs;
class QtPreviewPlayer;
class QtTimers;
class TForm1;
class TForm2;
class GuestsTab;
class WebUpdate;
class WebUpdateWindow;
class ViewerWindow;
class ScaleSetting;
class QtViewerHost;

// The composition of the running program: the two windows, the Qt side of
// the ports, the headless console, and the wiring of the operator's actions
// to the core's operations.
class ConsoleApplication {
public:
    // `urls` opens files with the desktop's programs; none: the desktop's own.
    explicit ConsoleApplication(KnownFolders known, std::unique_ptr<UrlOpener> urls = nullptr);
    ~ConsoleApplication();

    ConsoleApplication(const ConsoleApplication&) = delete;
    ConsoleApplication& operator=(const ConsoleApplication&) = delete;

    // Creates the console's state and shows the window; the one-time set-up
    // follows once the window is on screen. False when the program cannot
    // start (the operator has been told why).
    bool Start();

    TForm1& console() { return *console_; }
    TForm2& viewer() { return *viewer_; }
    Console& core() { return *core_; }
    Lifecycle& lifecycle() { return *lifecycle_; }
    MosaicInitiator& initiator() { return *initiator_; }
    MosaicView& mosaicView() { return *mosaicView_; }
    DynamicsController& dynamics() { return *controller_; }
    CinemaShow& cinema() { return *cinema_; }
    FloatingPanel& floatingPanel() { return *floatingPanel_; }
    ViewerWindow& viewerWindow() { return *viewerWindow_; }
    ColoursTab& colours() { return *colours_; }
    QtPreviewPlayer* previewPlayer() { return preview_.get(); }
    GuestsTab& guests() { return *guests_; }
    RecordingControl& recording() { return *recording_; }

private:
    void ConnectActions();
    // The moderation tab and the queue it shows.
    void ConnectModeration();
    void ConnectMosaicHandlers();
    void ConnectViewerWindow();
    // The previewer's clip player of the sources tab.
    void ConnectPreviewPlayer();
    void ConnectCamera();
    // Says where a saved file went: a log line and the status bar.
    void ReportSaved(int key, const std::string& path);

    SystemClock clock_;
    std::unique_ptr<TForm1> console_;
    std::unique_ptr<TForm2> viewer_;
    QtTranslations qtTranslations_;
    std::unique_ptr<QtTimers> timers_;
    std::unique_ptr<QtDialogs> dialogs_;
    std::unique_ptr<QtConsoleView> view_;
    std::unique_ptr<QtAppControl> app_;
    std::unique_ptr<Console> core_;
    std::unique_ptr<LogBookView> logBook_;
    MosaicView* mosaicView_ = nullptr;  // owned by the console window
    std::unique_ptr<MosaicInitiator> initiator_;
    // Declared before the controller, so jobs still running finish after it
    // is gone and their answers are dropped.
    std::unique_ptr<QtBackgroundWork> work_;
    std::unique_ptr<DynamicsController> controller_;
    // The new-mosaic cycle's builds, on a worker of their own so a build
    // never holds up the intake or the next photo. Declared after the
    // initiator and the controller: it is gone (its build finished, its
    // answer dropped) before they are.
    std::unique_ptr<QtBackgroundWork> buildWork_;
    // The interludes: gone before the workers and the controller they use.
    ComViewer* comViewer_ = nullptr;  // owned by the mosaic view
    std::unique_ptr<Commercials> commercials_;
    // The cinema draws its frames on a worker of its own, declared after the
    // cinema so its last frame is finished (and dropped) before it goes.
    std::unique_ptr<CinemaShow> cinema_;
    std::unique_ptr<QtBackgroundWork> cinemaWork_;
    // Declared after the workers: folder listings stop reporting through
    // them before they go.
    std::unique_ptr<Lifecycle> lifecycle_;
    std::unique_ptr<UrlOpener> urls_;
    std::unique_ptr<FloatingPanel> floatingPanel_;
    std::unique_ptr<WebUpdate> webUpdate_;
    QPointer<WebUpdateWindow> webUpdateWindow_;
    // Exports take minutes: a worker of their own, so the show's never
    // waits; the runner (cancelling on its way out) goes before it.
    std::unique_ptr<QtBackgroundWork> exportWork_;
    std::unique_ptr<ExportRunner> exportRunner_;
    QPointer<ExportWindow> exportWindow_;
    // Its Qt side belongs to the console window, which outlives it.
    std::unique_ptr<ViewerWindow> viewerWindow_;
    QtViewerHost* viewerHost_ = nullptr;  // owned by the console window
    std::unique_ptr<ColoursTab> colours_;
    std::unique_ptr<ScaleSetting> scale_;
    std::unique_ptr<QtPreviewPlayer> preview_;
    std::unique_ptr<RecordingControl> recording_;
    // The camera tab, last: its capture thread ends, and its snapshots stop
    // reporting, before the workers it posts to go.
    std::unique_ptr<CameraPort> camera_;
    std::unique_ptr<CameraView> cameraView_;
    std::unique_ptr<CameraControl> cameraControl_;
    // The phones' upload service: stopped first, while the console it logs
    // to is still there.
    std::unique_ptr<GuestsTab> guests_;
};

}  // namespace tesselux
