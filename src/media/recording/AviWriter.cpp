/*
 * Records 24-bit BGR frames into an AVI file with libav. Open sets up the muxer, encoder, stream
 * and pixel-format converter, keeping them in Impl only when every step worked. Write converts or
 * copies one frame, stamps it with the frame count and drains the encoder's packets into the file,
 * and Close drains the rest and writes the trailer. Errors come back as text, empty on success; a
 * failed Write marks the recording so later writes refuse and Close skips the drain.
 */
#include "media/recording/AviWriter.h"

#include <array>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "media/video/LibavLog.h"

namespace tesselux {

namespace {

// Joins the step's name with libav's message for the code, as "step: message".
std::string Reason(const char* what, int error) {
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    av_strerror(error, text.data(), text.size());
    return std::string(what) + ": " + text.data();
}

// Lossy encoders otherwise start from a bitrate meant for small videos;
// a fixed quantiser keeps the mosaic's tiles sharp at any size.
constexpr int kQuantiser = 3;

}  // namespace

struct AviWriter::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    bool headerWritten = false;
    bool failed = false;

    // Frees whatever Open got as far as making, so an Open that fails halfway leaks nothing when
    // its unique_ptr goes; the file is closed only for formats that use one.
    ~Impl() {
        if (format != nullptr) {
            if ((format->oformat->flags & AVFMT_NOFILE) == 0) {
                avio_closep(&format->pb);
            }
            avformat_free_context(format);
        }
        avcodec_free_context(&codec);
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
};

AviWriter::AviWriter() = default;

AviWriter::~AviWriter() { Close(); }

bool AviWriter::IsOpen() const { return impl_ != nullptr; }

std::string AviWriter::Open(const std::string& path, const CodecEntry& entry, cv::Size size,
                            double framesPerSecond) {
    // Opening again first finishes the earlier file.
    Close();
    if (size.width <= 0 || size.height <= 0 || framesPerSecond <= 0) {
        return "no picture to record";
    }
    const AVCodec* codec = avcodec_find_encoder_by_name(entry.encoder.c_str());
    if (codec == nullptr) {
        return "the codec " + entry.description + " is not available";
    }
    // The encoder's complaints stay off the console like the decoder's.
    libav::RouteLibraryMessages();
    auto impl = std::make_unique<Impl>();
    int error = avformat_alloc_output_context2(&impl->format, nullptr, "avi", path.c_str());
    if (error < 0) {
        return Reason("AVI output", error);
    }
    impl->codec = avcodec_alloc_context3(codec);
    impl->frame = av_frame_alloc();
    impl->packet = av_packet_alloc();
    if (impl->codec == nullptr || impl->frame == nullptr || impl->packet == nullptr) {
        return "out of memory";
    }
    // The rate as a fraction with terms up to 100000; the time base is its inverse, so 25 fps
    // gives ticks of 1/25 s and each frame's pts is its number.
    const AVRational rate = av_d2q(framesPerSecond, 100000);
    AVCodecContext& c = *impl->codec;
    c.width = size.width;
    c.height = size.height;
    c.time_base = av_inv_q(rate);
    c.framerate = rate;
    c.thread_count = 1;
    // rawvideo takes the BGR frames as they are; another encoder gets its first listed pixel
    // format, or YUV420P when it lists none.
    c.pix_fmt = entry.encoder == "rawvideo"  ? AV_PIX_FMT_BGR24
                : codec->pix_fmts != nullptr ? codec->pix_fmts[0]
                                             : AV_PIX_FMT_YUV420P;
    if (entry.encoder != "rawvideo") {
        // Every encoder but rawvideo is driven by a fixed quantiser instead of a bitrate.
        c.flags |= AV_CODEC_FLAG_QSCALE;
        c.global_quality = FF_QP2LAMBDA * kQuantiser;
    }
    if ((impl->format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    error = avcodec_open2(&c, codec, nullptr);
    if (error < 0) {
        return Reason(("the codec " + entry.description).c_str(), error);
    }
    impl->stream = avformat_new_stream(impl->format, nullptr);
    if (impl->stream == nullptr) {
        return "out of memory";
    }
    impl->stream->time_base = c.time_base;
    impl->stream->avg_frame_rate = rate;
    impl->stream->r_frame_rate = rate;
    avcodec_parameters_from_context(impl->stream->codecpar, &c);
    // 0 leaves the tag to the AVI muxer.
    impl->stream->codecpar->codec_tag = 0;
    error = avio_open(&impl->format->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (error < 0) {
        return Reason(path.c_str(), error);
    }
    error = avformat_write_header(impl->format, nullptr);
    if (error < 0) {
        return Reason(path.c_str(), error);
    }
    // From here on Close writes a trailer.
    impl->headerWritten = true;
    impl->frame->format = c.pix_fmt;
    impl->frame->width = c.width;
    impl->frame->height = c.height;
    error = av_frame_get_buffer(impl->frame, 0);
    if (error < 0) {
        return Reason("frame buffer", error);
    }
    // A scaler is made only when the encoder's format differs from the frames'; otherwise Write
    // copies rows.
    if (c.pix_fmt != AV_PIX_FMT_BGR24) {
        impl->scaler = sws_getContext(c.width, c.height, AV_PIX_FMT_BGR24, c.width, c.height,
                                      c.pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (impl->scaler == nullptr) {
            return "no conversion to the codec's pixel format";
        }
    }
    // impl_ is set only after every step worked, so IsOpen is false after any failed Open.
    impl_ = std::move(impl);
    frames_ = 0;
    return {};
}

std::string AviWriter::Flush() {
    // Needs an open writer; Write and Close call it only after their checks.
    Impl& impl = *impl_;
    while (true) {
        const int error = avcodec_receive_packet(impl.codec, impl.packet);
        // EAGAIN: the encoder wants more frames; EOF: it is drained after Close's null frame.
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) {
            return {};
        }
        if (error < 0) {
            return Reason("encoding", error);
        }
        av_packet_rescale_ts(impl.packet, impl.codec->time_base, impl.stream->time_base);
        impl.packet->stream_index = impl.stream->index;
        const int written = av_interleaved_write_frame(impl.format, impl.packet);
        if (written < 0) {
            return Reason("writing the file", written);
        }
        // The output's error field catches a failed disk write that the call itself did not
        // report.
        if (impl.format->pb != nullptr && impl.format->pb->error < 0) {
            return Reason("writing the file", impl.format->pb->error);
        }
    }
}

std::string AviWriter::Write(const cv::Mat& frame) {
    if (!impl_) {
        return "the recording is not open";
    }
    Impl& impl = *impl_;
    if (impl.failed) {
        return "the recording failed earlier";
    }
    // Frames must be 8-bit, three channels, and the size the encoder was opened with.
    if (frame.type() != CV_8UC3 || frame.cols != impl.codec->width ||
        frame.rows != impl.codec->height) {
        return "a frame of the wrong size";
    }
    // The encoder may still hold the last frame's buffer; this makes the frame writable before it
    // is filled.
    int error = av_frame_make_writable(impl.frame);
    if (error < 0) {
        return Reason("frame buffer", error);
    }
    if (impl.scaler != nullptr) {
        const std::uint8_t* planes[] = {frame.data};
        const int strides[] = {static_cast<int>(frame.step)};
        sws_scale(impl.scaler, planes, strides, 0, frame.rows, impl.frame->data,
                  impl.frame->linesize);
    } else {
        // Row by row, since the frame's linesize may be wider than cols times 3 and a cv::Mat's
        // rows need not be contiguous.
        for (int row = 0; row < frame.rows; ++row) {
            std::copy_n(
                frame.ptr<std::uint8_t>(row), frame.cols * 3,
                impl.frame->data[0] + static_cast<std::ptrdiff_t>(row) * impl.frame->linesize[0]);
        }
    }
    // pts counts frames in the 1/fps time base: the tenth frame written has pts 9.
    impl.frame->pts = frames_;
    error = avcodec_send_frame(impl.codec, impl.frame);
    std::string problem = error < 0 ? Reason("encoding", error) : Flush();
    if (!problem.empty()) {
        // Later writes refuse and Close skips the drain, but the trailer is still written.
        impl.failed = true;
        return problem;
    }
    ++frames_;
    return {};
}

std::string AviWriter::Close() {
    if (!impl_) {
        return {};
    }
    std::string problem;
    Impl& impl = *impl_;
    if (!impl.failed) {
        // The null frame puts the encoder into draining, so Flush writes the packets it still
        // holds.
        avcodec_send_frame(impl.codec, nullptr);
        problem = Flush();
    }
    // The trailer also goes after a failed frame: it writes the header's
    // counts and the index, so what did reach the disk can be played.
    if (impl.headerWritten) {
        const int error = av_write_trailer(impl.format);
        if (error < 0 && problem.empty()) {
            problem = Reason("finishing the file", error);
        }
    }
    // Frees everything through Impl's destructor, whether or not a problem was found.
    impl_.reset();
    return problem;
}

}  // namespace tesselux
