/*
 * Builds the running program and connects its parts. The constructor creates the two windows, the
 * Qt implementations of the ports and the headless Console. It then creates each part that works
 * on the core (initiator, dynamics controller, interludes, cinema, recording, camera, guests tab)
 * and hands each the references it needs. The Connect helpers attach callbacks between these
 * parts: value listeners on the core's settings, the language-applied hook, the chained
 * dynamics-toggled handler, and the ConsoleActions table the console window calls. Start runs the
 * lifecycle's creation step, shows the window and leaves the remaining set-up to the first turn of
 * the event loop.
 */
#include "ui/console/ConsoleApplication.h"

#include <filesystem>
#include "media/cinema/CinemaShow.h"

#include <QCheckBox>
#include <QColor>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>

#include "config/records/Records.h"
#include "config/texts/DateFormat.h"
#include "dynamics/animation/BackgroundColour.h"
#include "dynamics/animation/FlyAnimation.h"
#include "dynamics/animation/FrameChoice.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/HelpPages.h"
#include "dynamics/console/Lifecycle.h"
#include "dynamics/console/MosaicInitiator.h"
#include "dynamics/console/SaveMosaic.h"
#include "dynamics/console/ScaleSetting.h"
#include "dynamics/console/ViewerWindow.h"
#include "dynamics/live/DynamicsController.h"
#include "dynamics/moderation/PhotoModeration.h"
#include "engine/placement/GrayEngine.h"
#include "export/ExportRunner.h"
#include "guests/UploadService.h"
#include "media/BoothColours.h"
#include "media/CinemaRecording.h"
#include "media/camera/CameraControl.h"
#include "media/commercials/Commercials.h"
#include "media/recording/RecordingControl.h"
#include "ui/console/ColoursTab.h"
#include "ui/console/QtConsoleView.h"
#include "ui/console/TForm1.h"
#include "ui/guests/GuestsTab.h"
#include "ui/moderation/ModerationPage.h"
#include "ui/platform/QtAppControl.h"
#include "ui/platform/QtBackgroundWork.h"
#include "ui/platform/QtDialogs.h"
#include "ui/platform/QtPreviewPlayer.h"
#include "ui/platform/QtTimers.h"
#include "ui/platform/QtUrlOpener.h"
#include "ui/platform/QtViewerHost.h"
#include "ui/views/AboutWindow.h"
#include "ui/views/CameraView.h"
#include "ui/views/ComViewer.h"
#include "ui/views/ExportWindow.h"
#include "ui/views/MosaicView.h"
#include "ui/views/TForm2.h"
#include "ui/views/WebUpdateWindow.h"
#include "ui/widgets/ControlBinding.h"
#include "ui/widgets/FloatingPanel.h"
#include "ui/widgets/FolderTree.h"
#include "ui/widgets/InformationPopup.h"
#include "ui/widgets/LogBookView.h"
#include "ui/widgets/PendingControls.h"
#include "ui/widgets/Tooltips.h"
#include "update/WebUpdate.h"

namespace tesselux {

namespace {

// Runs an action when the watched widget is pressed with the mouse.
class ClickFilter final : public QObject {
public:
    // The filter's QObject parent is the watched widget, so Qt deletes the filter together with
    // that widget.
    ClickFilter(QObject* parent, std::function<void()> action)
        : QObject(parent), action_(std::move(action)) {}

protected:
    // Only a mouse press runs the action, and returning true swallows the press so the widget
    // never sees it. Releases, moves and every other event pass on to the base filter.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            action_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

// Interface texts of the console's own messages.
constexpr int kFirstMosaicHintKey = 338;
// "No sound device: videos play without sound".
constexpr int kNoSoundDeviceKey = 411;
// Keys into the core's interface texts. They are looked up each time a message is shown, so the
// words follow the language in force at that moment.
constexpr int kMosaicSavedKey = 339;
constexpr int kOneScreenKey = 353;
constexpr int kMosaicSettingsKey = 73;
constexpr int kContactMissingKey = 383;
constexpr int kProjectSavedKey = 340;
constexpr int kBuildKey = 293;        // "build", in the About window's version
constexpr int kViewerTitleKey = 294;  // "Tesselux Viewer"
// The frame kind that takes its picture from the frames list.
constexpr int kCustomMaskIndex = 8;

}  // namespace

// Members are initialised in their declaration order. That order places console_ before dialogs_,
// which needs the console as parent, and both windows before view_, which takes both.
ConsoleApplication::ConsoleApplication(KnownFolders known, std::unique_ptr<UrlOpener> urls)
    : console_(std::make_unique<TForm1>()),
      viewer_(std::make_unique<TForm2>()),
      timers_(std::make_unique<QtTimers>()),
      dialogs_(std::make_unique<QtDialogs>(console_.get())),
      view_(std::make_unique<QtConsoleView>(
          std::initializer_list<QWidget*>{console_.get(), viewer_.get()})),
      app_(std::make_unique<QtAppControl>()) {
    // The ports refer to clock_ and the Qt objects. These are declared before core_, so they
    // outlive it.
    core_ = std::make_unique<Console>(Ports{clock_, *timers_, *dialogs_, *view_, *app_},
                                      std::move(known));
    // Two workers: a booth photo being copied never holds up the photo
    // being prepared for the next placement.
    work_ = std::make_unique<QtBackgroundWork>(2);
    lifecycle_ = std::make_unique<Lifecycle>(*core_, *work_);
    // The console window must hold a MosaicView named "MosaViewer", because the following lines
    // dereference it directly.
    mosaicView_ = console_->findChild<MosaicView*>("MosaViewer");
    initiator_ = std::make_unique<MosaicInitiator>(*core_, *mosaicView_);
    // Long steps of a build let the window repaint and the timers run.
    initiator_->keepAlive = [] { QCoreApplication::processEvents(); };
    controller_ = std::make_unique<DynamicsController>(*core_, *initiator_, *mosaicView_, *work_);
    // The build worker is handed over only after the controller exists. Builds therefore run on
    // their own single thread, apart from the two shared workers.
    buildWork_ = std::make_unique<QtBackgroundWork>(1);
    initiator_->SetBuildWork(buildWork_.get());
    ConnectModeration();
    // The interlude view lies over the mosaic view and moves with it; it
    // takes the place of the window's stand-in of that name.
    delete mosaicView_->findChild<QLabel*>("ComViewer", Qt::FindDirectChildrenOnly);
    comViewer_ = new ComViewer(*mosaicView_);
    commercials_ = std::make_unique<Commercials>(*core_, *controller_, *mosaicView_, *comViewer_,
                                                 *work_, DefaultVideoPlayerFactory(clock_));
    commercials_->Attach();
    cinemaWork_ = std::make_unique<QtBackgroundWork>(1);
    cinema_ = std::make_unique<CinemaShow>(*core_, *controller_, initiator_->mosaic(), *mosaicView_,
                                           *cinemaWork_);
    // A null opener from the caller falls back to the Qt one, so urls_ is never null after this
    // line.
    urls_ = urls ? std::move(urls) : std::make_unique<QtUrlOpener>();
    floatingPanel_ =
        std::make_unique<FloatingPanel>(*console_, console_->MosaicSettings(), core_->lifecycle());
    webUpdate_ = std::make_unique<WebUpdate>(*dialogs_, *timers_, core_->texts());
    exportWork_ = std::make_unique<QtBackgroundWork>(1);
    exportRunner_ = std::make_unique<ExportRunner>(*exportWork_);
    colours_ = std::make_unique<ColoursTab>(*console_, *core_, *work_);
    scale_ = std::make_unique<ScaleSetting>(*core_);
    // The recording asks for the shown view through this callback. Each call copies the mosaic,
    // its revision, the layer and the current pixel size of the view at that moment.
    recording_ = std::make_unique<RecordingControl>(
        *core_, [view = mosaicView_](RecordingControl::ShownView& shown) {
            shown.mosaic = view->Mosaic();
            shown.mosaicRevision = view->MosaicRevision();
            shown.layer = view->Layer();
            shown.viewSize = cv::Size(view->width(), view->height());
        });
    // Before the settings are read, which select the stored codec.
    recording_->ListCodecs();
    // Done after both exist, so the cinema's frames can reach the recording.
    ConnectCinemaToRecording(*cinema_, *recording_);
    ConnectCamera();
    ConnectMosaicHandlers();
    ConnectViewerWindow();
    // The colour sample shows the viewer's background colour and opens the
    // colour dialog when pressed.
    if (auto* sample = console_->findChild<QLabel*>("BackCol")) {
        // The stored colour keeps red in the lowest byte, then green, then blue. For example,
        // 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF, which becomes "#0080ff".
        const auto showColour = [this, sample] {
            const std::uint32_t colour = core_->values().Colour("BackCol");
            sample->setStyleSheet(
                QStringLiteral("background-color: %1;")
                    .arg(
                        QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF).name()));
        };
        showColour();
        // The sample follows every change of "BackCol", whether it came from the dialog, a loaded
        // project or anything else. Other names are ignored.
        core_->values().AddListener([showColour](const std::string& name) {
            if (name == "BackCol") {
                showColour();
            }
        });
        sample->setCursor(Qt::PointingHandCursor);
        // Parented to the sample, so the filter goes when the sample goes. A press opens the
        // colour choice for the core and the mosaic view.
        sample->installEventFilter(
            new ClickFilter(sample, [this] { SetBackColor(*core_, *mosaicView_); }));
    }
    // After each gray analysis, the three previews are refreshed. A preview label that the window
    // lacks is simply skipped.
    initiator_->grayAnalysed = [this](const GrayAnalysis& gray) {
        const std::pair<const char*, const cv::Mat*> previews[] = {
            {"Hist32", &gray.Hist32}, {"Gray32", &gray.Gray32}, {"Recon32", &gray.Recon32}};
        for (const auto& [name, bitmap] : previews) {
            if (auto* label = console_->findChild<QLabel*>(name)) {
                // copy() gives each pixmap its own pixels, taken from the analysis' matrices at
                // that moment.
                label->setPixmap(QPixmap::fromImage(ImageView(*bitmap).copy()));
            }
        }
    };
    // The log book is optional. Without it, logBook_ stays null and the core's log keeps no
    // listener, which the destructor clears again in any case.
    if (auto* logBook = console_->findChild<QPlainTextEdit*>("LogBook")) {
        logBook_ = std::make_unique<LogBookView>(*logBook);
        core_->log().SetListener(logBook_.get());
    }
    // Owned by the console window.
    new ControlBinding(*console_, core_->values(), core_->interlocks());
    new GroupInformation(*console_, core_->texts(), core_->scale());
    UploadServiceOptions guests;
    guests.clock = &clock_;
    // Guests learn from the live cycle where their photo went.
    guests.statusSource = &controller_->moderation().whereabouts();
    guests_ = std::make_unique<GuestsTab>(*console_, *core_, std::move(guests), mosaicView_);
    // The actions bind references to the camera, recording, viewer window, cinema and other parts.
    // They can only be connected once every one of those parts has been created above.
    ConnectActions();
    ConnectPreviewPlayer();
    DisablePendingControls(*console_);
    recording_->DynamicsChanged();
}

// When the window has no "CamView" label, nothing is created. cameraControl_ then stays null,
// which Start checks before starting the camera.
void ConsoleApplication::ConnectCamera() {
    auto* view = console_->findChild<QLabel*>(QStringLiteral("CamView"));
    if (view == nullptr) {
        return;
    }
    camera_ = DefaultCamera(clock_);
    cameraView_ = std::make_unique<CameraView>(*view);
    cameraControl_ = std::make_unique<CameraControl>(*core_, *camera_, *cameraView_, *work_);
    CameraControl& camera = *cameraControl_;
    // The lambdas hold a reference to the object owned by cameraControl_. That object lives as
    // long as this application.
    view->installEventFilter(new DoubleClickFilter(view, [&camera] { camera.CamViewDblClick(); }));
    // Assigning entryChosen replaces any earlier handler. Only a choice in "FormatBox" resizes the
    // webcam picture; other lists do nothing here.
    core_->interlocks().entryChosen = [&camera](const std::string& list) {
        if (list == "FormatBox") {
            camera.SetWebcamSize();
        }
    };
    // The snapshots run only while the dynamics run; the cinema listens too.
    auto before = std::move(controller_->dynamicsToggled);
    controller_->dynamicsToggled = [before = std::move(before), &camera](bool running) {
        if (before) {
            before(running);
        }
        camera.DynamicsChanged();
    };
}

// Both labels are needed. Without either one, preview_ stays null and previewPlayer() returns
// null.
void ConsoleApplication::ConnectPreviewPlayer() {
    auto* previewer = console_->findChild<QLabel*>(QStringLiteral("Previewer"));
    auto* button = console_->findChild<QLabel*>(QStringLiteral("PlayerBtn"));
    if (previewer == nullptr || button == nullptr) {
        return;
    }
    QtPreviewPlayer::Log log;
    // The player's warnings go to the log as warnings. The missing-sound-device case is logged as
    // a plain event in the current language.
    log.warning = [this](const std::string& failure) { core_->log().LogWarning(failure); };
    log.noSound = [this] { core_->log().LogEvent(core_->texts().Text(kNoSoundDeviceKey)); };
    preview_ = std::make_unique<QtPreviewPlayer>(clock_, *previewer, *button, std::move(log));
    // Registered with the source lists, which the destructor undoes before preview_ is reset.
    core_->sourceLists().SetPreviewPlayer(preview_.get());
}

// One listener dispatches by setting name. The cell, amount and shape settings share one handler,
// and names not listed are ignored.
void ConsoleApplication::ConnectMosaicHandlers() {
    // The changes the mosaic answers at once, whoever made them.
    core_->values().AddListener([this](const std::string& name) {
        if (name == "CellSpin" || name == "AmountSpin" || name == "ShapeBar") {
            initiator_->ShapeBarChange();
        } else if (name == "CBTrueRatio") {
            initiator_->RefreshGrayAnalysis();
        } else if (name == "StartSizeBar") {
            initiator_->ChangeStartTileSize();
        } else if (name == "MaskBox") {
            initiator_->CreateNewMask();
        }
    });
    // The hint is shown now and again after every language change, so it always uses the current
    // language.
    const auto showHint = [this] {
        mosaicView_->SetHint(QString::fromStdString(core_->texts().Text(kFirstMosaicHintKey)));
    };
    showHint();
    // The handler calls viewerHost_ and viewerWindow_, which are created only afterwards in
    // ConnectViewerWindow. It therefore must not fire before the constructor has finished.
    core_->languageApplied = [this, showHint] {
        initiator_->ShapeBarChange();
        showHint();
        viewerWindow_->LanguageApplied();
        colours_->corrections().ApplyFilters();
        scale_->ShowMenu();
        ApplyWidgetTexts(*console_, core_->texts());
        controller_->animation().ShowCountAgain();
        // The photo list's headers and the mosaic settings window's title
        // are set once by the core; they follow the language here.
        SetStringGrids(core_->photoGrid(), core_->texts(), core_->scale());
        if (auto* table = console_->findChild<QTableWidget*>(QStringLiteral("StringGrid"))) {
            for (int column = 0; column < table->columnCount(); ++column) {
                // Each header text comes from row 0 of the photo grid. The table takes ownership
                // of the new item and deletes the one it replaces.
                table->setHorizontalHeaderItem(column, new QTableWidgetItem(QString::fromStdString(
                                                           core_->photoGrid().Cell(column, 0))));
            }
        }
        if (QDialog* window = floatingPanel_->Window()) {
            window->setWindowTitle(QString::fromStdString(core_->texts().Text(kMosaicSettingsKey)));
        }
        viewerHost_->SetOneScreenText(QString::fromStdString(core_->texts().Text(kOneScreenKey)));
        viewer_->setWindowTitle(QString::fromStdString(core_->texts().Text(kViewerTitleKey)));
        if (recording_) {
            recording_->ShowCodecNames();
        }
        // Qt's own texts, such as those of standard dialogs, are reloaded for the locale of the
        // "Language" setting.
        qtTranslations_.Load(LanguageLocale(core_->values().Text("Language")));
    };
}

// The host is parented into the console window. viewerHost_ is therefore a non-owning pointer, and
// the host outlives viewerWindow_.
void ConsoleApplication::ConnectViewerWindow() {
    // Owned by the console window.
    auto* host = new QtViewerHost(*console_, *viewer_, *mosaicView_);
    viewerHost_ = host;
    viewerWindow_ = std::make_unique<ViewerWindow>(*core_, *host);
    viewer_->leaveFullScreen = [this] { viewerWindow_->LeaveFullScreen(); };
    viewer_->toggleFullScreen = [this] { viewerWindow_->ToggleFullScreen(); };
    core_->values().AddListener([this](const std::string& name) {
        // A new background colour is passed to the viewer window as well as to the console's
        // sample.
        if (name == "BackCol") {
            viewerWindow_->BackgroundChanged();
        }
    });
    auto* border = console_->findChild<QCheckBox*>("CBBorder");
    auto* full = console_->findChild<QCheckBox*>("CBFull");
    if (border == nullptr || full == nullptr) {
        return;
    }
    // Only the operator's clicks apply the ticks.
    for (QCheckBox* box : {border, full}) {
        // QCheckBox::clicked fires only for user clicks, not for setChecked, so loaded settings do
        // not re-apply the window mode. Either box sends both current ticks.
        QObject::connect(box, &QCheckBox::clicked, console_.get(), [this, border, full] {
            viewerWindow_->SetViewerWindow_2(border->isChecked(), full->isChecked());
        });
    }
}

// The log line gets the full path, while status panel 1 gets only the file name. For example,
// "/pics/m.png" logs the whole path but shows only "m.png".
void ConsoleApplication::ReportSaved(int key, const std::string& path) {
    const std::string line = core_->texts().Text(key) + ": " + path;
    core_->log().LogEvent(line);
    core_->ports().view.SetStatusText(
        1, core_->texts().Text(key) + ": " + std::filesystem::path(path).filename().string());
}

// The body runs before any member is destroyed. The source lists and the log therefore stop
// pointing at the player and the log book before those objects go.
ConsoleApplication::~ConsoleApplication() {
    core_->sourceLists().SetPreviewPlayer(nullptr);
    preview_.reset();
    core_->log().SetListener(nullptr);
    // Deleting a null QPointer's data is a no-op. The window is removed here while webUpdate_,
    // which it uses, still exists.
    delete webUpdateWindow_.data();  // it follows the check, which goes first
}

// Without the "TabModeration" page, the queue and the "SWModerate" switch get no refresh hooks.
void ConsoleApplication::ConnectModeration() {
    auto* page = console_->findChild<QWidget*>("TabModeration");
    if (page == nullptr) {
        return;
    }
    // Owned by its tab, which the console window owns.
    QPointer<ModerationPage> moderation =
        new ModerationPage(*page, controller_->moderation(), core_->texts());
    controller_->moderation().queue().changed = [moderation] {
        if (moderation) {
            moderation->Refresh();
        }
    };
    core_->values().AddListener([moderation](const std::string& name) {
        if (name == "SWModerate" && moderation) {
            moderation->Refresh();
        }
    });
}

// Each lambda captures a reference to a part owned by this application. The filled table is moved
// into the console window, which calls the entries.
void ConsoleApplication::ConnectActions() {
    ConsoleActions actions;
    Console& core = *core_;
    Lifecycle& lifecycle = *lifecycle_;
    actions.onExit = [&lifecycle] { lifecycle.ExitApplication(); };
    RecordingControl& recording = *recording_;
    // If the lifecycle refuses to close, the recording keeps running. Otherwise the recording is
    // stopped before true lets the window close.
    actions.onCloseQuery = [&lifecycle, &recording] {
        if (!lifecycle.FormCloseQuery()) {
            return false;
        }
        // The file is finished before the window goes; no conversion is
        // started that the ending program would cut short.
        recording.StopRecording(false);
        return true;
    };
    actions.onRecord = [&recording] { recording.RecordBtnClick(); };
    actions.onSaveLog = [&core] { core.records().SaveEventLog(); };
    MosaicInitiator& initiator = *initiator_;
    actions.onInitiateMosaic = [&initiator] {
        initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn);
    };
    MosaicView& mosaic = *mosaicView_;
    // An empty path means nothing was saved, so nothing is reported. The current time is passed to
    // the save routine along with the pictures folder.
    actions.onSaveMosaic = [this, &core, &mosaic] {
        const std::string path =
            SaveInitialMosaicFile(core.ports().dialogs, mosaic, core.folders().PicturesFolder,
                                  core.texts(), core.ports().clock.NowMs());
        if (!path.empty()) {
            ReportSaved(kMosaicSavedKey, path);
            // The status panel has room for the name only; the whole place
            // is said once where nothing cuts it.
            core.ports().dialogs.Information(core.texts().Text(kMosaicSavedKey) + ":\n" + path);
        }
    };
    actions.onExportImageList = [&core] { core.records().ExportImageList(); };
    DynamicsController& dynamics = *controller_;
    // The recording is told after the placements start, so it sees the new dynamics state.
    actions.onStartDynamics = [&dynamics, &recording] {
        dynamics.StartPlacements();
        recording.DynamicsChanged();
    };
    actions.onResetDynamics = [&dynamics] { dynamics.ResetViewer(); };
    actions.onSaveProject = [this, &core] {
        const std::string path = core.projects().SaveProjectFile();
        if (!path.empty()) {
            ReportSaved(kProjectSavedKey, path);
        }
    };
    actions.onShowControls = [this] { floatingPanel_->ShowAdmin(); };
    ViewerWindow& viewer = *viewerWindow_;
    actions.onDetachViewer = [&viewer] { viewer.DetachViewer(); };
    actions.onStayOnTop = [&viewer](bool checked) { viewer.StayOnTop(checked); };
    UrlOpener& urls = *urls_;
    actions.onHelp = [&core, &urls] { ShowHelp(core, urls); };
    actions.onOnlineHelp = actions.onHelp;  // the same page, wherever it is read
    // The version line joins the program's version with the "build" text of the current language.
    actions.onAbout = [this, &core] {
        AboutWindow::ShowAbout(console_.get(), core.texts().Text(1),
                               VersionText(TESSELUX_VERSION, core.texts().Text(kBuildKey)),
                               core.scale());
    };
    // An empty "ContactInfo" setting shows the fixed missing-contact text instead of an empty
    // dialog.
    actions.onContactInformation = [&core] {
        const std::string contact = core.values().Text("ContactInfo");
        core.ports().dialogs.Information(contact.empty() ? core.texts().Text(kContactMissingKey)
                                                         : contact);
    };
    // While a web-update window still exists, the request only brings it forward. Only after it
    // has been destroyed is a new one built with the settings read now.
    actions.onWebUpdate = [this, &core] {
        if (webUpdateWindow_) {
            webUpdateWindow_->raise();
            webUpdateWindow_->activateWindow();
            return;
        }
        WebUpdateSettings settings;
        settings.address = core.values().Text("UpdateAddress");
        settings.currentVersion = TESSELUX_VERSION;
        settings.saveFolder = core.folders().DocumentsFolder;
        settings.settingsFile = core.folders().SettingsFile;
        webUpdateWindow_ = WebUpdateWindow::ShowWebUpdate(console_.get(), *webUpdate_, core.texts(),
                                                          core.scale(), std::move(settings));
    };
    // The window deletes itself on close, which nulls the QPointer. The next request then builds a
    // fresh window with the folders current at that time.
    actions.onExportMosaic = [this, &core] {
        if (!exportWindow_) {
            exportWindow_ = new ExportWindow(
                console_.get(), *exportRunner_, core.texts(), core.folders().WorkspaceFolder,
                core.folders().ProgramFolder, core.folders().PicturesFolder);
            exportWindow_->setAttribute(Qt::WA_DeleteOnClose);
        }
        exportWindow_->show();
        exportWindow_->raise();
        exportWindow_->activateWindow();
    };
    actions.onOpenProject = [&core] { core.projects().OpenProject(); };
    CinemaShow& cinema = *cinema_;
    // Dispatch is by the control's name, and a name not listed does nothing.
    actions.onButton = [&core, &initiator, &recording, &cinema](const std::string& control) {
        SourceLists& lists = core.sourceLists();
        if (control == "ManualBtn") {
            recording.ManualConvert();
        } else if (control == "TestCinemaBtn") {
            cinema.TestCinema();
        } else if (control == "ForceCinemaBtn") {
            cinema.ForceCinemaNow();
        } else if (control == "RefreshBtn") {
            initiator.RefreshGrayAnalysis();
        } else if (control == "SceneBtn") {
            core.projects().CreateScene();
        } else if (control == "SwitchBtn" || control == "SwitchBtn2") {
            lists.SwitchSourceTab(control);
        } else if (control.rfind("SelAllBtn", 0) == 0 || control.rfind("DeselAllBtn", 0) == 0) {
            lists.SelectAllOrNot(control);
        }
    };
    actions.onTick = [&core](const std::string& list, int position, bool ticked) {
        core.sourceLists().TickChanged(list, position, ticked);
    };
    actions.onListMouseUp = [&core](const std::string& list) {
        core.sourceLists().MouseReleased(list);
    };
    // Clicks on the mask and frame lists are handled here. A click in any other list counts as a
    // source box click.
    actions.onListClick = [&core, &initiator](const std::string& list, int position) {
        if (list == "MultiMask") {
            core.sourceLists().SetCurrentMask(position);
        } else if (list == "MultiFrame") {
            FrameChosen(core, position);
            // Only when the frame kind in "MaskBox" is the custom one does a newly chosen frame
            // rebuild the mask.
            if (core.values().Integer("MaskBox") == kCustomMaskIndex) {
                initiator.CreateNewMask();
            }
        } else {
            core.sourceLists().SourceBoxClick(list, position);
        }
    };
    // Double clicks in any list other than these three, such as "MultiVideo", are ignored.
    actions.onListDoubleClick = [&core](const std::string& list, int position) {
        SourceLists& lists = core.sourceLists();
        if (list == "MultiSource") {
            lists.MultiSourceDblClick(position);
        } else if (list == "SourceBox") {
            lists.SourceBoxDoubleClick(position);
        } else if (list == "VideoBox") {
            lists.VideoBoxDoubleClick(position);
        }
    };
    actions.onPlayerClick = [&core](int x, int width) {
        core.sourceLists().PlayerBtnClick(x, width);
    };
    actions.onLocationChosen = [&core](const std::string& radio) {
        core.folderChoice().ChooseLocation(radio);
    };
    actions.onSelectFolder = [&core](const std::string& folder) {
        core.folderChoice().SelectFolder(folder);
    };
    actions.onOpenFolder = [&urls](const std::string& folder) {
        // An empty folder means nothing is selected in the tree, so no file manager is opened.
        if (!folder.empty()) {
            urls.OpenFile(folder);
        }
    };
    console_->SetActions(std::move(actions));
    // Menus other than the languages and the scale menu are ignored here.
    view_->menuChosen = [this, &core](const std::string& menu, int entry) {
        if (menu == "Languages1") {
            core.languages().SelectLanguage(entry);
        } else if (menu == ScaleSetting::kMenu) {
            scale_->Choose(entry);
        }
    };
}

// When the lifecycle's creation step fails, the window is never shown and false is returned.
bool ConsoleApplication::Start() {
    if (!lifecycle_->FormCreate()) {
        return false;
    }
    // Runs after ListCodecs in the constructor, so the stored codec can be selected from a list
    // that is already filled.
    recording_->SettingsRead();
    scale_->ShowMenu();
    console_->show();
    // Centre the viewer window on the console, where it opens when detached.
    viewer_->move(console_->geometry().center() - viewer_->rect().center());
    // A zero-delay timer runs once the event loop is turning and the console is on screen. The
    // camera is started only when ConnectCamera created it.
    QTimer::singleShot(0, console_.get(), [this] {
        lifecycle_->FormActivate();
        if (cameraControl_) {
            cameraControl_->InitiateCam();
        }
        initiator_->ShapeBarChange();
        viewerWindow_->ConsoleShown();
        // The first sample of the "Colours" tab: the source picture in use.
        colours_->corrections().LoadSample(core_->sourcePicturePath());
    });
    return true;
}

}  // namespace tesselux
