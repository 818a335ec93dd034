/*
 * Checks that WritePictureSafely and WriteFileSafely answer an empty string on success and a
 * description on failure. A failed write must leave the earlier file exactly as it was, or leave
 * no file if there was none. FileSizeLimit makes the big writes fail partway through. Written
 * pictures must also decode to the same pixels, and unknown extensions, empty pictures and missing
 * folders must be refused.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <opencv2/imgcodecs.hpp>

#include "engine/library/SafeWrite.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

using testing::FileSizeLimit;
using testing::ReadFile;
using testing::TempFolder;

// Fills every channel with random values from 0 to 255, since randu's upper bound is exclusive, so
// compressed output stays large.
cv::Mat Noise(int width, int height) {
    cv::Mat picture(height, width, CV_8UC3);
    cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(256));
    return picture;
}

TEST(SafeWriteTest, FailedWritesKeepTheOldFileAndSaySo) {
    // An 8 MB bitmap on a disk with 64 KiB left once came out as a 64 KiB
    // fragment reported as written, and a failed JPEG removed the old one.
    TempFolder folder;
    const cv::Mat small = Noise(40, 30);
    for (const char* name : {"mosaic.bmp", "mosaic.jpg", "mosaic.png"}) {
        const std::string path = folder / name;
        // Writes a small good picture first, so there is an old file for the failing write to
        // protect.
        ASSERT_EQ(WritePictureSafely(path, small), "") << name;
        const std::string before = ReadFile(path);
        std::string problem;
        {
            // The limit lives in its own block, so it covers only the big write and ends before
            // the checks read the file back.
            const FileSizeLimit limit(64 * 1024);
            problem = WritePictureSafely(path, Noise(1600, 1700));
        }
        EXPECT_NE(problem, "") << name;
        EXPECT_EQ(ReadFile(path), before) << name;
        // The file must still decode at the old 40 x 30 size.
        EXPECT_EQ(cv::imread(path).size(), small.size()) << name;
    }
    std::string problem;
    {
        const FileSizeLimit limit(1024);
        // Writes 5000 bytes against a 1024 byte limit, with no earlier file, so afterwards the
        // target must not exist at all.
        problem = WriteFileSafely(folder / "placements.csv", std::string(5000, 'x'));
    }
    EXPECT_NE(problem, "");
    EXPECT_FALSE(std::filesystem::exists(folder / "placements.csv"));
    // Nothing is left behind beside the targets.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              3);
}

TEST(SafeWriteTest, WrittenPicturesDecodeAndBadNamesAreRefused) {
    TempFolder folder;
    const cv::Mat picture = Noise(33, 21);
    ASSERT_EQ(WritePictureSafely(folder / "a.PNG", picture), "");
    EXPECT_EQ(cv::norm(cv::imread(folder / "a.PNG"), picture, cv::NORM_INF), 0);
    EXPECT_NE(WritePictureSafely(folder / "a.gif", picture), "");
    EXPECT_NE(WritePictureSafely(folder / "b.jpg", cv::Mat()), "");
    EXPECT_NE(WritePictureSafely(folder / "missing/c.jpg", picture), "");
}

}  // namespace
}  // namespace tesselux
