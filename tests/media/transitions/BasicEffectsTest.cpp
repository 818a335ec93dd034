#include <gtest/gtest.h>

#include <vector>

#include <opencv2/core.hpp>

#include "media/transitions/Transition.h"

namespace tesselux::transitions {
namespace {

// Structured pictures, so a shifted or mirrored region is told apart.
cv::Mat Picture(cv::Size size, int shade) {
    cv::Mat picture(size, CV_8UC3);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            picture.at<cv::Vec3b>(y, x) = cv::Vec3b(shade, (7 * x) % 251, (11 * y + shade) % 241);
        }
    }
    return picture;
}

cv::Mat Frame(int effect, const cv::Mat& from, const cv::Mat& to, double progress,
              std::uint32_t seed = 7, cv::Vec3b background = {}) {
    cv::Mat frame;
    RenderFrame(effect, {from, to, progress, seed, background}, frame);
    return frame;
}

bool Same(const cv::Mat& a, const cv::Mat& b) { return cv::norm(a, b, cv::NORM_INF) == 0; }

TEST(BasicEffectsTest, EveryEffectDrawsTinyAndOddFrames) {
    for (const cv::Size size :
         {cv::Size(1, 1), cv::Size(2, 1), cv::Size(1, 3), cv::Size(3, 2), cv::Size(5, 7)}) {
        const cv::Mat from = Picture(size, 10);
        const cv::Mat to = Picture(size, 200);
        for (int effect = 1; effect <= kEffectCount; ++effect) {
            SCOPED_TRACE(std::to_string(effect) + " at " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            for (const double progress : {0.01, 0.3, 0.5, 0.99}) {
                EXPECT_EQ(Frame(effect, from, to, progress).size(), size);
            }
        }
    }
}

TEST(BasicEffectsTest, EveryPixelIsDrawnAtEveryStep) {
    // The first channel of both pictures stays within 10..200, so a pixel
    // left at 255 was never drawn.
    const cv::Scalar unpainted(255, 0, 255);
    for (const cv::Size size : {cv::Size(64, 48), cv::Size(37, 61)}) {
        const cv::Mat from = Picture(size, 10);
        const cv::Mat to = Picture(size, 200);
        for (int effect = 1; effect <= 96; ++effect) {
            for (const double progress : {0.05, 0.37, 0.5, 0.81, 0.97}) {
                SCOPED_TRACE(std::string(EffectName(effect)) + " at " + std::to_string(progress));
                cv::Mat frame(size, CV_8UC3, unpainted);
                RenderFrame(effect, {from, to, progress, 7, {}}, frame);
                std::vector<cv::Mat> channels;
                cv::split(frame, channels);
                EXPECT_EQ(cv::countNonZero(channels[0] == 255), 0);
            }
        }
    }
}

// Where each picture must be half way through: the frame's region `at` shows
// region `source` of the first (0) or second (1) picture.
struct Expectation {
    int effect;
    cv::Rect at;
    int picture;
    cv::Rect source;
};

TEST(BasicEffectsTest, PicturesMoveTheWayTheNameSays) {
    const cv::Size size(40, 20);
    const cv::Mat from = Picture(size, 10);
    const cv::Mat to = Picture(size, 200);
    const cv::Rect left(0, 0, 20, 20), right(20, 0, 20, 20), top(0, 0, 40, 10),
        bottom(0, 10, 40, 10);
    const Expectation cases[] = {
        {5, left, 1, left},
        {5, right, 0, right},  // Wipe Left to Right
        {7, left, 0, left},
        {7, right, 1, right},  // Wipe Right to Left
        {9, top, 1, top},
        {9, bottom, 0, bottom},  // Wipe Top to Bottom
        {17, left, 1, right},
        {17, right, 0, left},  // Push Left to Right
        {18, left, 1, left},
        {18, right, 0, left},  // Slide Out Left to Right
        {19, right, 1, left},
        {19, left, 0, right},  // Push Right to Left
        {23, bottom, 1, top},
        {23, top, 0, bottom},  // Push Bottom to Top
        {65, left, 1, right},
        {65, right, 0, right},  // Slide in from Left
        {66, right, 1, left},
        {66, left, 0, left},  // Slide in from Right
        {67, top, 1, bottom},
        {67, bottom, 0, bottom},                                  // Slide in from Top
        {54, cv::Rect(0, 5, 40, 10), 1, cv::Rect(0, 5, 40, 10)},  // Wipe from Horizon
        {54, cv::Rect(0, 0, 40, 5), 0, cv::Rect(0, 0, 40, 5)},
        {53, cv::Rect(0, 0, 40, 5), 1, cv::Rect(0, 0, 40, 5)},  // Wipe in from Top and Bottom
        {53, cv::Rect(0, 5, 40, 10), 0, cv::Rect(0, 5, 40, 10)},
    };
    for (const Expectation& c : cases) {
        SCOPED_TRACE(std::string(EffectName(c.effect)));
        const cv::Mat frame = Frame(c.effect, from, to, 0.5);
        EXPECT_TRUE(Same(frame(c.at), (c.picture == 0 ? from : to)(c.source)));
    }
}

TEST(BasicEffectsTest, FadeOutThenInPassesThroughTheBackground) {
    const cv::Mat from = Picture({9, 5}, 10);
    const cv::Mat to = Picture({9, 5}, 200);
    const cv::Vec3b background(12, 34, 56);
    const cv::Mat middle = Frame(4, from, to, 0.5, 7, background);
    EXPECT_TRUE(Same(middle, cv::Mat(from.size(), CV_8UC3, cv::Scalar(12, 34, 56))));
    // Fade Out is still on the old picture half way, Fade In already on the new one.
    EXPECT_LT(cv::norm(Frame(2, from, to, 0.5, 7, background), from, cv::NORM_L1),
              cv::norm(Frame(2, from, to, 0.5, 7, background), to, cv::NORM_L1));
    EXPECT_LT(cv::norm(Frame(3, from, to, 0.6, 7, background), to, cv::NORM_L1),
              cv::norm(Frame(3, from, to, 0.6, 7, background), from, cv::NORM_L1));
}

TEST(BasicEffectsTest, RandomEffectsRepeatForASeedAndDifferAcrossSeeds) {
    const cv::Mat from = Picture({48, 32}, 10);
    const cv::Mat to = Picture({48, 32}, 200);
    for (const int effect : {25, 26, 85, 95}) {
        SCOPED_TRACE(std::string(EffectName(effect)));
        EXPECT_TRUE(Same(Frame(effect, from, to, 0.4, 3), Frame(effect, from, to, 0.4, 3)));
        EXPECT_FALSE(Same(Frame(effect, from, to, 0.4, 3), Frame(effect, from, to, 0.4, 4)));
    }
}

}  // namespace
}  // namespace tesselux::transitions
