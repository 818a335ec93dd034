#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace tesselux {

// One video format of a camera, as the device lists it.
struct CameraFormat {
    std::string name;  // the pixel format's readable name
    int width = 0;
    int height = 0;
};

// A video camera: the devices there are, their formats and the frames of
// the one opened. Open, Close and the lists are called on the interface
// thread while no capture runs; Grab on the capture thread only.
class CameraPort {
public:
    enum class Grabbed { Frame, NothingYet, Failed };

    virtual ~CameraPort() = default;

    // Names of the video inputs, in the order the system lists them.
    virtual std::vector<std::string> DeviceNames() = 0;
    // The formats of a device in the order the device lists them; none when
    // it cannot be asked.
    virtual std::vector<CameraFormat> Formats(int device) = 0;
    // Opens a device at a frame size; empty when open, else why not.
    virtual std::string Open(int device, int width, int height) = 0;
    virtual void Close() = 0;
    // Waits a short while for the next frame (8-bit BGR). NothingYet lets the
    // capture loop look whether it should stop; Failed ends the capture.
    virtual Grabbed Grab(cv::Mat& frame) = 0;
};

}  // namespace tesselux
