/*
 * Checks PreparePhoto, which turns a photo file into the bitmaps a placement needs: a reduced
 * copy, a BGRA layer the size of the start tile, a cell-sized photo and, for a whole photo, the
 * crop it lands as. A file it cannot use comes back with a Problem text. PhotoPrefetch prepares a
 * photo ahead through a background-work object and hands the result out only while the settings
 * still match. The fixture sets portrait 3:4 cells with a 300 by 400 start tile.
 */
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "common/BackgroundWork.h"
#include "dynamics/live/PhotoPreparation.h"
#include "support/TaggedJpeg.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

class PhotoPreparationTest : public ::testing::Test {
protected:
    testing::TempFolder folder;
    PhotoSettings settings;

    PhotoPreparationTest() {
        // A ratio of 0.75 matches both the 300×400 start tile and the 24×32 cell.
        settings.ShapeRatio = 0.75f;
        settings.Start = StartTile{300, 400};
        settings.CellWidth = 24;
        settings.CellHeight = 32;
    }

    std::string Photo(const std::string& name, int width, int height) {
        // The left half is painted a second colour, so the picture is not uniform and crops and
        // frames show up in it.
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
    // Both cases fit a 1200-pixel width limit: 4000×3000 scales by 0.3 to 1200×900, while the tall
    // photo, only 1000 wide, stays as it is although it is 3000 high.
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
    // The rows are capped, and the width shrinks in the start tile's 2400:3200 proportion, giving
    // 1536 columns.
    EXPECT_EQ(photo.Layer.rows, kLargestLayerSide);
    EXPECT_EQ(photo.Layer.cols, 1536);
}

TEST_F(PhotoPreparationTest, AFrameSurroundsTheFlyingPhotoButNotTheCellPhoto) {
    settings.MaskIndex = 2;
    settings.FrameBorder = 10;
    // Mat takes rows first, so this white frame picture is 300 wide and 400 high, the size of the
    // layer.
    settings.FramedPhoto = cv::Mat(400, 300, CV_8UC3, cv::Scalar(255, 255, 255));
    const PreparedPhoto photo = PreparePhoto(Photo("p.jpg", 800, 600), settings);
    // Two pixels in lies within the 10-pixel border and shows the opaque frame; 20 pixels in lies
    // inside it, where the photo shows.
    EXPECT_EQ(photo.Layer.at<cv::Vec4b>(2, 2), cv::Vec4b(255, 255, 255, 255));  // the frame
    EXPECT_NE(photo.Layer.at<cv::Vec4b>(200, 20), cv::Vec4b(255, 255, 255, 255));  // the photo
    EXPECT_NE(photo.CellPhoto.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 255, 255));
}

TEST_F(PhotoPreparationTest, AFileThatIsNoPictureSaysWhy) {
    const std::string path = folder.Write("broken.jpg", "not a picture");
    const PreparedPhoto photo = PreparePhoto(path, settings);
    EXPECT_FALSE(photo.Problem.empty());
    // A file that fails to decode yields no layer.
    EXPECT_TRUE(photo.Layer.empty());
}

TEST_F(PhotoPreparationTest, APhotoPreparedAheadIsUsedOnlyWhileItsSettingsHold) {
    // With this work object the request is ready by the time Take runs, so the first Take counts
    // as a hit.
    ImmediateWork work;
    PhotoPrefetch prefetch(work);
    const std::string path = Photo("p.jpg", 800, 600);
    prefetch.Request(path, settings);
    EXPECT_EQ(prefetch.Take(path, settings).Layer.size(), cv::Size(300, 400));
    EXPECT_EQ(prefetch.Hits(), 1);

    prefetch.Request(path, settings);
    settings.Start = StartTile{150, 200};  // the start size changed meanwhile
    // The changed start tile makes the prepared result stale: Take prepares afresh at 150×200 and
    // counts a miss.
    EXPECT_EQ(prefetch.Take(path, settings).Layer.size(), cv::Size(150, 200));
    EXPECT_EQ(prefetch.Misses(), 1);
}

// The mean colour of a part of a bitmap, as blue, green, red.
cv::Scalar MeanOf(const cv::Mat& bitmap, const cv::Rect& part) { return cv::mean(bitmap(part)); }

TEST_F(PhotoPreparationTest, ATurnedPhotoIsPreparedUpright) {
    const cv::Mat upright = testing::PortraitMarks(120, 160);
    // The tagged file stores the picture turned; the plain copy stores it upright, for comparison.
    const std::string turned = testing::WriteTaggedJpeg(folder / "turned.jpg", upright, 8);
    const std::string plain = folder / "plain.jpg";
    cv::imwrite(plain, upright, {cv::IMWRITE_JPEG_QUALITY, 95});
    const PreparedPhoto photo = PreparePhoto(turned, settings);
    ASSERT_EQ(photo.Problem, "");
    // The reduced copy has the upright size, so the turn was undone before reducing.
    EXPECT_EQ(photo.Reduced.size(), upright.size());
    cv::Mat difference;
    cv::absdiff(photo.CellPhoto, PreparePhoto(plain, settings).CellPhoto, difference);
    // Only the green channel's mean difference is compared, with a margin for JPEG loss.
    EXPECT_LT(cv::mean(difference)[1], 4);
}

TEST_F(PhotoPreparationTest, AWholePhotoIsFittedOnTheBackgroundAndLandsAsItsCrop) {
    // Landscape cells, a portrait photo taken turned: the crop to 4:3 keeps
    // only its red middle.
    settings.ShapeRatio = 1.33f;
    settings.Start = StartTile{400, 300};
    settings.CellWidth = 32;
    settings.CellHeight = 24;
    const std::string path =
        testing::WriteTaggedJpeg(folder / "portrait.jpg", testing::PortraitMarks(120, 160), 6);
    const PreparedPhoto cropped = PreparePhoto(path, settings);
    // The same file is prepared twice, cropped and then whole, so the two results can be compared.
    settings.WholePhoto = true;
    settings.BackColour = 0x00FF00FF;  // magenta
    const PreparedPhoto whole = PreparePhoto(path, settings);
    ASSERT_EQ(whole.Problem, "");

    // Cropped, the top of the layer is red; whole, it is the green band with
    // the background on either side of the photo (225 of 400 pixels wide).
    EXPECT_TRUE(cropped.LandingCrop.empty());
    EXPECT_GT(MeanOf(cropped.Layer, {150, 5, 100, 10})[2], 150);
    ASSERT_EQ(whole.Layer.size(), cv::Size(400, 300));
    // Fitted to the layer's 300-pixel height, the portrait photo is 225 wide (300×0.75), leaving
    // columns 40 and 360 on the background.
    EXPECT_EQ(whole.Layer.at<cv::Vec4b>(150, 40), cv::Vec4b(255, 0, 255, 255));
    EXPECT_EQ(whole.Layer.at<cv::Vec4b>(150, 360), cv::Vec4b(255, 0, 255, 255));
    EXPECT_GT(MeanOf(whole.Layer, {150, 5, 100, 10})[1], 150);
    EXPECT_GT(MeanOf(whole.Layer, {150, 285, 100, 10})[0], 150);  // the blue band at the bottom

    // The crop the photo lands as: centred, 4:3, and what the cell gets.
    const cv::Rect2d crop = whole.LandingCrop;
    // The crop spans the fitted photo's full 225-pixel width, so its height is about 225/1.33 ≈
    // 169, centred on the layer's centre (200, 150).
    EXPECT_NEAR(crop.width, 225, 1);
    EXPECT_NEAR(crop.width / crop.height, 1.33, 0.02);
    EXPECT_NEAR(crop.x + crop.width / 2, 200, 1);
    EXPECT_NEAR(crop.y + crop.height / 2, 150, 1);
    cv::Mat landing;
    // The layer's crop, shrunk to the cell size, must come close to the cell photo, which also
    // matches the cropped preparation exactly.
    cv::resize(whole.Layer(cv::Rect(crop)), landing, cv::Size(32, 24), 0, 0, cv::INTER_AREA);
    cv::cvtColor(landing, landing, cv::COLOR_BGRA2BGR);
    cv::Mat difference;
    cv::absdiff(landing, whole.CellPhoto, difference);
    EXPECT_LT(cv::mean(difference)[1], 8);
    EXPECT_EQ(cv::norm(whole.CellPhoto, cropped.CellPhoto, cv::NORM_INF), 0);
    EXPECT_EQ(whole.Colours.Green, cropped.Colours.Green) << "the cell is chosen by the crop";

    // Inside a frame the background fills the frame's opening.
    settings.MaskIndex = 2;
    settings.FrameBorder = 10;
    settings.FramedPhoto = cv::Mat(300, 400, CV_8UC3, cv::Scalar(255, 255, 255));
    const PreparedPhoto framed = PreparePhoto(path, settings);
    EXPECT_EQ(framed.Layer.at<cv::Vec4b>(2, 2), cv::Vec4b(255, 255, 255, 255));
    // Column 15 lies inside the 10-pixel frame but beside the fitted photo, so it shows the
    // background.
    EXPECT_EQ(framed.Layer.at<cv::Vec4b>(150, 15), cv::Vec4b(255, 0, 255, 255));
    // The landing crop starts below the frame's top border.
    EXPECT_GE(framed.LandingCrop.y, 10);
    EXPECT_NEAR(framed.LandingCrop.x + framed.LandingCrop.width / 2, 199.5, 1);
}

}  // namespace
}  // namespace tesselux
