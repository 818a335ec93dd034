#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "common/BackgroundWork.h"
#include "dynamics/PhotoPreparation.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

class PhotoPreparationTest : public ::testing::Test {
protected:
    testing::TempFolder folder;
    PhotoSettings settings;

    PhotoPreparationTest() {
        settings.ShapeRatio = 0.75f;
        settings.Start = StartTile{300, 400};
        settings.CellWidth = 24;
        settings.CellHeight = 32;
    }

    std::string Photo(const std::string& name, int width, int height) {
        cv::Mat photo(height, width, CV_8UC3, cv::Scalar(30, 90, 200));
        photo(cv::Rect(0, 0, width / 2, height)).setTo(cv::Scalar(200, 40, 40));
        const std::string path = folder / name;
        cv::imwrite(path, photo);
        return path;
    }
};

TEST_F(PhotoPreparationTest, LargePhotosAreReducedAndEveryBitmapHasItsSize) {
    const PreparedPhoto big = PreparePhoto(Photo("big.jpg", 4000, 3000), settings);
    ASSERT_TRUE(big.Problem.empty()) << big.Problem;
    EXPECT_EQ(big.Reduced.size(), cv::Size(1200, 900));
    EXPECT_TRUE(big.WasReduced);
    EXPECT_EQ(big.CellPhoto.size(), cv::Size(24, 32));
    EXPECT_EQ(big.Layer.size(), cv::Size(300, 400));
    EXPECT_EQ(big.Layer.type(), CV_8UC4);

    const PreparedPhoto tall = PreparePhoto(Photo("tall.png", 1000, 3000), settings);
    EXPECT_EQ(tall.Reduced.size(), cv::Size(1000, 3000));
    EXPECT_FALSE(tall.WasReduced);
}

TEST_F(PhotoPreparationTest, TheLayerNeverOutgrowsAScreen) {
    settings.Start = StartTile{2400, 3200};
    const PreparedPhoto photo = PreparePhoto(Photo("p.jpg", 1200, 900), settings);
    EXPECT_EQ(photo.Layer.rows, kLargestLayerSide);
    EXPECT_EQ(photo.Layer.cols, 1536);
}

TEST_F(PhotoPreparationTest, AFrameSurroundsTheFlyingPhotoButNotTheCellPhoto) {
    settings.MaskIndex = 2;
    settings.FrameBorder = 10;
    settings.FramedPhoto = cv::Mat(400, 300, CV_8UC3, cv::Scalar(255, 255, 255));
    const PreparedPhoto photo = PreparePhoto(Photo("p.jpg", 800, 600), settings);
    EXPECT_EQ(photo.Layer.at<cv::Vec4b>(2, 2), cv::Vec4b(255, 255, 255, 255));  // the frame
    EXPECT_NE(photo.Layer.at<cv::Vec4b>(200, 20), cv::Vec4b(255, 255, 255, 255));  // the photo
    EXPECT_NE(photo.CellPhoto.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 255, 255));
}

TEST_F(PhotoPreparationTest, AFileThatIsNoPictureSaysWhy) {
    const std::string path = folder.Write("broken.jpg", "not a picture");
    const PreparedPhoto photo = PreparePhoto(path, settings);
    EXPECT_FALSE(photo.Problem.empty());
    EXPECT_TRUE(photo.Layer.empty());
}

TEST_F(PhotoPreparationTest, APhotoPreparedAheadIsUsedOnlyWhileItsSettingsHold) {
    ImmediateWork work;
    PhotoPrefetch prefetch(work);
    const std::string path = Photo("p.jpg", 800, 600);
    prefetch.Request(path, settings);
    EXPECT_EQ(prefetch.Take(path, settings).Layer.size(), cv::Size(300, 400));
    EXPECT_EQ(prefetch.Hits(), 1);

    prefetch.Request(path, settings);
    settings.Start = StartTile{150, 200};  // the start size changed meanwhile
    EXPECT_EQ(prefetch.Take(path, settings).Layer.size(), cv::Size(150, 200));
    EXPECT_EQ(prefetch.Misses(), 1);
}

}  // namespace
}  // namespace tesselux
