// Pictures of the running console for the help page, taken from the real
// program on a workspace (scripts/help-screenshots runs it under Xvfb on the
// demo workspace):
//   TESSELUX_WORKSPACE=... tesselux_help_screenshots HELP_IMAGES [MORE]
// HELP_IMAGES gets the pictures the help page shows; MORE, when given, the
// demo's first mosaic at full size and the console after a language round
// trip, for judging them. With TESSELUX_TOUR_LANGUAGE=<language file name>
// only a tour of that language is taken into HELP_IMAGES instead: every page
// of the console, the mosaic settings, an information pop-up, the About
// window and the contact information.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "ScreenshotSupport.h"
#include "dynamics/animation/FlyAnimation.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/MosaicInitiator.h"
#include "dynamics/live/DynamicsController.h"
#include "dynamics/moderation/PhotoModeration.h"
#include "media/transitions/Transition.h"
#include "support/TaggedJpeg.h"
#include "ui/console/ConsoleApplication.h"
#include "ui/console/TForm1.h"
#include "ui/views/AboutWindow.h"
#include "ui/views/MosaicView.h"
#include "ui/widgets/FloatingPanel.h"

using namespace tesselux;
using namespace tesselux::screenshots;

namespace {

bool Grab(QWidget& widget, const QDir& folder, const QString& name) {
    Settle(300);
    return Save(widget.grab().toImage(), folder, name);
}

void ShowPage(TForm1& console, const char* tabsName, const char* page) {
    auto* tabs = console.findChild<QTabWidget*>(QLatin1String(tabsName));
    tabs->setCurrentWidget(console.findChild<QWidget*>(QLatin1String(page)));
}

// The camera tab with the live picture and the snapshot progress.
bool CameraShot(TForm1& console, const QDir& help) {
    ShowPage(console, "PageControl3", "TabCam");
    Settle(500);
    auto* view = console.findChild<QLabel*>(QStringLiteral("CamView"));
    if (view == nullptr) {
        return false;
    }
    const QPointF centre(view->width() / 2.0, view->height() / 2.0);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, centre, view->mapToGlobal(centre),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &doubleClick);
    Settle(2000);
    return Grab(console, help, QStringLiteral("console-camera"));
}

void ChooseLanguage(ConsoleApplication& program, const std::string& name) {
    const auto& names = program.core().languages().Names();
    const auto* menu = program.console().findChild<QMenu*>("Languages1");
    for (std::size_t n = 0; n < names.size(); ++n) {
        if (names[n] == name) {
            menu->actions().at(static_cast<int>(n))->trigger();
        }
    }
}

// Films the console until the interlude view hides, then keeps the frame from
// the middle of the fade back to the mosaic (fadeOutMs before the end).
bool SaveFadeOut(QWidget& console, const QWidget& view, int fadeOutMs, const QDir& folder,
                 const QString& name) {
    struct Shot {
        qint64 at;
        QImage image;
    };
    std::deque<Shot> shots;
    QElapsedTimer clock;
    clock.start();
    const QDeadlineTimer deadline(180'000);
    while (!view.isHidden() && !deadline.hasExpired()) {
        shots.push_back({clock.elapsed(), console.grab().toImage()});
        while (shots.size() > 2 && shots.front().at < shots.back().at - fadeOutMs - 2000) {
            shots.pop_front();
        }
        // The event loop keeps running between grabs: the transition's frames
        // are shown by it.
        const QDeadlineTimer next(150);
        while (!next.hasExpired()) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    if (!view.isHidden() || shots.empty()) {
        return false;
    }
    const qint64 wanted = clock.elapsed() - fadeOutMs / 2;
    const auto best =
        std::min_element(shots.begin(), shots.end(), [wanted](const Shot& a, const Shot& b) {
            return std::abs(a.at - wanted) < std::abs(b.at - wanted);
        });
    return Save(best->image, folder, name);
}

// A portrait booth photo stored on its side with an orientation tag, as
// cameras write them: shown whole over the mosaic, then landed in its cell
// (the cell and its neighbours, enlarged).
bool PortraitShots(ConsoleApplication& program, TForm1& console, const QDir& help) {
    namespace fs = std::filesystem;
    ControlValues& values = program.core().values();
    // The demo's first source picture, cut to a portrait.
    std::string first;
    for (const auto& entry : fs::directory_iterator(values.Text("SourceFolder"))) {
        if (entry.path().extension() == ".jpg" &&
            (first.empty() || entry.path().string() < first)) {
            first = entry.path().string();
        }
    }
    const cv::Mat picture = first.empty() ? cv::Mat() : cv::imread(first, cv::IMREAD_COLOR);
    if (picture.empty()) {
        QTextStream(stderr) << "No source picture for the portrait\n";
        return false;
    }
    const int width = picture.rows * 3 / 4;
    const cv::Mat portrait = picture(cv::Rect((picture.cols - width) / 2, 0, width, picture.rows));
    const fs::path booth = values.Text("BoothFolder");
    fs::create_directories(booth);
    const std::string written = (booth / "portrait-booth.tmp").string();
    testing::WriteTaggedJpeg(written, portrait, 6);
    fs::rename(written, booth / "portrait-booth.jpg");

    // A smaller start size leaves the mosaic in sight around the photo.
    values.SetNumber("StartSizeBar", 80);
    console.findChild<QAbstractButton*>("InitBtn")->click();
    Settle(3000);
    values.SetNumber("WaitBar", 1);
    values.SetNumber("BoothBar", 8);
    values.SetNumber("FlyBar", 8);
    FlyAnimation& animation = program.dynamics().animation();
    const auto portraitShown = [&] {
        return animation.LastPhotoPath().find("portrait-booth") != std::string::npos;
    };
    console.findChild<QAbstractButton*>("StartBtn")->click();
    bool ok = WaitFor(
        [&] {
            return portraitShown() &&
                   program.dynamics().CurrentPhase() == DynamicsController::Phase::Show;
        },
        90'000);
    Settle(500);
    ok = ok && Save(program.mosaicView().grab().toImage(), help, QStringLiteral("portrait-whole"));
    ok = ok && WaitForPhase(program, DynamicsController::Phase::Rest, 30'000);
    if (ok) {
        const cv::Mat shown = program.mosaicView().Snapshot();
        const MosaicState& mosaic = program.initiator().mosaic();
        const int cellWidth = mosaic.Plan.Grid.CellWidth;
        const int cellHeight = mosaic.Plan.Grid.CellHeight;
        const FlightPath& path = animation.Path();
        const cv::Rect around =
            cv::Rect(path.TargetX - 2 * cellWidth, path.TargetY - 2 * cellHeight, 5 * cellWidth,
                     5 * cellHeight) &
            cv::Rect(0, 0, shown.cols, shown.rows);
        cv::Mat enlarged;
        cv::resize(shown(around), enlarged, cv::Size(), 3, 3, cv::INTER_NEAREST);
        ok = Save(ImageView(enlarged).copy(), help, QStringLiteral("portrait-landed"));
    }
    console.findChild<QAbstractButton*>("StartBtn")->click();
    WaitForPhase(program, DynamicsController::Phase::Idle, 20'000);
    // The workspace's settings may name the demo's own folders: the photo
    // does not stay in its library.
    for (const auto& entry : fs::directory_iterator(values.Text("LibraryFolder"))) {
        if (entry.path().filename().string().rfind("portrait-booth", 0) == 0) {
            fs::remove(entry.path());
        }
    }
    values.SetNumber("StartSizeBar", 100);
    return ok;
}

// The demo's clip playing as an interlude inside the console, after its
// fade in; skipped (with a line) when the workspace has no clip.
bool ClipShot(ConsoleApplication& program, TForm1& console, const QDir& help) {
    Console& core = program.core();
    const auto& files = core.sourceLists().CommercialFiles();
    int clip = -1;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (std::filesystem::path(files[i]).extension() == ".avi") clip = static_cast<int>(i);
    }
    if (clip < 0) {
        QTextStream(stderr) << "no clip in the workspace's interludes: no clip picture\n";
        return true;
    }
    core.values().SetNumber("VidFadeIn", 30);
    core.values().SetNumber("VidFadeOut", 30);
    core.selection().commercialIndex = clip;
    auto* view = console.findChild<QWidget*>("ComViewer");
    if (view == nullptr || !WaitFor([&] { return view->isHidden(); }, 20'000)) {
        QTextStream(stderr) << "the interlude view stayed up after the show stopped\n";
        return false;
    }
    console.findChild<QAbstractButton*>("StartBtn")->click();
    // The clip's interlude starts with the view coming up: halfway through its
    // three-second fade in, then well inside the clip, which the status bar
    // and the log name.
    bool ok = WaitFor([&] { return !view->isHidden(); }, 400'000);
    const QDeadlineTimer halfway(1500);
    while (!halfway.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ok = ok && Save(console.grab().toImage(), help, QStringLiteral("interlude-clip-fade-in"));
    ok = ok && WaitFor(
                   [&] {
                       const auto& lines = core.log().Lines();
                       return !lines.empty() &&
                              lines.back().find("Commercials:") != std::string::npos;
                   },
                   20'000);
    Settle(2500);
    ok = ok && Save(console.grab().toImage(), help, QStringLiteral("interlude-clip"));
    ok = ok && SaveFadeOut(console, *view, 3000, help, QStringLiteral("interlude-clip-fade-out"));
    if (!ok) {
        for (const auto& line : core.log().Lines()) {
            QTextStream(stderr) << QString::fromStdString(line) << "\n";
        }
    }
    console.findChild<QAbstractButton*>("StartBtn")->click();
    WaitForPhase(program, DynamicsController::Phase::Idle, 60'000);
    return ok;
}

// A still of the commercials folder fading in over the mosaic, caught half
// way through its transition.
bool InterludeShot(ConsoleApplication& program, TForm1& console, const QDir& help) {
    ControlValues& values = program.core().values();
    const std::pair<const char*, int> settings[] = {
        {"BlendBar", 2}, {"ShowBar", 2},  {"FlyBar", 4},      {"SleepBar", 2},
        {"ComBar", 60},  {"PictBar", 24}, {"PictFadeIn", 60}, {"PictFadeOut", 40}};
    for (const auto& [bar, position] : settings) {
        values.SetNumber(bar, position);
    }
    const auto& names = transitions::EffectNames();
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (names[k] == "Circular Wipe from Center") {
            values.SetNumber("PictTransInBox", static_cast<double>(k) + 2);
        }
        // Back to the mosaic with a wipe, so its middle shows both.
        if (names[k] == "Wipe Left to Right") {
            values.SetNumber("PictTransOutBox", static_cast<double>(k) + 2);
            values.SetNumber("VideoTransOutBox", static_cast<double>(k) + 2);
        }
    }
    // The first still of the list: a clip sorts before them in the demo.
    const auto& files = program.core().sourceLists().CommercialFiles();
    int still = 0;
    while (still + 1 < static_cast<int>(files.size()) &&
           std::filesystem::path(files[still]).extension() == ".avi") {
        ++still;
    }
    program.core().selection().commercialIndex = still;
    auto* view = console.findChild<QWidget*>("ComViewer");
    console.findChild<QAbstractButton*>("StartBtn")->click();
    bool ok = view != nullptr && WaitFor([&] { return !view->isHidden(); }, 120'000);
    Settle(3000);
    ok = ok && Save(console.grab().toImage(), help, QStringLiteral("interlude-transition"));
    ok = ok && SaveFadeOut(console, *view, 4000, help, QStringLiteral("interlude-fade-out"));
    if (!ok) {
        for (const auto& line : program.core().log().Lines()) {
            QTextStream(stderr) << QString::fromStdString(line) << "\n";
        }
    }
    console.findChild<QAbstractButton*>("StartBtn")->click();
    WaitForPhase(program, DynamicsController::Phase::Idle, 60'000);
    return ok && ClipShot(program, console, help);
}

// Every page of the console in one language, and the windows it opens.
bool LanguageTour(ConsoleApplication& program, TForm1& console, const QDir& folder,
                  const std::string& language) {
    ChooseLanguage(program, language);
    Settle(1000);
    bool ok = true;
    auto* pages = console.findChild<QTabWidget*>(QStringLiteral("PageControl3"));
    auto* admin = console.findChild<QTabWidget*>(QStringLiteral("PageControl2"));
    for (int page = 0; page < pages->count(); ++page) {
        if (!pages->isTabVisible(page)) {
            continue;
        }
        pages->setCurrentIndex(page);
        const QString name = pages->widget(page)->objectName();
        if (pages->widget(page)->isAncestorOf(admin)) {
            for (int inner = 0; inner < admin->count(); ++inner) {
                admin->setCurrentIndex(inner);
                ok = Grab(console, folder,
                          QStringLiteral("tour-%1-%2")
                              .arg(name, admin->widget(inner)->objectName())) &&
                     ok;
            }
        } else {
            ok = Grab(console, folder, QStringLiteral("tour-%1").arg(name)) && ok;
        }
    }
    pages->setCurrentIndex(0);

    console.findChild<QAbstractButton*>("MosBtn")->click();
    ok = Grab(*program.floatingPanel().Window(), folder, QStringLiteral("tour-mosaic-settings")) &&
         ok;
    // The information pop-up of the size group, opened by its icon.
    auto* size = program.floatingPanel().Window()->findChild<QGroupBox*>("SizeGroup");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 8), size->mapToGlobal(QPointF(20, 8)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(size, &press);
    if (auto* popup = console.findChild<QWidget*>(QStringLiteral("InformationWindow"))) {
        ok = Grab(*popup, folder, QStringLiteral("tour-information")) && ok;
        popup->hide();
    }
    program.floatingPanel().Window()->close();

    console.findChild<QAction*>("AboutTesselux1")->trigger();
    auto* about = console.findChild<AboutWindow*>("AboutForm");
    ok = Grab(*about, folder, QStringLiteral("tour-about")) && ok;
    about->close();

    // The contact information is a message box: taken while it is up.
    QTimer::singleShot(800, [&ok, folder] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ok = Save(box->grab().toImage(), folder, QStringLiteral("tour-contact")) && ok;
            box->accept();
        }
    });
    console.findChild<QAction*>("Contactinformation1")->trigger();
    return ok;
}

// The moderation tab with guests' photos waiting, and a search that
// outlines a placed photo's cell on the mosaic.
bool ModerationShots(ConsoleApplication& program, TForm1& console, const QDir& help) {
    namespace fs = std::filesystem;
    ControlValues& values = program.core().values();
    console.findChild<QAbstractButton*>("InitBtn")->click();
    Settle(2000);
    values.SetFlag("SWModerate", true);
    const std::string booth = values.Text("BoothFolder");
    fs::create_directories(booth);
    // Guests' photos: crops of the demo's source pictures.
    int made = 0;
    for (const auto& entry : fs::directory_iterator(values.Text("SourceFolder"))) {
        const cv::Mat picture = cv::imread(entry.path().string());
        if (picture.empty() || made == 5) {
            continue;
        }
        const int side = std::min(picture.cols, picture.rows);
        const cv::Mat square = picture(cv::Rect((picture.cols - side) / 2, 0, side, side));
        cv::Mat small;
        cv::resize(square, small, cv::Size(800, 800), 0, 0, cv::INTER_AREA);
        cv::imwrite(booth + "/Guest_" + std::to_string(1001 + made) + ".jpg", small);
        ++made;
    }
    console.findChild<QAbstractButton*>("StartBtn")->click();
    ShowPage(console, "PageControl3", "TabModeration");
    const bool queued =
        WaitFor([&] { return program.dynamics().moderation().queue().Waiting() >= made; }, 20'000);
    Settle(2000);  // the thumbnails arrive from the workers
    if (auto* search = console.findChild<QLineEdit*>("PhotoSearch")) {
        search->setText(QStringLiteral("R-12"));
        console.findChild<QAbstractButton*>("FindBtn")->click();
    }
    bool ok = queued && Grab(console, help, QStringLiteral("console-moderation"));
    // The show stopped and at rest, so no photo covers the mosaic.
    console.findChild<QAbstractButton*>("StartBtn")->click();
    WaitForPhase(program, DynamicsController::Phase::Idle, 30'000);
    ShowPage(console, "PageControl3", "TabView");
    program.dynamics().moderation().Find("R-12");
    Settle(500);
    ok =
        Save(program.mosaicView().grab().toImage(), help, QStringLiteral("mosaic-highlight")) && ok;
    return ok;
}

}  // namespace

// Admin > "Guests" with the upload service switched on, its QR code and a
// code for the event, and the mosaic with the code in its lower right
// corner, as the room sees it; all switched off again afterwards.
bool GuestsShot(ConsoleApplication& program, TForm1& console, const QDir& help) {
    ControlValues& values = program.core().values();
    values.SetText("GuestsCode", "GALA26");
    values.SetFlag("SWGuestsQr", true);
    values.SetNumber("GuestsQrCorner", 3);
    values.SetNumber("GuestsQrSize", 22);
    values.SetFlag("GuestsQrWithCode", true);
    values.SetFlag("SWGuests", true);
    ShowPage(console, "PageControl3", "TabAdmin");
    ShowPage(console, "PageControl2", "TabGuests");
    Settle(500);
    bool ok = Grab(console, help, QStringLiteral("guests-admin"));
    ShowPage(console, "PageControl2", "TabLog");
    ShowPage(console, "PageControl3", "TabView");
    if (program.mosaicView().Mosaic().empty()) {
        console.findChild<QAbstractButton*>("InitBtn")->click();
        WaitFor([&] { return !program.mosaicView().Mosaic().empty(); }, 30'000);
    }
    ok = Grab(program.mosaicView(), help, QStringLiteral("viewer-guests-qr")) && ok;
    values.SetFlag("SWGuests", false);
    values.SetFlag("SWGuestsQr", false);
    values.SetText("GuestsCode", "");
    return ok;
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    PrepareApplication(application);
    if (argc < 2 || qEnvironmentVariableIsEmpty("TESSELUX_WORKSPACE")) {
        QTextStream(stderr) << "usage: TESSELUX_WORKSPACE=... tesselux_help_screenshots "
                               "HELP_IMAGES [MORE]\n";
        return 2;
    }
    const QDir help(QString::fromLocal8Bit(argv[1]));
    const QDir more(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    help.mkpath(QStringLiteral("."));
    if (argc > 2) {
        more.mkpath(QStringLiteral("."));
    }

    const std::unique_ptr<ConsoleApplication> started = StartConsole();
    if (!started) {
        return 1;
    }
    ConsoleApplication& program = *started;
    TForm1& console = program.console();
    if (const QString tour = qEnvironmentVariable("TESSELUX_TOUR_LANGUAGE"); !tour.isEmpty()) {
        return LanguageTour(program, console, help, tour.toStdString()) ? 0 : 1;
    }
    ChooseLanguage(program, "English");
    Settle(1500);

    // TESSELUX_SHOT=guests takes only the Guests tab.
    if (qEnvironmentVariable("TESSELUX_SHOT") == QStringLiteral("guests")) {
        return GuestsShot(program, console, help) ? 0 : 1;
    }
    // TESSELUX_SHOT=interlude takes only the interlude's picture.
    if (qEnvironmentVariable("TESSELUX_SHOT") == QStringLiteral("interlude")) {
        ShowPage(console, "PageControl3", "TabView");
        console.findChild<QAbstractButton*>("InitBtn")->click();
        Settle(3000);
        return InterludeShot(program, console, help) ? 0 : 1;
    }
    if (qEnvironmentVariable("TESSELUX_SHOT") == QStringLiteral("moderation")) {
        return ModerationShots(program, console, help) ? 0 : 1;
    }
    // TESSELUX_SHOT=camera takes only the camera tab, live with the test
    // camera (TESSELUX_TEST_CAMERA=1).
    if (qEnvironmentVariable("TESSELUX_SHOT") == QStringLiteral("camera")) {
        return CameraShot(console, help) ? 0 : 1;
    }
    bool ok = Grab(console, help, QStringLiteral("console-start"));
    ShowPage(console, "PageControl3", "TabSource");
    ok = Grab(console, help, QStringLiteral("console-sources")) && ok;
    ShowPage(console, "PageControl3", "TabAdmin");
    ShowPage(console, "PageControl2", "TabLoc");
    ok = Grab(console, help, QStringLiteral("console-locations")) && ok;
    // The sample warmed up a little, the way a cold booth light is mended.
    ShowPage(console, "PageControl3", "TabCol");
    const std::pair<const char*, int> warmer[] = {{"BrightBar", 5},
                                                  {"ContrastBar", 8},
                                                  {"SaturationBar", 25},
                                                  {"RedBar", 12},
                                                  {"BlueBar", -10}};
    for (const auto& [bar, position] : warmer) {
        program.core().values().SetNumber(bar, position);
    }
    ok = Grab(console, help, QStringLiteral("console-colours")) && ok;
    for (const auto& [bar, position] : warmer) {
        program.core().values().SetNumber(bar, 0);
    }
    ShowPage(console, "PageControl2", "TabLog");
    ShowPage(console, "PageControl3", "TabView");

    console.findChild<QAbstractButton*>("InitBtn")->click();
    ok = Grab(console, help, QStringLiteral("console-mosaic")) && ok;
    if (argc > 2) {
        ok = Save(ImageView(program.mosaicView().Snapshot()).copy(), more,
                  QStringLiteral("demo-mosaic")) &&
             ok;
    }

    // The show: a photo on its way into its cell, and the photo list.
    ControlValues& values = program.core().values();
    values.SetNumber("BlendBar", 2);
    values.SetNumber("ShowBar", 2);
    values.SetNumber("FlyBar", 8);
    console.findChild<QAbstractButton*>("StartBtn")->click();
    WaitForPhase(program, DynamicsController::Phase::Flight, 20'000);
    Settle(1000);
    ok = Save(console.grab().toImage(), help, QStringLiteral("console-show")) && ok;
    ShowPage(console, "PageControl3", "TabAdmin");
    ShowPage(console, "PageControl2", "TabPict");
    ok = Grab(console, help, QStringLiteral("console-photolist")) && ok;
    ShowPage(console, "PageControl2", "TabRecord");
    ok = Grab(console, help, QStringLiteral("console-recording")) && ok;
    ShowPage(console, "PageControl2", "TabLog");
    ShowPage(console, "PageControl3", "TabView");
    console.findChild<QAbstractButton*>("StartBtn")->click();
    WaitForPhase(program, DynamicsController::Phase::Idle, 20'000);

    ok = PortraitShots(program, console, help) && ok;
    ok = InterludeShot(program, console, help) && ok;

    console.findChild<QAbstractButton*>("MosBtn")->click();
    ok = Grab(*program.floatingPanel().Window(), help, QStringLiteral("mosaic-settings")) && ok;
    program.floatingPanel().Window()->close();

    console.findChild<QAction*>("AboutTesselux1")->trigger();
    auto* about = console.findChild<AboutWindow*>("AboutForm");
    ok = Grab(*about, help, QStringLiteral("about")) && ok;
    about->close();

    ok = GuestsShot(program, console, help) && ok;

    ChooseLanguage(program, "German");
    ok = Grab(console, help, QStringLiteral("console-german")) && ok;
    ChooseLanguage(program, "English");
    if (argc > 2) {
        ok = Grab(console, more, QStringLiteral("console-english-again")) && ok;
    }
    return ok ? 0 : 1;
}
