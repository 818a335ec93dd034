/*
 * Checks what every effect shares: at progress 0 the frame is exactly the first picture, at 1
 * exactly the second, and at 0.5 it is the same size as both and equal to neither. It also checks
 * effect names at the ends of the numbering and just outside it. Last, it checks that FitToFrame
 * keeps a picture's aspect ratio and fills the rest with the background colour.
 */
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "media/transitions/Transition.h"

namespace tesselux::transitions {
namespace {

// Two pictures that differ everywhere, with structure so a shifted or
// mirrored copy is not mistaken for the original.
struct Pictures {
    cv::Mat from;
    cv::Mat to;
};

Pictures MakePictures(cv::Size size) {
    Pictures p{cv::Mat(size, CV_8UC3), cv::Mat(size, CV_8UC3)};
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            // The first channel stays in 40..89 in the first picture and is 200 in the second, so
            // the two pictures differ at every pixel.
            p.from.at<cv::Vec3b>(y, x) = cv::Vec3b(40 + x % 50, 30 + y % 60, 20);
            p.to.at<cv::Vec3b>(y, x) = cv::Vec3b(200, 210 - x % 40, 220 - y % 30);
        }
    }
    return p;
}

bool Equal(const cv::Mat& a, const cv::Mat& b) {
    // The size and type are compared first, so mismatched mats fail here and never reach cv::norm.
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

TEST(TransitionsTest, EveryEffectStartsAtTheFirstPictureAndEndsAtTheSecond) {
    for (const cv::Size size : {cv::Size(64, 48), cv::Size(37, 61)}) {
        const Pictures p = MakePictures(size);
        for (int effect = 1; effect <= kEffectCount; ++effect) {
            SCOPED_TRACE(std::string(EffectName(effect)) + " (" + std::to_string(effect) + ")");
            cv::Mat frame;
            RenderFrame(effect, {p.from, p.to, 0.0, 7, {}}, frame);
            EXPECT_TRUE(Equal(frame, p.from));
            RenderFrame(effect, {p.from, p.to, 1.0, 7, {}}, frame);
            EXPECT_TRUE(Equal(frame, p.to));
            RenderFrame(effect, {p.from, p.to, 0.5, 7, {}}, frame);
            ASSERT_EQ(frame.size(), size);
            EXPECT_FALSE(Equal(frame, p.from));
            EXPECT_FALSE(Equal(frame, p.to));
        }
    }
}

TEST(TransitionsTest, NamesFollowTheBoxOrder) {
    EXPECT_EQ(EffectName(1), "Cross Fade");
    EXPECT_EQ(EffectName(141), "Starburst Clockwise from Center");
    // Effects 141 and 142 share one name.
    EXPECT_EQ(EffectName(142), "Starburst Clockwise from Center");
    EXPECT_EQ(EffectName(240), "3D Cube Rotate from Bottom");
    // Numbers outside 1..240 have no name.
    EXPECT_EQ(EffectName(0), "");
    EXPECT_EQ(EffectName(241), "");
}

TEST(TransitionsTest, FitKeepsTheAspectRatioOnTheBackground) {
    const cv::Mat tall(200, 100, CV_8UC3, cv::Scalar(255, 255, 255));
    // A 100x200 picture scaled into 400x100 by min(4, 0.5) becomes 50x100, centred at columns
    // 175..224. So column 0 and column 174 show the background, and column 200 shows the picture.
    const cv::Mat frame = FitToFrame(tall, {400, 100}, cv::Vec3b(1, 2, 3));
    ASSERT_EQ(frame.size(), cv::Size(400, 100));
    EXPECT_EQ(frame.at<cv::Vec3b>(50, 0), cv::Vec3b(1, 2, 3));
    EXPECT_EQ(frame.at<cv::Vec3b>(50, 200), cv::Vec3b(255, 255, 255));
    EXPECT_EQ(frame.at<cv::Vec3b>(50, 174), cv::Vec3b(1, 2, 3));
}

}  // namespace
}  // namespace tesselux::transitions
