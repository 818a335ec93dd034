/*
 * Opens a media file, picks its first video stream that is not an attached picture and its first
 * audio stream, and decodes them on demand. Next loops between taking decoded frames and reading
 * packets: video packets go to the video decoder, and audio packets go to DecodeSound, which
 * resamples to 16-bit interleaved sound at the rate and channel count given to SetSound and passes
 * it to the sink. Convert turns each wanted frame into BGR, shrunk to fit maxSize_ when that is
 * set. Open calls Close first, and Next and Rewind return false until an Open has succeeded.
 */
#include "media/video/FfmpegDecoder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "media/video/LibavLog.h"

namespace tesselux {

namespace {

// Turns a negative libav result into readable text for the reasons built in Open.
std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// What the libraries said last on this thread, to follow a reason.
std::string LibraryDetail() {
    // Taking the message also clears it, which is why Open takes one first: a reason then names
    // only what this open caused.
    const std::string said = libav::TakeLastError();
    return said.empty() ? std::string() : "; " + said;
}

// Attached pictures, such as album art, report as video streams; skipping them means an audio-only
// file fails with "no video" instead of showing its cover.
bool IsPictureStream(const AVStream& stream) {
    return stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
           (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) == 0;
}

// A single picture that the libraries also read (a JPEG, a bitmap).
bool IsStillFormat(const AVInputFormat& format) {
    const std::string_view name = format.name;
    // Matches the image2 demuxer and any demuxer whose name ends in "_pipe"; the length check
    // keeps substr in range and rejects a bare "_pipe".
    return name == "image2" || (name.size() > 5 && name.substr(name.size() - 5) == "_pipe");
}

// Returns an opened decoder context, or null if no decoder exists or any setup step fails; the
// caller owns it, and Close frees it.
AVCodecContext* OpenCodec(const AVStream& stream) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (codec == nullptr) {
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context == nullptr || avcodec_parameters_to_context(context, stream.codecpar) < 0) {
        // avcodec_free_context accepts a pointer to null, so this one call covers both a failed
        // allocation and a failed parameter copy.
        avcodec_free_context(&context);
        return nullptr;
    }
    // Decoding threads of its own would compete with the show's workers;
    // two suffice for full-HD clips.
    context->thread_count = 2;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

}  // namespace

FfmpegDecoder::~FfmpegDecoder() { Close(); }

// Each free call below nulls its pointer except sws_freeContext, hence the explicit reset, so
// Close can run more than once, as Open and the destructor both call it.
void FfmpegDecoder::Close() {
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    swr_free(&resampler_);
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avformat_close_input(&format_);
    videoStream_ = -1;
    audioStream_ = -1;
    // Reset so that a reopened file reads packets again instead of counting its input as already
    // drained.
    inputEnded_ = false;
}

bool FfmpegDecoder::Open(const std::string& path, VideoPlayer::ClipInfo& info, std::string& error) {
    // The libraries' complaints stay off the console; the last one names
    // what was wrong in the reason given.
    libav::RouteLibraryMessages();
    libav::TakeLastError();
    // Closing first means a failed open leaves nothing of the previous clip behind.
    Close();
    info = {};
    const std::string name = std::filesystem::path(path).filename().string();
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) {
        error = name + ": the file is not there";
        return false;
    }
    int result = avformat_open_input(&format_, path.c_str(), nullptr, nullptr);
    if (result < 0) {
        error = name + ": not a readable media file (" + ErrorText(result) + LibraryDetail() + ")";
        // libavformat has already freed the context on failure, so Close is not needed here.
        format_ = nullptr;
        return false;
    }
    result = avformat_find_stream_info(format_, nullptr);
    if (result < 0) {
        error = name + ": not a readable media file (" + ErrorText(result) + LibraryDetail() + ")";
        Close();
        return false;
    }
    // The else means a stream is considered for audio only when it was not just taken as the
    // video.
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        const AVStream& stream = *format_->streams[i];
        if (videoStream_ < 0 && IsPictureStream(stream)) {
            videoStream_ = static_cast<int>(i);
        } else if (audioStream_ < 0 && stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            audioStream_ = static_cast<int>(i);
        }
    }
    if (videoStream_ < 0) {
        error = name + ": the file holds no video";
        Close();
        return false;
    }
    AVStream& stream = *format_->streams[videoStream_];
    video_ = OpenCodec(stream);
    // A stream without a usable size is rejected here, because displaySize_ is built from it.
    if (video_ == nullptr || video_->width <= 0 || video_->height <= 0) {
        error = name + ": its video cannot be decoded (" +
                avcodec_get_name(stream.codecpar->codec_id) + LibraryDetail() + ")";
        Close();
        return false;
    }
    if (audioStream_ >= 0) {
        audio_ = OpenCodec(*format_->streams[audioStream_]);
        if (audio_ == nullptr) {
            audioStream_ = -1;  // a clip whose sound cannot be decoded plays silently
        }
    }
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    path_ = path;

    // Non-square pixels change only the width: for example, 720x576 with a sample aspect of 16:15
    // becomes lround(720 * 16 / 15) = 768 wide and stays 576 high.
    const AVRational shape = av_guess_sample_aspect_ratio(format_, &stream, nullptr);
    int width = video_->width;
    if (shape.num > 0 && shape.den > 0 && shape.num != shape.den) {
        width = std::max(1, static_cast<int>(std::lround(width * av_q2d(shape))));
    }
    displaySize_ = cv::Size(width, video_->height);
    info.frameSize = displaySize_;
    // The average rate comes first, then r_frame_rate; frameRate stays 0 when neither is valid.
    AVRational rate = stream.avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) {
        rate = stream.r_frame_rate;
    }
    info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    // The container's duration is in AV_TIME_BASE units (microseconds); failing that, the stream's
    // duration is rescaled from its own time base.
    if (format_->duration > 0) {
        info.durationMs = format_->duration / (AV_TIME_BASE / 1000);
    } else if (stream.duration > 0) {
        info.durationMs = av_rescale_q(stream.duration, stream.time_base, AVRational{1, 1000});
    }
    info.hasAudio = audioStream_ >= 0;
    info.isStill = IsStillFormat(*format_->iformat);
    return true;
}

// Dropping the resampler makes DecodeSound build a new one for the new rate and channel count on
// the next audio frame.
void FfmpegDecoder::SetSound(int rate, int channels, SoundSink sink) {
    swr_free(&resampler_);
    soundRate_ = rate;
    soundChannels_ = channels;
    soundSink_ = std::move(sink);
}

// Milliseconds from the stream's start. For example, with a time base of 1/90000, a start_time of
// 90000 and a pts of 180000, the result is 90000 / 90 = 1000 ms; a missing pts gives 0.
std::int64_t FfmpegDecoder::TimeMs(std::int64_t pts, int stream) const {
    if (pts == AV_NOPTS_VALUE) {
        return 0;
    }
    const AVStream& s = *format_->streams[stream];
    if (s.start_time != AV_NOPTS_VALUE) {
        pts -= s.start_time;
    }
    return av_rescale_q(pts, s.time_base, AVRational{1, 1000});
}

// Returns false with ended set once the decoder is fully drained, and false alone when it needs
// more packets. A frame that `wanted` rejects still returns true, but with an empty picture, which
// skips the conversion.
bool FfmpegDecoder::ReceiveVideo(Frame& frame, const std::function<bool(std::int64_t)>& wanted,
                                 bool& ended) {
    const int result = avcodec_receive_frame(video_, frame_);
    if (result == AVERROR_EOF) {
        ended = true;
        return false;
    }
    if (result < 0) {
        return false;  // needs more input
    }
    frame.timeMs = TimeMs(frame_->best_effort_timestamp, videoStream_);
    frame.picture = !wanted || wanted(frame.timeMs) ? Convert(*frame_) : cv::Mat();
    av_frame_unref(frame_);
    return true;
}

bool FfmpegDecoder::Next(Frame& frame, const std::function<bool(std::int64_t)>& wanted) {
    if (format_ == nullptr) {
        return false;
    }
    // A new packet is read only when no decoded frame is ready. After the input ends, the null
    // packet sent below makes the decoder drain, and the loop continues until it reports end of
    // file.
    for (;;) {
        bool ended = false;
        if (ReceiveVideo(frame, wanted, ended)) {
            return true;
        }
        if (ended) {
            return false;
        }
        if (inputEnded_) {
            return false;  // drained and nothing more came out
        }
        const int result = av_read_frame(format_, packet_);
        if (result < 0) {
            // End of the file, or a part that cannot be read: what the
            // decoder still holds comes out, then the clip ends.
            inputEnded_ = true;
            avcodec_send_packet(video_, nullptr);
            continue;
        }
        if (packet_->stream_index == videoStream_) {
            // A damaged packet is skipped; the decoder picks up at the next.
            avcodec_send_packet(video_, packet_);
        } else if (packet_->stream_index == audioStream_ && soundSink_) {
            DecodeSound(*packet_);
        }
        // Every pass unreferences the packet, so av_read_frame can refill it next time.
        av_packet_unref(packet_);
    }
}

// One packet can yield several frames. The resampler is built from the first frame's layout,
// format and rate, and is rebuilt only after SetSound or Rewind clears it.
void FfmpegDecoder::DecodeSound(const AVPacket& packet) {
    if (avcodec_send_packet(audio_, &packet) < 0) {
        return;
    }
    while (avcodec_receive_frame(audio_, frame_) == 0) {
        if (resampler_ == nullptr) {
            AVChannelLayout out{};
            av_channel_layout_default(&out, soundChannels_);
            AVChannelLayout in{};
            // If the copy fails or the order is unspecified, the default layout for the frame's
            // channel count is used, with at least one channel.
            if (av_channel_layout_copy(&in, &frame_->ch_layout) < 0 ||
                in.order == AV_CHANNEL_ORDER_UNSPEC) {
                av_channel_layout_uninit(&in);
                av_channel_layout_default(&in, std::max(1, frame_->ch_layout.nb_channels));
            }
            swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_S16, soundRate_, &in,
                                static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate, 0,
                                nullptr);
            av_channel_layout_uninit(&in);
            av_channel_layout_uninit(&out);
            if (resampler_ == nullptr || swr_init(resampler_) < 0) {
                swr_free(&resampler_);
                av_frame_unref(frame_);
                soundSink_ = {};  // sound this device cannot take: silent from here
                return;
            }
        }
        // An upper bound on the output samples, including any the resampler still holds; the
        // buffer holds that many per channel, interleaved.
        const int capacity = swr_get_out_samples(resampler_, frame_->nb_samples);
        soundBuffer_.resize(static_cast<std::size_t>(std::max(capacity, 0) * soundChannels_));
        auto* out = reinterpret_cast<std::uint8_t*>(soundBuffer_.data());
        const int produced = swr_convert(resampler_, &out, capacity,
                                         const_cast<const std::uint8_t**>(frame_->extended_data),
                                         frame_->nb_samples);
        // The timestamp is read before av_frame_unref clears the frame.
        const std::int64_t timeMs = TimeMs(frame_->best_effort_timestamp, audioStream_);
        av_frame_unref(frame_);
        if (produced > 0) {
            soundSink_(soundBuffer_.data(), produced, timeMs);
        }
    }
}

// Shrinks only, keeping the aspect: for example, 1920x1080 with maxSize_ 1280x1280 gives a scale
// of 2/3 and a result of 1280x720.
cv::Mat FfmpegDecoder::Convert(const AVFrame& decoded) {
    cv::Size size = displaySize_;
    if (maxSize_.width > 0 && maxSize_.height > 0 &&
        (size.width > maxSize_.width || size.height > maxSize_.height)) {
        const double scale = std::min(static_cast<double>(maxSize_.width) / size.width,
                                      static_cast<double>(maxSize_.height) / size.height);
        size = cv::Size(std::max(1, static_cast<int>(std::lround(size.width * scale))),
                        std::max(1, static_cast<int>(std::lround(size.height * scale))));
    }
    // sws_getCachedContext reuses scaler_ when the sizes and formats match, and otherwise frees it
    // and makes a new one.
    scaler_ = sws_getCachedContext(
        scaler_, decoded.width, decoded.height, static_cast<AVPixelFormat>(decoded.format),
        size.width, size.height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (scaler_ == nullptr) {
        return {};
    }
    cv::Mat picture(size, CV_8UC3);
    std::uint8_t* planes[4] = {picture.data, nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(picture.step), 0, 0, 0};
    // Packed BGR needs only the first plane and stride; picture.step carries any row padding.
    sws_scale(scaler_, decoded.data, decoded.linesize, 0, decoded.height, planes, strides);
    return picture;
}

bool FfmpegDecoder::Rewind() {
    if (format_ == nullptr) {
        return false;
    }
    inputEnded_ = false;
    // Seeks every stream to time 0 or earlier. Flushing drops the frames decoded before the seek,
    // and freeing the resampler drops its buffered samples.
    if (avformat_seek_file(format_, -1, INT64_MIN, 0, 0, 0) >= 0) {
        avcodec_flush_buffers(video_);
        if (audio_ != nullptr) {
            avcodec_flush_buffers(audio_);
        }
        swr_free(&resampler_);
        return true;
    }
    // Formats that cannot seek are read again from the start.
    VideoPlayer::ClipInfo info;
    std::string error;
    // A local copy, so the argument Open receives is not path_ itself, which Open assigns.
    const std::string path = path_;
    return Open(path, info, error);
}

}  // namespace tesselux
