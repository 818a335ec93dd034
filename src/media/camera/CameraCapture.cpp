/*
 * Runs a capture thread that grabs frames from a CameraPort until `stop_` is set or a grab fails,
 * passing each frame through `Keep`, which corrects it, makes a copy at the view size and stores
 * both under `mutex_`. `viewTaken_` holds back `frameReady` until `TakeView` has collected the
 * last view picture. `GrabOnce` feeds `Keep` the same way from the caller's thread.
 */
#include "media/camera/CameraCapture.h"

#include <opencv2/imgproc.hpp>

namespace tesselux {

void CameraCapture::Start(CameraPort& port, std::function<void()> frameReady,
                          std::function<void()> failed) {
    // A running thread is joined first, because assigning to a joinable std::thread would call
    // std::terminate.
    Stop();
    stop_ = false;
    // Set so the first frame kept calls `frameReady`.
    viewTaken_ = true;
    thread_ = std::thread([this, &port, frameReady = std::move(frameReady),
                           failed = std::move(failed)] { Loop(port, frameReady, failed); });
}

void CameraCapture::Stop() {
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

void CameraCapture::Loop(CameraPort& port, const std::function<void()>& frameReady,
                         const std::function<void()>& failed) {
    while (!stop_) {
        cv::Mat frame;  // a new one each time: the last stays with whoever holds it
        const CameraPort::Grabbed grabbed = port.Grab(frame);
        if (grabbed == CameraPort::Grabbed::Failed) {
            if (failed) {
                failed();
            }
            // The thread ends but stays joinable until `Stop` joins it.
            return;
        }
        if (grabbed == CameraPort::Grabbed::Frame) {
            Keep(std::move(frame));
            // Only the first frame after a `TakeView` signals; later frames silently replace the
            // view.
            if (viewTaken_.exchange(false) && frameReady) {
                frameReady();
            }
        }
    }
}

bool CameraCapture::GrabOnce(CameraPort& port) {
    cv::Mat frame;
    if (port.Grab(frame) != CameraPort::Grabbed::Frame) {
        return false;
    }
    Keep(std::move(frame));
    return true;
}

void CameraCapture::Keep(cv::Mat frame) {
    // The flags are read for each frame, so `SetCorrections` applies from the next frame on.
    CorrectFrame(frame, {deinterlace_.load(), mirror_.load()});
    cv::Size size;
    {
        const std::lock_guard lock(mutex_);
        size = viewSize_;
    }
    cv::Mat view = frame;
    // The resize runs outside the lock, so readers are not held up by it.
    if (!size.empty() && size != frame.size()) {
        cv::resize(frame, view, size, 0, 0, cv::INTER_AREA);
    }
    const std::lock_guard lock(mutex_);
    latest_ = std::move(frame);
    view_ = std::move(view);
    ++frames_;
}

void CameraCapture::SetCorrections(FrameCorrections corrections) {
    deinterlace_ = corrections.deinterlace;
    mirror_ = corrections.mirror;
}

void CameraCapture::SetViewSize(cv::Size size) {
    const std::lock_guard lock(mutex_);
    viewSize_ = size;
}

cv::Mat CameraCapture::LatestFrame() const {
    const std::lock_guard lock(mutex_);
    return latest_;
}

cv::Mat CameraCapture::TakeView() {
    cv::Mat view;
    {
        const std::lock_guard lock(mutex_);
        view = std::move(view_);
        // Emptied so a second call before the next frame returns an empty picture.
        view_ = cv::Mat();
    }
    viewTaken_ = true;
    return view;
}

}  // namespace tesselux
