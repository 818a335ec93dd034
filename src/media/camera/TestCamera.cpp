/*
 * Answers the camera interface without any device: one device, three fixed formats, and frames
 * drawn from a frame counter and the clock's time. Open accepts only a listed size and restarts
 * the pacing deadline. Grab fails until an Open has succeeded; when paced it sleeps until the
 * deadline, then draws the next numbered frame at the opened size.
 */
#include "media/camera/TestCamera.h"

#include <cstdio>
#include <ctime>
#include <thread>

#include <opencv2/imgproc.hpp>

namespace tesselux {

std::vector<std::string> TestCamera::DeviceNames() { return {"Test camera"}; }

std::vector<CameraFormat> TestCamera::Formats(int device) {
    // Any device but 0 has no formats, so Open on it always fails.
    if (device != 0) {
        return {};
    }
    return {{"RGB24", 640, 480}, {"RGB24", 1280, 720}, {"RGB24", 1920, 1080}};
}

std::string TestCamera::Open(int device, int width, int height) {
    for (const CameraFormat& format : Formats(device)) {
        if (format.width == width && format.height == height) {
            open_ = true;
            width_ = width;
            height_ = height;
            nextFrame_ = std::chrono::steady_clock::now();
            return {};
        }
    }
    return "no format " + std::to_string(width) + "x" + std::to_string(height);
}

CameraPort::Grabbed TestCamera::Grab(cv::Mat& frame) {
    if (!open_) {
        return Grabbed::Failed;
    }
    if (paced_) {
        const auto now = std::chrono::steady_clock::now();
        if (now < nextFrame_) {
            std::this_thread::sleep_for(nextFrame_ - now);
        }
        // A late Grab moves the deadline up to now instead of leaving it behind, so after a
        // one-second stall only one frame follows at once and pacing resumes, rather than a burst
        // catching up.
        nextFrame_ = std::max(nextFrame_ + frameInterval_, now);
    }
    frame.create(height_, width_, CV_8UC3);
    Draw(frame, ++counter_, clock_.NowMs());
    return Grabbed::Frame;
}

void TestCamera::Draw(cv::Mat& frame, std::int64_t counter, TimeStampMs time) {
    // Colour bars scrolling sideways, so mirroring and motion are visible.
    static const cv::Scalar kBars[] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                       {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {32, 32, 32}};
    const int width = frame.cols;
    const int height = frame.rows;
    const int bar = std::max(1, width / 8);
    // Example: at width 640, counter 5 shifts the bars by 20 pixels; the shift wraps at the width.
    const int shift = static_cast<int>((counter * 4) % width);
    for (int x = 0; x < width; ++x) {
        // When the width is not a multiple of 8, the last columns can reach a ninth bar; the
        // modulo keeps the index inside the eight colours.
        const int colour = ((x + shift) / bar) % 8;
        frame.col(x).setTo(kBars[colour]);
    }
    // A ball bouncing across the lower half.
    const int span = std::max(1, width - height / 4);
    const int travel = static_cast<int>((counter * 8) % (2 * span));
    // A triangle wave: travel runs 0..2*span and folds back, e.g. 640x480 gives span 520, and
    // counter 100 gives travel 800 and x 240.
    const int x = travel < span ? travel : 2 * span - travel;
    // The centre sits one radius right of x, and span is the width minus the diameter, so the ball
    // stays inside the frame.
    cv::circle(frame, {x + height / 8, height * 3 / 4}, height / 8, {40, 40, 200}, cv::FILLED,
               cv::LINE_AA);
    // The clock and the counter on a dark band.
    const std::time_t seconds = static_cast<std::time_t>(time / 1000);
    // The time is in milliseconds: whole seconds give the local clock time, the remainder the
    // milliseconds shown.
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d  #%lld", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(time % 1000), static_cast<long long>(counter));
    // Text and band grow with the height against 360 lines, e.g. 720 lines gives scale 2.0.
    const double scale = height / 360.0;
    cv::rectangle(frame, {0, height / 10}, {width, height / 10 + static_cast<int>(40 * scale)},
                  {0, 0, 0}, cv::FILLED);
    cv::putText(frame, text,
                {static_cast<int>(12 * scale), height / 10 + static_cast<int>(30 * scale)},
                cv::FONT_HERSHEY_SIMPLEX, scale, {255, 255, 255},
                std::max(1, static_cast<int>(2 * scale)), cv::LINE_AA);
}

}  // namespace tesselux
