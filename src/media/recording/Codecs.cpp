#include "media/recording/Codecs.h"

#include <set>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include "media/video/LibavLog.h"

namespace tesselux {

namespace {

std::string FourCc(unsigned tag) {
    std::string code;
    for (int shift = 0; shift < 32; shift += 8) {
        const char c = static_cast<char>((tag >> shift) & 0xFF);
        code += c == 0 ? ' ' : c;
    }
    return code;
}

// True when the encoder accepts a small picture with its first pixel format.
bool Opens(const AVCodec& codec) {
    AVCodecContext* context = avcodec_alloc_context3(&codec);
    if (context == nullptr) {
        return false;
    }
    context->width = 64;
    context->height = 64;
    context->time_base = AVRational{1, 24};
    context->framerate = AVRational{24, 1};
    context->pix_fmt = codec.pix_fmts != nullptr ? codec.pix_fmts[0] : AV_PIX_FMT_YUV420P;
    context->thread_count = 1;
    const bool opened = avcodec_open2(context, &codec, nullptr) == 0;
    avcodec_free_context(&context);
    return opened;
}

}  // namespace

std::vector<CodecEntry> ListCodecs() {
    std::vector<CodecEntry> list;
    const AVOutputFormat* avi = av_guess_format("avi", nullptr, nullptr);
    if (avi != nullptr) {
        // Probing meets the refusals of unusable encoders; they are expected.
        // Silenced on this thread only: a clip opening meanwhile on another
        // keeps its messages.
        const libav::QuietScope quiet;
        std::set<std::string> seen;
        void* position = nullptr;
        while (const AVCodec* codec = av_codec_iterate(&position)) {
            // Hardware encoders (and hybrid ones, which leak their queue when
            // opened without a device) need a device context of their own; AV1
            // encoders are far too slow for a live picture, and one of them
            // hangs when closed unused.
            constexpr int kUnsuitable =
                AV_CODEC_CAP_EXPERIMENTAL | AV_CODEC_CAP_HARDWARE | AV_CODEC_CAP_HYBRID;
            if (!av_codec_is_encoder(codec) || codec->type != AVMEDIA_TYPE_VIDEO ||
                codec->id == AV_CODEC_ID_RAWVIDEO || codec->id == AV_CODEC_ID_AV1 ||
                (codec->capabilities & kUnsuitable) != 0 ||
                avcodec_get_hw_config(codec, 0) != nullptr) {
                continue;
            }
            const unsigned tag = av_codec_get_tag(avi->codec_tag, codec->id);
            if (tag == 0 || avformat_query_codec(avi, codec->id, FF_COMPLIANCE_NORMAL) != 1) {
                continue;
            }
            if (!seen.insert(codec->name).second || !Opens(*codec)) {
                continue;
            }
            const std::string name = codec->long_name != nullptr ? codec->long_name : codec->name;
            list.push_back({codec->name, FourCc(tag), name + " [" + codec->name + "]"});
        }
    }
    list.push_back({"rawvideo", "", kUncompressedName});
    return list;
}

int DefaultCodecPosition(const std::vector<CodecEntry>& codecs) {
    for (std::size_t i = 0; i < codecs.size(); ++i) {
        if (codecs[i].encoder == "mjpeg") {
            return static_cast<int>(i);
        }
    }
    return codecs.empty() ? -1 : 0;
}

}  // namespace tesselux
