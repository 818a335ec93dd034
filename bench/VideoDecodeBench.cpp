// Decoding time per frame of a full-HD H.264 clip, as the video player's
// worker does it: demux, decode, convert to BGR. Without an argument it
// makes a 10 s 1920 x 1080 clip at 50 frames a second with the ffmpeg
// program (moving test pattern with noise, so the encoder cannot cheat).
//
//   tesselux_video_bench [clip]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "media/video/FfmpegDecoder.h"

namespace {

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    std::string path;
    if (argc > 1) {
        path = argv[1];
    } else {
        path = (std::filesystem::temp_directory_path() / "tesselux-bench-1080p.mp4").string();
        if (!std::filesystem::exists(path)) {
            const std::string command =
                "ffmpeg -nostdin -v error -y -f lavfi -i "
                "testsrc2=size=1920x1080:rate=50:duration=10 "
                "-vf noise=alls=12:allf=t -c:v libx264 -preset veryfast -pix_fmt yuv420p '" +
                path + "'";
            if (std::system(command.c_str()) != 0) {
                std::fprintf(stderr, "could not make the clip with ffmpeg\n");
                return 1;
            }
        }
    }
    // Twice each: decoding alone, then decoding and the conversion to BGR
    // that every shown frame costs.
    for (int round = 0; round < 4; ++round) {
        const bool convert = round % 2 == 1;
        tesselux::FfmpegDecoder decoder;
        tesselux::VideoPlayer::ClipInfo info;
        std::string error;
        if (!decoder.Open(path, info, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        const double cpu0 = CpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        tesselux::FfmpegDecoder::Frame frame;
        int frames = 0;
        while (decoder.Next(frame, [convert](std::int64_t) { return convert; })) {
            ++frames;
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        const double cpu = CpuSeconds() - cpu0;
        std::printf("%dx%d, %d frames, %s: %.2f ms per frame (wall), %.2f ms CPU per frame\n",
                    info.frameSize.width, info.frameSize.height, frames,
                    convert ? "decode + BGR" : "decode only", 1000 * wall / frames,
                    1000 * cpu / frames);
    }
    return 0;
}
