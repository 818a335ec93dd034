#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "dynamics/BoothFiles.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

std::vector<std::uint8_t> Encoded(const char* extension) {
    cv::Mat picture(40, 60, CV_8UC3);
    cv::randu(picture, 0, 255);
    std::vector<std::uint8_t> bytes;
    cv::imencode(extension, picture, bytes);
    return bytes;
}

TEST(BoothFilesTest, OnlyWholePicturesDecode) {
    for (const char* extension : {".jpg", ".png", ".bmp"}) {
        SCOPED_TRACE(extension);
        auto bytes = Encoded(extension);
        EXPECT_TRUE(DecodesAsPicture(bytes));
        bytes.resize(bytes.size() * 2 / 3);  // a booth still writing it
        EXPECT_FALSE(DecodesAsPicture(bytes));
    }
    EXPECT_FALSE(DecodesAsPicture({}));
    const std::string text = "not a picture";
    EXPECT_FALSE(DecodesAsPicture(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
}

TEST(BoothFilesTest, UniqueNamesCountUpPastTakenOnes) {
    testing::TempFolder folder;
    EXPECT_EQ(UniqueNameIn(folder.path(), "IMG_0001.JPG"), "IMG_0001.JPG");
    folder.Write("IMG_0001.JPG");
    folder.Write("IMG_0001 (2).JPG");
    EXPECT_EQ(UniqueNameIn(folder.path(), "IMG_0001.JPG"), "IMG_0001 (3).JPG");
    folder.Write("noextension");
    EXPECT_EQ(UniqueNameIn(folder.path(), "noextension"), "noextension (2)");
}

}  // namespace
}  // namespace tesselux
