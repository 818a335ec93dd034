#pragma once

#include <chrono>
#include <cstdint>

#include "common/Clock.h"
#include "media/camera/CameraPort.h"

namespace tesselux {

// A camera that needs no device: a moving test picture with the time of
// `clock` and a frame counter, in three formats. Tests, the demo and the
// simulator use it (TESSELUX_TEST_CAMERA=1 chooses it in the console).
class TestCamera final : public CameraPort {
public:
    // `paced`: Grab waits for the frame rate in real time, as a device does;
    // unpaced, every Grab answers a frame at once (the virtual clock).
    explicit TestCamera(const Clock& clock, bool paced = true, int framesPerSecond = 25)
        : clock_(clock),
          paced_(paced),
          frameInterval_(std::chrono::milliseconds(1000 / framesPerSecond)) {}

    std::vector<std::string> DeviceNames() override;
    std::vector<CameraFormat> Formats(int device) override;
    std::string Open(int device, int width, int height) override;
    void Close() override { open_ = false; }
    Grabbed Grab(cv::Mat& frame) override;

    // The picture of frame `counter` at `time`, as Grab draws it.
    static void Draw(cv::Mat& frame, std::int64_t counter, TimeStampMs time);
    std::int64_t FramesDrawn() const { return counter_; }

private:
    const Clock& clock_;
    bool paced_;
    std::chrono::steady_clock::duration frameInterval_;
    std::chrono::steady_clock::time_point nextFrame_{};
    bool open_ = false;
    int width_ = 0;
    int height_ = 0;
    std::int64_t counter_ = 0;
};

}  // namespace tesselux
