#include "media/recording/FrameRecorder.h"

#include <sys/resource.h>
#include <unistd.h>

#include <opencv2/imgproc.hpp>

#include "media/recording/FrameCompositor.h"

namespace tesselux {

FrameRecorder::FrameRecorder(std::size_t queueLimit) : queueLimit_(queueLimit) {}

FrameRecorder::~FrameRecorder() { Stop(); }

std::string FrameRecorder::Start(const std::string& path, const CodecEntry& codec, cv::Size size,
                                 double framesPerSecond) {
    Stop();
    std::string problem = writer_.Open(path, codec, size, framesPerSecond);
    if (!problem.empty()) {
        return problem;
    }
    size_ = size;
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

bool FrameRecorder::Submit(const cv::Mat& mosaic, const PhotoLayer& layer) {
    {
        std::unique_lock lock(mutex_);
        if (waitForRoom_) {
            drained_.wait(lock,
                          [this] { return queue_.size() < queueLimit_ || !problem_.empty(); });
        }
        if (!worker_.joinable() || !problem_.empty() || queue_.size() >= queueLimit_) {
            ++dropped_;
            return false;
        }
    }
    // The show keeps painting into both pictures, so the worker gets copies,
    // into buffers it handed back: a fresh one would fault in every page.
    Job job{TakeBuffer(), layer};
    mosaic.copyTo(job.mosaic);
    if (layer.visible && !layer.bitmap.empty()) {
        job.layer.bitmap = layer.bitmap.clone();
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

cv::Mat FrameRecorder::TakeBuffer() {
    std::lock_guard lock(mutex_);
    if (spare_.empty()) {
        return {};
    }
    cv::Mat buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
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
        cv::Mat frame = ComposeFrame(job.mosaic, job.layer);
        {
            std::lock_guard lock(mutex_);
            if (spare_.size() < queueLimit_) {
                spare_.push_back(std::move(job.mosaic));
            }
        }
        if (frame.size() != size_) {
            // The mosaic changed its size during the recording (a new source
            // picture): the file keeps the size it started with.
            cv::Mat fitted;
            cv::resize(frame, fitted, size_, 0, 0, cv::INTER_AREA);
            frame = fitted;
        }
        std::string problem = writer_.Write(frame);
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
            if (!problem.empty()) {
                problem_ = std::move(problem);
                dropped_ += static_cast<std::int64_t>(queue_.size());
                queue_.clear();
            }
        }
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
    Result result;
    result.written = writer_.FramesWritten();
    std::string closing = writer_.Close();
    std::lock_guard lock(mutex_);
    result.dropped = dropped_;
    result.problem = problem_.empty() ? closing : problem_;
    return result;
}

}  // namespace tesselux
