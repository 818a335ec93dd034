// Every extension the interlude list offers is something the program shows:
// pictures as stills, clips played by the clip decoder. The files are made
// at test time (clips with the ffmpeg program) and named in upper case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "config/folders/SourceLists.h"
#include "media/commercials/MediumKind.h"
#include "media/video/FfmpegDecoder.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

using testing::TempFolder;

std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> parts;
    std::istringstream stream(list);
    for (std::string part; std::getline(stream, part, ';');) parts.push_back(part);
    return parts;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// A picture of the program's own making, renamed to upper case.
std::string MakeUpper(const TempFolder& folder, const std::string& stem, const std::string& ext) {
    const std::string made = folder / (stem + ext);
    const std::string upper = folder / (stem + Upper(ext));
    std::filesystem::rename(made, upper);
    return upper;
}

TEST(MediaExtensionsTest, EveryListedPictureIsShownAsAStill) {
    const TempFolder folder;
    cv::Mat picture(30, 40, CV_8UC3);
    cv::randu(picture, 0, 256);
    for (const std::string& ext : Split(SourceLists::kCommercialPictureExtensions)) {
        SCOPED_TRACE(ext);
        ASSERT_TRUE(cv::imwrite(folder / ("still" + ext), picture));
        const std::string path = MakeUpper(folder, "still", ext);
        EXPECT_EQ(KindOfMedium(path), MediumKind::Still);
        EXPECT_EQ(cv::imread(path).size(), picture.size());
    }
}

TEST(MediaExtensionsTest, EveryListedClipExtensionIsAClipThatPlays) {
    // The encoder each container is made with; a new extension in the list
    // needs a line here.
    const std::map<std::string, std::string> encoders = {
        {".avi", "-c:v mpeg4"},      {".mpg", "-c:v mpeg1video"},  {".mpeg", "-c:v mpeg1video"},
        {".wmv", "-c:v wmv2"},       {".asf", "-c:v wmv2"},        {".mp4", "-c:v mpeg4"},
        {".m4v", "-c:v mpeg4"},      {".mov", "-c:v mpeg4"},       {".mkv", "-c:v mpeg4"},
        {".webm", "-c:v libvpx"},    {".flv", "-c:v flv1"},        {".ts", "-c:v mpeg2video"},
        {".mts", "-c:v mpeg2video"}, {".m2ts", "-c:v mpeg2video"}, {".3gp", "-c:v mpeg4"},
        {".ogv", "-c:v libtheora"},
    };
    const TempFolder folder;
    const auto clips = Split(SourceLists::kCommercialClipExtensions);
    for (const std::string& ext : clips) {
        SCOPED_TRACE(ext);
        ASSERT_TRUE(encoders.count(ext));
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=s=64x48:r=25:d=0.4 " +
            encoders.at(ext) + " -pix_fmt yuv420p '" + (folder / ("clip" + ext)) + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string path = MakeUpper(folder, "clip", ext);
        EXPECT_EQ(KindOfMedium(path), MediumKind::Clip);
        FfmpegDecoder decoder;
        VideoPlayer::ClipInfo info;
        std::string error;
        ASSERT_TRUE(decoder.Open(path, info, error)) << error;
        EXPECT_FALSE(info.isStill);
        FfmpegDecoder::Frame frame;
        ASSERT_TRUE(decoder.Next(frame));
        EXPECT_EQ(frame.picture.size(), cv::Size(64, 48));
        std::filesystem::remove(path);
    }
    // Listed in upper case too.
    for (const std::string& ext : clips) folder.Write("again" + Upper(ext));
    EXPECT_EQ(SourceLists::ListFolder(folder.path(), SourceLists::CommercialExtensions()).size(),
              clips.size());
}

}  // namespace
}  // namespace tesselux
