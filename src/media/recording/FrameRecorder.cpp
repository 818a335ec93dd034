#include "media/recording/FrameRecorder.h"

#include <sys/resource.h>
#include <unistd.h>

namespace tesselux {

namespace {

// Copies of the mosaic alive at once: the newest, one still being scaled and
// one spare.
constexpr std::size_t kSpareCopies = 2;

}  // namespace

FrameRecorder::FrameRecorder(std::size_t queueLimit) : queueLimit_(queueLimit) {}

FrameRecorder::~FrameRecorder() { Stop(); }

std::string FrameRecorder::Start(const std::string& path, const CodecEntry& codec, cv::Size size,
                                 double fill, double framesPerSecond) {
    Stop();
    std::string problem = writer_.Open(path, codec, size, framesPerSecond);
    if (!problem.empty()) {
        return problem;
    }
    size_ = size;
    fill_ = fill;
    mosaicSource_ = {};
    layerSource_ = {};
    layerCopy_.release();
    backdrop_.release();
    backdropSerial_ = 0;
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        stopping_ = false;
        dropped_ = 0;
        problem_.clear();
    }
    worker_ = std::thread([this] { Work(); });
    return {};
}

FrameRecorder::Source FrameRecorder::SourceOf(const cv::Mat& bitmap, std::uint64_t revision) {
    return {bitmap.data, bitmap.size(), bitmap.type(), revision};
}

FrameRecorder::Picture FrameRecorder::Copy(const cv::Mat& pixels) {
    cv::Mat buffer;
    {
        std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            buffer = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    pixels.copyTo(buffer);
    // The last frame to let go of a copy hands its buffer back, on whichever
    // thread that is; the recorder outlives every job.
    return Picture(new cv::Mat(std::move(buffer)), [this](const cv::Mat* used) {
        std::unique_ptr<const cv::Mat> owned(used);
        std::lock_guard lock(mutex_);
        if (spare_.size() < kSpareCopies) {
            spare_.push_back(*owned);
        }
    });
}

bool FrameRecorder::Submit(const Shown& shown) {
    {
        std::unique_lock lock(mutex_);
        if (waitForRoom_) {
            drained_.wait(lock,
                          [this] { return queue_.size() < queueLimit_ || !problem_.empty(); });
        }
        if (!worker_.joinable() || !problem_.empty() || queue_.size() >= queueLimit_ ||
            shown.mosaic.empty()) {
            ++dropped_;
            return false;
        }
    }
    // The show keeps painting into both pictures, so the worker gets copies;
    // each is taken only when its pixels changed, and then shared by every
    // frame until the next change.
    const Source mosaic = SourceOf(shown.mosaic, shown.mosaicRevision);
    if (!mosaicCopy_ || !(mosaic == mosaicSource_)) {
        mosaicCopy_ = Copy(shown.mosaic);
        mosaicSource_ = mosaic;
        ++mosaicSerial_;
    }
    Job job{mosaicCopy_, mosaicSerial_, shown.layer, shown.background};
    const PhotoLayer& layer = shown.layer;
    if (layer.visible && layer.alpha > 0 && !layer.bitmap.empty()) {
        const Source drawn = SourceOf(layer.bitmap, layer.revision);
        if (layerCopy_.empty() || !(drawn == layerSource_)) {
            layerCopy_ = layer.bitmap.clone();
            layerSource_ = drawn;
        }
        job.layer.bitmap = layerCopy_;
    } else {
        job.layer.bitmap.release();
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

std::string FrameRecorder::Problem() const {
    std::lock_guard lock(mutex_);
    return problem_;
}

void FrameRecorder::Drain() {
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [this] { return (queue_.empty() && !busy_) || !problem_.empty(); });
}

void FrameRecorder::Compose(const Job& job) {
    if (job.mosaicSerial != backdropSerial_ || job.background != backdropColour_ ||
        backdrop_.empty()) {
        // Once per placement: the big mosaic scaled down to the frame.
        layout_ = LayoutFrame(size_, job.mosaic->size(), fill_);
        backdrop_ = FrameBackdrop(*job.mosaic, layout_, job.background);
        backdropSerial_ = job.mosaicSerial;
        backdropColour_ = job.background;
    }
    backdrop_.copyTo(frame_);
    DrawPhotoLayer(frame_, job.layer, layout_);
}

void FrameRecorder::Work() {
    // The show comes first: on a busy machine the encoder waits, not the
    // interface thread (Linux gives each thread its own nice value).
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWorkerNice);
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) {
                return;
            }
            job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
        }
        Compose(job);
        job = {};  // lets go of the mosaic's copy before the slow part
        std::string problem = writer_.Write(frame_);
        std::deque<Job> abandoned;
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
            if (!problem.empty()) {
                problem_ = std::move(problem);
                dropped_ += static_cast<std::int64_t>(queue_.size());
                abandoned.swap(queue_);
            }
        }
        // Let go outside the lock: a last copy hands its buffer back under it.
        abandoned.clear();
        drained_.notify_all();
    }
}

FrameRecorder::Result FrameRecorder::Stop() {
    if (!worker_.joinable()) {
        return {};
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
    mosaicCopy_.reset();
    layerCopy_.release();
    backdrop_.release();
    frame_.release();
    Result result;
    result.written = writer_.FramesWritten();
    std::string closing = writer_.Close();
    std::lock_guard lock(mutex_);
    result.dropped = dropped_;
    result.problem = problem_.empty() ? closing : problem_;
    spare_.clear();  // no memory kept between recordings
    return result;
}

}  // namespace tesselux
