#pragma once

#include <string>

#include "media/camera/CameraPort.h"

namespace tesselux {

// The cameras of Video4Linux2 (/dev/video0, /dev/video1 ...), through
// libv4l2, which converts whatever the device sends (YUYV, MJPEG ...) to
// RGB24 in software: no display, no media framework and no plugin are
// needed, and a missing device is only an empty list.
class V4l2Camera final : public CameraPort {
public:
    V4l2Camera() = default;
    ~V4l2Camera() override;
    V4l2Camera(const V4l2Camera&) = delete;
    V4l2Camera& operator=(const V4l2Camera&) = delete;

    std::vector<std::string> DeviceNames() override;
    std::vector<CameraFormat> Formats(int device) override;
    std::string Open(int device, int width, int height) override;
    void Close() override;
    Grabbed Grab(cv::Mat& frame) override;

private:
    // The device nodes that capture video, in the order DeviceNames names them.
    std::vector<std::string> CaptureNodes();

    int fd_ = -1;
    int width_ = 0;
    int height_ = 0;
    std::vector<unsigned char> buffer_;
};

}  // namespace tesselux
