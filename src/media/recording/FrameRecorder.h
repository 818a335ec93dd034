#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>

#include "dynamics/console/MosaicDisplay.h"
#include "media/recording/AviWriter.h"
#include "media/recording/FrameCompositor.h"

namespace tesselux {

// Writes a recording without holding up the show. The interface thread hands
// over only what changed: a copy of the mosaic after each placement (shared by
// every frame until the next) and the photo layer's state; a worker scales
// the mosaic to the recording's size once per change, draws the layer over it
// and encodes. The queue is short, so when the encoder falls behind the
// newest frames are dropped and counted rather than memory grown or the show
// slowed.
class FrameRecorder {
public:
    struct Result {
        std::int64_t written = 0;
        std::int64_t dropped = 0;
        std::string problem;  // why the file could not be written; empty when fine
    };

    // What the audience sees now. The pixels are the show's own and are read
    // on the calling thread only.
    struct Shown {
        const cv::Mat& mosaic;
        // Changes whenever the mosaic's pixels change.
        std::uint64_t mosaicRevision = 0;
        const PhotoLayer& layer;
        std::uint32_t background = 0;  // 0x00BBGGRR
    };

    explicit FrameRecorder(std::size_t queueLimit = 3);
    ~FrameRecorder();
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;

    // Opens the file on the calling thread, so a recording that cannot start
    // is refused at once with the reason. Frames are `size` pixels with the
    // mosaic filling `fill` of the fitting size. Empty on success.
    std::string Start(const std::string& path, const CodecEntry& codec, cv::Size size, double fill,
                      double framesPerSecond);
    // Queues one frame; pixels are copied only when there is room and they
    // changed since the last frame. False when it was dropped.
    bool Submit(const Shown& shown);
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
    using Picture = std::shared_ptr<const cv::Mat>;
    struct Job {
        Picture mosaic;
        std::uint64_t mosaicSerial = 0;
        PhotoLayer layer;
        std::uint32_t background = 0;
    };
    // The identity of the pixels a copy was taken from.
    struct Source {
        const void* data = nullptr;
        cv::Size size;
        int type = -1;
        std::uint64_t revision = 0;
        bool operator==(const Source&) const = default;
    };
    static Source SourceOf(const cv::Mat& bitmap, std::uint64_t revision);

    void Work();
    // A copy of `pixels` that nobody paints into, in a buffer handed back by
    // an earlier copy: a fresh one would fault in every page.
    Picture Copy(const cv::Mat& pixels);
    void Compose(const Job& job);
    static constexpr int kWorkerNice = 10;

    const std::size_t queueLimit_;
    AviWriter writer_;
    cv::Size size_;
    double fill_ = 1.0;

    // Interface thread only.
    Picture mosaicCopy_;
    Source mosaicSource_;
    std::uint64_t mosaicSerial_ = 0;
    cv::Mat layerCopy_;
    Source layerSource_;

    // Worker only.
    cv::Mat backdrop_;
    std::uint64_t backdropSerial_ = 0;
    std::uint32_t backdropColour_ = 0;
    FrameLayout layout_;
    cv::Mat frame_;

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
