#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <opencv2/core.hpp>

#include "media/video/VideoPlayer.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
struct SwsContext;

namespace tesselux {

// One open clip read packet by packet: its pictures come out as BGR frames
// with their time stamps, its sound (when asked for) as 16-bit interleaved
// samples in the format of the sound device. Used by one thread at a time.
class FfmpegDecoder {
public:
    struct Frame {
        cv::Mat picture;  // empty when the caller did not want it converted
        std::int64_t timeMs = 0;
    };
    // Samples of `frames` frames of `channels` interleaved values each,
    // starting at `timeMs` of the clip.
    using SoundSink =
        std::function<void(const std::int16_t* samples, int frames, std::int64_t timeMs)>;

    FfmpegDecoder() = default;
    ~FfmpegDecoder();
    FfmpegDecoder(const FfmpegDecoder&) = delete;
    FfmpegDecoder& operator=(const FfmpegDecoder&) = delete;

    bool Open(const std::string& path, VideoPlayer::ClipInfo& info, std::string& error);
    void Close();
    bool IsOpen() const { return format_ != nullptr; }

    // Pictures are fitted inside this size, keeping their shape; an empty
    // size keeps the clip's own.
    void SetOutputSize(cv::Size maxSize) { maxSize_ = maxSize; }
    // From now on the sound is resampled to `rate` and `channels` and handed
    // to `sink`; an empty sink drops the sound.
    void SetSound(int rate, int channels, SoundSink sink);

    // The next picture of the clip; `wanted` decides from its time stamp
    // whether it is converted (a picture that will be dropped is not).
    // False at the end of the clip or when it cannot be read further.
    bool Next(Frame& frame, const std::function<bool(std::int64_t)>& wanted = {});
    // Back to the first picture.
    bool Rewind();

private:
    bool ReceiveVideo(Frame& frame, const std::function<bool(std::int64_t)>& wanted, bool& ended);
    void DecodeSound(const AVPacket& packet);
    cv::Mat Convert(const AVFrame& decoded);
    std::int64_t TimeMs(std::int64_t pts, int stream) const;

    std::string path_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    SwrContext* resampler_ = nullptr;
    int videoStream_ = -1;
    int audioStream_ = -1;
    cv::Size displaySize_;  // the clip's picture with its pixel shape applied
    cv::Size maxSize_;
    bool inputEnded_ = false;
    int soundRate_ = 0;
    int soundChannels_ = 0;
    SoundSink soundSink_;
    std::vector<std::int16_t> soundBuffer_;
};

}  // namespace tesselux
