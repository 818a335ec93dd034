#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "common/BackgroundWork.h"
#include "media/camera/CameraCapture.h"
#include "media/camera/CameraPort.h"

namespace tesselux {

class Console;

// Where the camera tab shows its picture. Called on the interface thread.
class CameraDisplay {
public:
    virtual ~CameraDisplay() = default;
    // A corrected frame, already at the view's size.
    virtual void ShowFrame(const cv::Mat& picture) = 0;
    // The idle picture: dark gray with a hint in its middle.
    virtual void ShowIdle(const std::string& hint) = 0;
    // The view takes the format's aspect ratio.
    virtual void SetAspect(int width, int height) = 0;
    // The size the frames are shown at; empty: full size.
    virtual cv::Size ViewSize() const = 0;
};

// The camera tab: choice of camera and format, the live picture, its
// corrections and the snapshots that feed the booth folder.
class CameraControl {
public:
    static constexpr char kTimer[] = "Snapshot";

    CameraControl(Console& console, CameraPort& camera, CameraDisplay& display,
                  BackgroundWork& work);
    ~CameraControl();
    CameraControl(const CameraControl&) = delete;
    CameraControl& operator=(const CameraControl&) = delete;

    // Once at start-up: device 0's formats, the widest first chosen.
    void InitiateCam();
    void Connect();
    void Disconnect();
    void CamViewDblClick();
    // The operator chose another entry of "FormatBox".
    void SetWebcamSize();
    // A new frame is ready to be shown.
    void CamViewDShowNewFrame();
    // The operator switched the snapshots or changed their period.
    void CBSnapClick();
    // The dynamics started or stopped; the counter goes on where it was.
    void DynamicsChanged();
    void SnapshotTimer();

    // Runs without a capture thread: each snapshot grabs its frame in the
    // caller (the virtual clock of tests and the simulator).
    void SetCaptureInline(bool captureInline) { inline_ = captureInline; }

    bool CameraConnected() const { return connected_; }
    bool HasCamera() const { return hasCamera_; }
    int CameraFrameWidth() const { return frameWidth_; }
    int CameraFrameHeight() const { return frameHeight_; }
    int SnapshotTicks() const { return snapshotTicks_; }
    int SnapshotsWritten() const { return snapshotsWritten_; }
    const std::vector<CameraFormat>& Formats() const { return formats_; }
    // Told each snapshot that arrived in the booth folder.
    std::function<void(const std::string& path)> snapshotWritten;

private:
    bool SnapshotsWanted() const;
    void ApplySnapshotRule(bool resetCounter);
    void ApplyCorrections();
    void TakeSnapshot();
    std::string FreeSnapshotPath(const std::string& folder) const;
    void CaptureFailed();

    Console& console_;
    CameraPort& camera_;
    CameraDisplay& display_;
    BackgroundWork& work_;
    CameraCapture capture_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<CameraFormat> formats_;
    std::set<std::string> pendingSnapshots_;
    bool hasCamera_ = false;
    bool connected_ = false;
    bool inline_ = false;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    int snapshotTicks_ = 0;
    int snapshotsWritten_ = 0;
};

// The snapshot's file name for a time: "Snapshot_" + hhmmss (local time) +
// ".jpg"; a `number` above 0 goes before the extension ("_1", "_2" ...) for
// a second snapshot in the same second.
std::string SnapshotName(std::int64_t timeStampMs, int number = 0);

// The camera the console uses: the test camera when TESSELUX_TEST_CAMERA=1,
// else the system's video inputs.
std::unique_ptr<CameraPort> DefaultCamera(const class Clock& clock);

}  // namespace tesselux
