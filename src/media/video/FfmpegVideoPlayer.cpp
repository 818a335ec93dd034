/*
 * Plays a clip opened through FfmpegDecoder. Play starts a worker thread that decodes up to
 * kQueuedFrames pictures ahead into a mutex-guarded queue, and the interface thread calls
 * TakeFrame to take the newest frame whose time has come on the clock. The position is the clock
 * time minus originMs_, or is frozen in pausedAtMs_ while paused; TakeFrame publishes it in
 * positionMs_, so the worker skips converting frames already overtaken and the sound sink drops
 * late sound. When sound is wanted and a device can be prepared, it flows from the decoder through
 * a SoundBuffer to a SoundOutput. The end of the clip is reported through finished only from
 * TakeFrame, so TakeFrame must keep being polled for it to fire.
 */
#include "media/video/FfmpegVideoPlayer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "media/video/FfmpegDecoder.h"

namespace tesselux {

namespace {

// Frames decoded ahead of the clock: enough to ride out a slow frame,
// few enough that a full-HD clip holds some 40 MB.
constexpr std::size_t kQueuedFrames = 6;
// Sound further behind the picture than this is dropped, not played late.
constexpr std::int64_t kSoundSlackMs = 150;

class FfmpegVideoPlayer final : public VideoPlayer {
public:
    FfmpegVideoPlayer(const Clock& clock, VideoPlayerOptions options)
        : clock_(clock), options_(std::move(options)) {}
    ~FfmpegVideoPlayer() override { Close(); }

    bool Open(const std::string& path, ClipInfo& info, std::string& error) override;
    bool IsOpen() const override { return decoder_ != nullptr; }
    void Close() override;
    cv::Mat FrameAt(int index) override;

    void Play(bool withSound) override;
    void Resume() override;
    void Pause() override;
    void Stop() override;
    bool IsPlaying() const override { return playing_; }
    std::int64_t PositionMs() const override;
    void SetOutputSize(cv::Size maxSize) override { outputSize_ = maxSize; }

    bool TakeFrame(cv::Mat& frame) override;

private:
    void StartWorker(bool rewind);
    void StopWorker();
    void Decode(bool rewind);
    void StartSound(bool withSound);
    void StopSound();

    const Clock& clock_;
    VideoPlayerOptions options_;
    std::string path_;
    ClipInfo info_;
    // Length of one frame in milliseconds, taken from the declared rate, or 40 when the rate is
    // unknown; it decides which frames are worth converting and how long the last one stays on
    // screen.
    std::int64_t frameMs_ = 40;
    cv::Size outputSize_;
    std::unique_ptr<FfmpegDecoder> decoder_;  // the worker's alone while it runs

    // Interface-thread state of the run.
    bool playing_ = false;
    bool started_ = false;  // decoding has begun since the last Open or Stop
    // Set once finished has fired for the current run; it also makes Resume start over from the
    // beginning.
    bool finishedTold_ = false;
    bool withSound_ = false;
    TimeStampMs originMs_ = 0;  // clock time of position 0 while playing
    std::int64_t pausedAtMs_ = 0;

    // Shared with the worker.
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<FfmpegDecoder::Frame> queue_;
    bool quit_ = false;
    bool decoderEnded_ = false;
    std::int64_t endMs_ = 0;  // where the last decoded frame stops being shown
    std::atomic<std::int64_t> positionMs_{0};

    std::unique_ptr<SoundOutput> sound_;
    std::shared_ptr<SoundBuffer> soundBuffer_;
    bool noSoundTold_ = false;
};

bool FfmpegVideoPlayer::Open(const std::string& path, ClipInfo& info, std::string& error) {
    // Closing first leaves the player closed when the new clip fails to open.
    Close();
    auto decoder = std::make_unique<FfmpegDecoder>();
    if (!decoder->Open(path, info, error)) {
        return false;
    }
    decoder_ = std::move(decoder);
    path_ = path;
    info_ = info;
    // For example, 29.97 fps gives 1000 / 29.97 = 33.37, truncated to 33 ms; a rate above 1000 fps
    // is clamped to 1 ms.
    frameMs_ = info.frameRate > 0
                   ? std::max<std::int64_t>(1, static_cast<std::int64_t>(1000.0 / info.frameRate))
                   : 40;
    return true;
}

void FfmpegVideoPlayer::Close() {
    StopWorker();
    StopSound();
    decoder_.reset();
    playing_ = false;
    started_ = false;
    finishedTold_ = false;
    pausedAtMs_ = 0;
}

cv::Mat FfmpegVideoPlayer::FrameAt(int index) {
    if (!IsOpen() || index < 0) {
        return {};
    }
    // A decoder of its own, so a clip that is playing is not disturbed.
    FfmpegDecoder decoder;
    ClipInfo info;
    std::string error;
    if (!decoder.Open(path_, info, error)) {
        return {};
    }
    FfmpegDecoder::Frame frame;
    for (int i = 0; i <= index; ++i) {
        // Only the last pass wants its picture, so for index 2 three pictures are decoded and only
        // the third is converted.
        if (!decoder.Next(frame, [i, index](std::int64_t) { return i == index; })) {
            return {};
        }
    }
    return frame.picture;
}

void FfmpegVideoPlayer::Play(bool withSound) {
    if (!IsOpen()) {
        return;
    }
    StopWorker();
    StopSound();
    withSound_ = withSound;
    StartSound(withSound);
    // The first run after Open reads the decoder from where it stands; every later run, including
    // one after Stop, rewinds it first.
    StartWorker(started_);
    started_ = true;
    finishedTold_ = false;
    pausedAtMs_ = 0;
    positionMs_ = 0;
    // The origin is taken after the worker and sound have started, so position 0 is the moment
    // playing begins.
    originMs_ = clock_.NowMs();
    playing_ = true;
}

void FfmpegVideoPlayer::Resume() {
    if (!IsOpen() || playing_) {
        return;
    }
    // With no worker (before any Play, or after Stop) or with a finished clip, this starts from
    // the beginning with the last sound choice.
    if (!worker_.joinable() || finishedTold_) {
        Play(withSound_);
        return;
    }
    // For example, a clip paused at 3000 ms and resumed at clock time 10000 gets origin 7000, so
    // its position carries on from 3000.
    originMs_ = clock_.NowMs() - pausedAtMs_;
    playing_ = true;
    if (sound_) {
        sound_->Resume();
    }
}

void FfmpegVideoPlayer::Pause() {
    if (!playing_) {
        return;
    }
    // PositionMs caps the position at the declared duration, so a pause near the end freezes at
    // most there.
    pausedAtMs_ = PositionMs();
    playing_ = false;
    if (sound_) {
        sound_->Suspend();
    }
}

void FfmpegVideoPlayer::Stop() {
    StopWorker();
    StopSound();
    playing_ = false;
    finishedTold_ = false;
    pausedAtMs_ = 0;
    positionMs_ = 0;
}

std::int64_t FfmpegVideoPlayer::PositionMs() const {
    const std::int64_t position =
        playing_ ? std::max<std::int64_t>(0, clock_.NowMs() - originMs_) : pausedAtMs_;
    return info_.durationMs > 0 ? std::min(position, info_.durationMs) : position;
}

bool FfmpegVideoPlayer::TakeFrame(cv::Mat& frame) {
    if (!worker_.joinable()) {
        return false;
    }
    // The position is not capped here; it is stored for the worker's frame skipping and for the
    // sound sink.
    const std::int64_t position =
        playing_ ? std::max<std::int64_t>(0, clock_.NowMs() - originMs_) : pausedAtMs_;
    positionMs_ = position;
    bool taken = false;
    bool ended = false;
    {
        const std::lock_guard lock(mutex_);
        // Every due frame but the newest is late and dropped.
        while (!queue_.empty() && queue_.front().timeMs <= position) {
            frame = std::move(queue_.front().picture);
            queue_.pop_front();
            taken = true;
        }
        // The clip has ended only when the worker has finished, the queue is drained and the last
        // frame's display time has passed.
        ended = decoderEnded_ && queue_.empty() && position >= endMs_;
    }
    // Popping may have freed room the worker is waiting for.
    wake_.notify_one();
    // This catches a clip whose declared duration runs out before its decoder does.
    const bool pastEnd = info_.durationMs > 0 && position >= info_.durationMs;
    // Once per run, the player parks at the end position, so PositionMs stays there and a later
    // Resume plays the clip again from the start.
    if (playing_ && !finishedTold_ && (ended || pastEnd)) {
        finishedTold_ = true;
        pausedAtMs_ = position;
        playing_ = false;
        StopSound();
        if (finished) {
            finished();
        }
    }
    return taken;
}

void FfmpegVideoPlayer::StartWorker(bool rewind) {
    {
        const std::lock_guard lock(mutex_);
        // Shared state is reset before the new thread exists, so it never sees leftovers from the
        // previous run.
        queue_.clear();
        quit_ = false;
        decoderEnded_ = false;
        endMs_ = 0;
    }
    // The size is passed here, so a size change takes effect from the next Play.
    decoder_->SetOutputSize(outputSize_);
    worker_ = std::thread([this, rewind] { Decode(rewind); });
}

void FfmpegVideoPlayer::StopWorker() {
    if (worker_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            // Setting quit_ under the lock keeps the worker's wait predicate from missing it. The
            // worker checks it only between calls to Next, so the join below waits for at most one
            // decode.
            quit_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }
    const std::lock_guard lock(mutex_);
    // Clearing after the join drops frames queued by the stopped run.
    queue_.clear();
}

void FfmpegVideoPlayer::Decode(bool rewind) {
    // A failed rewind counts as an end with no frames, so endMs_ stays 0.
    if (rewind && !decoder_->Rewind()) {
        const std::lock_guard lock(mutex_);
        decoderEnded_ = true;
        return;
    }
    // A frame already overtaken by the clock is not worth converting: a
    // clip that decodes slower than real time drops frames.
    const auto wanted = [this](std::int64_t timeMs) {
        // For example, with frameMs_ 40 at position 1000, a frame at 950 (shown until 990) is
        // skipped, while one at 970 is converted.
        return timeMs + frameMs_ > positionMs_.load();
    };
    FfmpegDecoder::Frame frame;
    std::int64_t lastMs = -1;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // The worker blocks while kQueuedFrames frames wait; each TakeFrame wakes it.
            wake_.wait(lock, [this] { return quit_ || queue_.size() < kQueuedFrames; });
            if (quit_) {
                return;
            }
        }
        if (!decoder_->Next(frame, wanted)) {
            break;
        }
        // Skipped frames still move lastMs, so endMs_ follows the last decoded picture, not the
        // last queued one.
        lastMs = std::max(lastMs, frame.timeMs);
        if (frame.picture.empty()) {
            continue;
        }
        const std::int64_t timeMs = frame.timeMs;
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(std::move(frame));
        }
        // The moved-from frame is reset to a known empty state before the next Next fills it.
        frame = {};
        // The callback runs outside the lock.
        if (options_.frameQueued) {
            options_.frameQueued(timeMs);
        }
    }
    const std::lock_guard lock(mutex_);
    decoderEnded_ = true;
    // For example, a last frame at 9960 with frameMs_ 40 gives endMs_ 10000; a clip with no frames
    // ends at 0.
    endMs_ = lastMs < 0 ? 0 : lastMs + frameMs_;
}

void FfmpegVideoPlayer::StartSound(bool withSound) {
    // Any sink from an earlier run is removed first, so a silent run sends nowhere.
    decoder_->SetSound(0, 0, {});
    if (!withSound || !info_.hasAudio || !options_.makeSoundOutput) {
        return;
    }
    auto output = options_.makeSoundOutput();
    SoundOutput::Format format;
    // This reason stands when the factory returns null or Prepare fails without giving its own.
    std::string error = "no sound device";
    if (!output || !output->Prepare(format, error) || format.rate <= 0 || format.channels <= 0) {
        // The notice goes out once per player, because noSoundTold_ is never reset.
        if (!noSoundTold_ && options_.soundUnavailable) {
            options_.soundUnavailable(error);
        }
        noSoundTold_ = true;
        return;
    }
    sound_ = std::move(output);
    soundBuffer_ = std::make_shared<SoundBuffer>(format.rate, format.channels);
    // The sink holds its own reference to the buffer, so StopSound resetting soundBuffer_ does not
    // free it under the decoder.
    decoder_->SetSound(format.rate, format.channels,
                       [this, buffer = soundBuffer_](const std::int16_t* samples, int frames,
                                                     std::int64_t timeMs) {
                           // For example, 960 frames at 48000 Hz stamped 2000 ms end at 2020 ms,
                           // and they are kept while the position is at most 2170.
                           const std::int64_t endMs = timeMs + frames * 1000LL / buffer->Rate();
                           if (endMs + kSoundSlackMs >= positionMs_.load()) {
                               buffer->Push(samples, frames);
                           }
                       });
    sound_->Start(soundBuffer_);
}

void FfmpegVideoPlayer::StopSound() {
    if (sound_) {
        // The device stops before the buffer it drains is released.
        sound_->Stop();
    }
    sound_.reset();
    soundBuffer_.reset();
}

}  // namespace

std::unique_ptr<VideoPlayer> MakeFfmpegVideoPlayer(const Clock& clock, VideoPlayerOptions options) {
    return std::make_unique<FfmpegVideoPlayer>(clock, std::move(options));
}

std::unique_ptr<VideoPlayer> MakeFfmpegVideoPlayer(const Clock& clock) {
    VideoPlayerOptions options;
    // The default player sends sound to the Qt device; the other overload plays silently unless
    // options supply a device.
    options.makeSoundOutput = MakeQtSoundOutput;
    return MakeFfmpegVideoPlayer(clock, std::move(options));
}

}  // namespace tesselux
