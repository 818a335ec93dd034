#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>

#include "dynamics/console/MosaicDisplay.h"
#include "media/recording/AviWriter.h"

namespace tesselux {

// Writes a recording without holding up the show: the interface thread only
// hands over the mosaic and the photo layer; a worker composes and encodes.
// The queue is short, so when the encoder falls behind the newest frames are
// dropped and counted rather than memory grown or the show slowed.
class FrameRecorder {
public:
    struct Result {
        std::int64_t written = 0;
        std::int64_t dropped = 0;
        std::string problem;  // why the file could not be written; empty when fine
    };

    explicit FrameRecorder(std::size_t queueLimit = 3);
    ~FrameRecorder();
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;

    // Opens the file on the calling thread, so a recording that cannot start
    // is refused at once with the reason. Empty on success.
    std::string Start(const std::string& path, const CodecEntry& codec, cv::Size size,
                      double framesPerSecond);
    // Queues one frame; the pixels are copied only when there is room.
    // False when it was dropped.
    bool Submit(const cv::Mat& mosaic, const PhotoLayer& layer);
    // Why writing stopped (disk full, ...); empty while all is well.
    std::string Problem() const;
    // Writes what is queued, finishes the file and returns the counts.
    Result Stop();

    bool Running() const { return worker_.joinable(); }

    // Waits until the queue is empty.
    void Drain();
    // `Submit` waits for room instead of dropping (a show on a virtual
    // clock runs faster than any encoder and wants every frame).
    void SetWaitForRoom(bool wait) { waitForRoom_ = wait; }

private:
    struct Job {
        cv::Mat mosaic;
        PhotoLayer layer;
    };
    void Work();
    cv::Mat TakeBuffer();
    static constexpr int kWorkerNice = 10;

    const std::size_t queueLimit_;
    AviWriter writer_;
    cv::Size size_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::deque<Job> queue_;
    std::vector<cv::Mat> spare_;
    bool stopping_ = false;
    bool busy_ = false;
    bool waitForRoom_ = false;
    std::int64_t dropped_ = 0;
    std::string problem_;
    std::thread worker_;
};

}  // namespace tesselux
