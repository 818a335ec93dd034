#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <opencv2/core.hpp>

namespace tesselux {

// A clip played on a clock: opened, decoded ahead on a worker, and asked on
// the interface thread for the frame due now. The interludes and the preview
// player use it; tests use a fake.
class VideoPlayer {
public:
    virtual ~VideoPlayer() = default;

    struct ClipInfo {
        cv::Size frameSize;
        double frameRate = 0;         // frames per second as the file declares it
        std::int64_t durationMs = 0;  // 0 when the file does not say
        bool hasAudio = false;
        bool isStill = false;  // a single picture (a JPEG, a bitmap) rather than a clip
    };

    // Opens a clip; on failure (unreadable, vanished, no video stream) returns
    // false with a readable reason and leaves the player closed.
    virtual bool Open(const std::string& path, ClipInfo& info, std::string& error) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
    // Frame `index` (from 0) of the open clip, decoded now, for the picture a
    // transition starts from; empty when there is none.
    virtual cv::Mat FrameAt(int index) = 0;

    // Plays from the start; `withSound` is fixed for this run (a change of the
    // mute switch counts from the next clip).
    virtual void Play(bool withSound) = 0;
    virtual void Pause() = 0;
    // Goes on from where Pause left it; after Stop or the end of the clip it
    // plays from the start again, with the sound choice of the last Play.
    virtual void Resume() { Play(true); }
    // Stops and goes back to the start, paused.
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    virtual std::int64_t PositionMs() const = 0;

    // The newest frame due by now, when it differs from the last one taken;
    // frames the decoder could not deliver in time are skipped, never shown late.
    virtual bool TakeFrame(cv::Mat& frame) = 0;
    // Frames taken from the next Play on fit inside this size (scaled on
    // the decoding worker); an empty size keeps the clip's own.
    virtual void SetOutputSize(cv::Size /*maxSize*/) {}
    // Told once when the clip has played to its end.
    std::function<void()> finished;
};

}  // namespace tesselux
