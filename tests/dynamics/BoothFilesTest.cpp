#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "dynamics/BoothFiles.h"
#include "dynamics/BoothListing.h"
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

// The walk of the booth folder: pictures in any letter case, a folder's own
// files before its subfolders', the program's folders left out however their
// path is written, hidden and linked folders not followed.
TEST(BoothFilesTest, TheBoothListingLeavesOutTheProgramsOwnFolders) {
    testing::TempFolder root;
    for (const char* file : {"booth/b.JPG", "booth/a.png", "booth/notes.txt", "booth/sub/c.jpeg",
                             "booth/copies/a.png", "booth/.hidden/d.jpg", "booth/lib/tile.jpg"}) {
        root.Write(file, "12345");
    }
    std::filesystem::create_directory_symlink(root / "booth/sub", root / "booth/zlink");
    const std::vector<BoothFile> found =
        ListBoothFolder(root / "booth/", ".jpg;.jpeg;.png;.bmp",
                        {root / "booth/copies/", root / "booth/sub/../lib", "", root / "missing"});
    std::vector<std::string> paths;
    for (const BoothFile& file : found) {
        paths.push_back(file.path);
        EXPECT_EQ(file.size, 5u);
        EXPECT_EQ(file.changed, std::filesystem::last_write_time(file.path));
    }
    EXPECT_EQ(paths, (std::vector<std::string>{root / "booth/a.png", root / "booth/b.JPG",
                                               root / "booth/sub/c.jpeg"}));
    EXPECT_TRUE(ListBoothFolder(root / "missing", ".jpg", {}).empty());
}

}  // namespace
}  // namespace tesselux
