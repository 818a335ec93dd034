// The libraries' complaints about a broken file stay off the console and end
// up in the reason the decoder gives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

extern "C" {
#include <libavutil/log.h>
}

#include "media/video/FfmpegDecoder.h"
#include "media/video/LibavLog.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

using testing::TempFolder;

// What the process writes on standard error while `work` runs.
template <typename Work>
std::string StandardErrorOf(const TempFolder& folder, Work work) {
    const std::string captured = folder / "stderr.txt";
    std::fflush(stderr);
    const int saved = dup(2);
    FILE* file = std::fopen(captured.c_str(), "w");
    dup2(fileno(file), 2);
    work();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(file);
    std::ifstream in(captured);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LibavLogTest, ABrokenFileIsReportedInTheReasonNotOnTheConsole) {
    const TempFolder folder;
    // A picture's name on what is no picture, and a clip cut off in its header.
    const std::string broken = folder.Write("broken.jpg", std::string(4096, 'x'));
    const std::string cut = folder.Write("cut.avi", std::string("RIFF\x10\x00\x00\x00"
                                                                "AVI LIST",
                                                                16));
    // Even with every message asked for, as a debugging session might.
    libav::RouteLibraryMessages();
    av_log_set_level(AV_LOG_DEBUG);
    for (const std::string& path : {broken, cut}) {
        SCOPED_TRACE(path);
        std::string error;
        bool opened = true;
        const std::string console = StandardErrorOf(folder, [&] {
            FfmpegDecoder decoder;
            VideoPlayer::ClipInfo info;
            opened = decoder.Open(path, info, error);
            FfmpegDecoder::Frame frame;
            if (opened) opened = decoder.Next(frame);
        });
        EXPECT_FALSE(opened);
        EXPECT_EQ(console, "");
        EXPECT_EQ(error.find(" @ 0x"), std::string::npos) << error;
    }
    av_log_set_level(AV_LOG_ERROR);
}

TEST(LibavLogTest, EachThreadKeepsItsOwnLastErrorAndAQuietScopeDropsIt) {
    libav::RouteLibraryMessages();
    libav::TakeLastError();
    av_log(nullptr, AV_LOG_ERROR, "mine\n");
    av_log(nullptr, AV_LOG_WARNING, "only a warning\n");
    std::thread([] { av_log(nullptr, AV_LOG_ERROR, "another thread's\n"); }).join();
    EXPECT_EQ(libav::TakeLastError(), "mine");
    EXPECT_EQ(libav::TakeLastError(), "");
    {
        const libav::QuietScope quiet;
        av_log(nullptr, AV_LOG_ERROR, "an expected refusal\n");
    }
    EXPECT_EQ(libav::TakeLastError(), "");
}

}  // namespace
}  // namespace tesselux
