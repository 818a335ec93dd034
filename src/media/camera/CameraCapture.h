#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include <opencv2/core.hpp>

#include "media/camera/CameraPort.h"
#include "media/camera/FrameCorrections.h"

namespace tesselux {

// Grabs a camera's frames on a thread of its own, corrects each one and
// keeps the newest, full size for the snapshots and at the view's size for
// the screen, so the interface thread only shows a finished picture.
class CameraCapture {
public:
    CameraCapture() = default;
    ~CameraCapture() { Stop(); }
    CameraCapture(const CameraCapture&) = delete;
    CameraCapture& operator=(const CameraCapture&) = delete;

    // `frameReady` and `failed` are called on the capture thread; a new
    // `frameReady` comes only after `TakeView` took the last view picture,
    // so a busy screen never gathers a queue of frames.
    void Start(CameraPort& port, std::function<void()> frameReady, std::function<void()> failed);
    // Waits for the thread; the port stays open.
    void Stop();
    bool Running() const { return thread_.joinable(); }

    // One grab in the caller's thread, for runs on the virtual clock; false
    // when the camera gave no frame.
    bool GrabOnce(CameraPort& port);

    void SetCorrections(FrameCorrections corrections);
    // The size of the pictures `TakeView` hands out; empty: full size.
    void SetViewSize(cv::Size size);

    // The newest corrected frame at full size (shared, never written again).
    cv::Mat LatestFrame() const;
    // The newest picture for the screen, once; empty when none came since.
    cv::Mat TakeView();
    std::int64_t FramesGrabbed() const { return frames_; }

private:
    void Loop(CameraPort& port, const std::function<void()>& frameReady,
              const std::function<void()>& failed);
    void Keep(cv::Mat frame);

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> viewTaken_{true};
    std::atomic<bool> deinterlace_{false};
    std::atomic<bool> mirror_{false};
    std::atomic<std::int64_t> frames_{0};
    mutable std::mutex mutex_;
    cv::Size viewSize_;
    cv::Mat latest_;
    cv::Mat view_;
};

}  // namespace tesselux
