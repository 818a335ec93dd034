/*
 * Drives the camera tab: `InitiateCam` lists the devices and formats and picks the widest format,
 * `Connect` opens the chosen device and starts a CameraCapture, and `Disconnect` undoes both. The
 * capture thread's callbacks are posted through `work_` and dropped once `alive_` is gone. A timer
 * firing every 1000 ms counts snapshot ticks while the dynamics run, the camera is connected and
 * "CBSnap" is on; each snapshot is written on a worker, and `pendingSnapshots_` reserves its name
 * until the write ends.
 */
#include "media/camera/CameraControl.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "common/Clock.h"
#include "dynamics/console/Console.h"
#include "engine/library/SafeWrite.h"
#include "media/camera/TestCamera.h"
#include "media/camera/V4l2Camera.h"

namespace tesselux {

namespace fs = std::filesystem;

namespace {

// "Doubleclick to start or stop"
constexpr int kIdleHintKey = 231;
// This program's own texts of the camera tab.
constexpr int kNoCameraKey = 412;
constexpr int kCannotStartKey = 413;
constexpr int kStoppedSendingKey = 414;
constexpr int kSnapshotFailedKey = 415;

constexpr char kSnapBar[] = "SnapBar";

std::string FormatEntry(const CameraFormat& format) {
    return format.name + " " + std::to_string(format.width) + "x" + std::to_string(format.height);
}

}  // namespace

// Time of day in local time, the milliseconds truncated; number 0 adds no suffix, so 14:05:09
// gives "Snapshot_140509.jpg" and number 2 gives "Snapshot_140509_2.jpg".
std::string SnapshotName(std::int64_t timeStampMs, int number) {
    const std::time_t seconds = static_cast<std::time_t>(timeStampMs / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char name[64];
    if (number > 0) {
        std::snprintf(name, sizeof name, "Snapshot_%02d%02d%02d_%d.jpg", local.tm_hour,
                      local.tm_min, local.tm_sec, number);
    } else {
        std::snprintf(name, sizeof name, "Snapshot_%02d%02d%02d.jpg", local.tm_hour, local.tm_min,
                      local.tm_sec);
    }
    return name;
}

std::unique_ptr<CameraPort> DefaultCamera(const Clock& clock) {
    const char* test = std::getenv("TESSELUX_TEST_CAMERA");
    // Only the exact value "1" selects the test camera.
    if (test != nullptr && std::string(test) == "1") {
        return std::make_unique<TestCamera>(clock);
    }
    return std::make_unique<V4l2Camera>();
}

CameraControl::CameraControl(Console& console, CameraPort& camera, CameraDisplay& display,
                             BackgroundWork& work)
    : console_(console), camera_(camera), display_(display), work_(work) {
    console_.ports().timers.Define(kTimer, 1000, [this] { SnapshotTimer(); });
    std::weak_ptr<bool> alive = alive_;
    console_.values().AddListener([this, alive](const std::string& name) {
        // The listener outlives this object in `values()`; an expired `alive` means the object is
        // gone.
        if (alive.expired()) {
            return;
        }
        if (name == "CBSnap" || name == "SnapEdit") {
            CBSnapClick();
        } else if (name == "SWInterlace" || name == "CBMirror") {
            ApplyCorrections();
        }
    });
    ApplyCorrections();
}

CameraControl::~CameraControl() {
    // The capture thread is joined before the port it grabs from is closed.
    capture_.Stop();
    camera_.Close();
    console_.ports().timers.Stop(kTimer);
}

void CameraControl::InitiateCam() {
    ConsoleView& view = console_.ports().view;
    const std::vector<std::string> names = camera_.DeviceNames();
    view.SetItems("CamBox", names, names.empty() ? -1 : 0);
    // A list whose first name is empty counts as no camera.
    hasCamera_ = !names.empty() && !names.front().empty();
    for (const char* control : {"CamBox", "FormatBox"}) {
        view.SetEnabled(control, hasCamera_);
    }
    if (!hasCamera_) {
        view.SetItems("FormatBox", {}, -1);
        view.SetVisible(kSnapBar, false);
        display_.ShowIdle(console_.texts().Text(kNoCameraKey));
        return;
    }
    console_.values().SetNumber("CamBox", 0);
    formats_ = camera_.Formats(0);
    int widest = -1;
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < formats_.size(); ++i) {
        entries.push_back(FormatEntry(formats_[i]));
        // Strictly wider only, so of two equal widths the earlier wins; with no formats `widest`
        // stays -1 and the frame size is left unchanged.
        if (widest < 0 || formats_[i].width > formats_[static_cast<std::size_t>(widest)].width) {
            widest = static_cast<int>(i);
        }
    }
    console_.values().SetNumber("FormatBox", widest);
    view.SetItems("FormatBox", entries, widest);
    // Any open connection is closed so the next `Connect` opens at the format picked here.
    Disconnect();
    if (widest >= 0) {
        frameWidth_ = formats_[static_cast<std::size_t>(widest)].width;
        frameHeight_ = formats_[static_cast<std::size_t>(widest)].height;
        display_.SetAspect(frameWidth_, frameHeight_);
    }
}

void CameraControl::Connect() {
    if (connected_ || !hasCamera_) {
        return;
    }
    const std::string problem =
        camera_.Open(console_.values().Integer("CamBox"), frameWidth_, frameHeight_);
    if (!problem.empty()) {
        console_.log().LogEvent(console_.texts().Text(kCannotStartKey) + ": " + problem);
        return;
    }
    connected_ = true;
    capture_.SetViewSize(display_.ViewSize());
    // With `inline_` no thread starts; `TakeSnapshot` grabs a frame itself.
    if (!inline_) {
        std::weak_ptr<bool> alive = alive_;
        capture_.Start(
            camera_,
            [this, alive] {
                // Runs on the capture thread, so the work is posted, and `alive` is checked again
                // when it runs.
                work_.Post([this, alive] {
                    if (!alive.expired()) {
                        CamViewDShowNewFrame();
                    }
                });
            },
            [this, alive] {
                work_.Post([this, alive] {
                    if (!alive.expired()) {
                        CaptureFailed();
                    }
                });
            });
    }
    ApplySnapshotRule(true);
}

void CameraControl::Disconnect() {
    capture_.Stop();
    camera_.Close();
    display_.ShowIdle(console_.texts().Text(kIdleHintKey));
    console_.ports().timers.Stop(kTimer);
    console_.ports().view.SetVisible(kSnapBar, false);
    connected_ = false;
}

void CameraControl::CaptureFailed() {
    // A failure posted after the user had already disconnected is ignored.
    if (!connected_) {
        return;
    }
    console_.log().LogEvent(console_.texts().Text(kStoppedSendingKey));
    Disconnect();
}

void CameraControl::CamViewDblClick() {
    if (connected_) {
        Disconnect();
    } else {
        Connect();
    }
}

void CameraControl::SetWebcamSize() {
    Disconnect();
    const int position = console_.values().Integer("FormatBox");
    // An out-of-range choice leaves the camera disconnected.
    if (position < 0 || position >= static_cast<int>(formats_.size())) {
        return;
    }
    frameWidth_ = formats_[static_cast<std::size_t>(position)].width;
    frameHeight_ = formats_[static_cast<std::size_t>(position)].height;
    display_.SetAspect(frameWidth_, frameHeight_);
    // `Disconnect` left `connected_` false, so this reconnects at the new size.
    CamViewDblClick();
}

void CameraControl::CamViewDShowNewFrame() {
    const cv::Mat picture = capture_.TakeView();
    // A view taken after a disconnect is dropped rather than drawn over the idle hint.
    if (connected_ && !picture.empty()) {
        display_.ShowFrame(picture);
    }
}

void CameraControl::ApplyCorrections() {
    capture_.SetCorrections(
        {console_.values().Flag("SWInterlace"), console_.values().Flag("CBMirror")});
}

bool CameraControl::SnapshotsWanted() const {
    return console_.dynamics().DynamicsRunning && connected_ && console_.values().Flag("CBSnap");
}

void CameraControl::CBSnapClick() { ApplySnapshotRule(true); }

void CameraControl::DynamicsChanged() { ApplySnapshotRule(false); }

void CameraControl::ApplySnapshotRule(bool resetCounter) {
    Timers& timers = console_.ports().timers;
    ConsoleView& view = console_.ports().view;
    const bool wanted = SnapshotsWanted();
    // A timer already running keeps its count; the count is reset only when the timer starts
    // again.
    if (wanted && !timers.IsEnabled(kTimer)) {
        if (resetCounter) {
            snapshotTicks_ = 0;
        }
        timers.Start(kTimer);
    } else if (!wanted) {
        timers.Stop(kTimer);
    }
    view.SetVisible(kSnapBar, wanted);
    view.SetGaugeMaximum(kSnapBar, console_.values().Integer("SnapEdit"));
    view.SetGaugePosition(kSnapBar, snapshotTicks_);
}

void CameraControl::SnapshotTimer() {
    // A reset of the show stops the dynamics without asking anyone.
    if (!SnapshotsWanted()) {
        ApplySnapshotRule(false);
        return;
    }
    ++snapshotTicks_;
    console_.ports().view.SetGaugePosition(kSnapBar, snapshotTicks_);
    // With "SnapEdit" at 5 the count reaches 6 on the sixth tick, so a snapshot comes every six
    // ticks and the count restarts at 0.
    if (snapshotTicks_ > console_.values().Integer("SnapEdit")) {
        snapshotTicks_ = 0;
        TakeSnapshot();
    }
}

std::string CameraControl::FreeSnapshotPath(const std::string& folder) const {
    const TimeStampMs now = console_.ports().clock.NowMs();
    std::error_code error;
    for (int number = 0;; ++number) {
        const fs::path path = fs::path(folder) / SnapshotName(now, number);
        // A reserved name still being written may not exist on disk yet, so both checks are
        // needed.
        if (pendingSnapshots_.count(path.string()) == 0 && !fs::exists(path, error)) {
            return path.string();
        }
    }
}

void CameraControl::TakeSnapshot() {
    if (inline_) {
        capture_.GrabOnce(camera_);
    }
    const cv::Mat frame = capture_.LatestFrame();
    if (frame.empty()) {
        return;  // no frame came yet; the next period tries again
    }
    const std::string path = FreeSnapshotPath(console_.values().Text("BoothFolder"));
    // Reserved until the worker's result is handled, so a snapshot taken in the same second gets
    // the next number.
    pendingSnapshots_.insert(path);
    auto problem = std::make_shared<std::string>();
    std::weak_ptr<bool> alive = alive_;
    // Encoded and written on a worker under a hidden name, then renamed, so
    // the intake never sees half a file.
    work_.RunNamed(
        "Snapshot", [path, frame, problem] { *problem = WritePictureSafely(path, frame); },
        [this, alive, path, problem] {
            if (alive.expired()) {
                return;
            }
            // The reservation is released whether the write succeeded or failed.
            pendingSnapshots_.erase(path);
            if (problem->empty()) {
                ++snapshotsWritten_;
                if (snapshotWritten) {
                    snapshotWritten(path);
                }
            } else {
                console_.log().LogEvent(console_.texts().Text(kSnapshotFailedKey) + ": " +
                                        *problem);
            }
        });
}

}  // namespace tesselux
