#include <gtest/gtest.h>

#include <string>

#include <opencv2/core.hpp>

#include "media/transitions/Transition.h"

namespace tesselux::transitions {
namespace {

constexpr int kFirstShapeEffect = 181;

cv::Mat Picture(cv::Size size, int seed) {
    cv::Mat picture(size, CV_8UC3);
    cv::randu(picture, cv::Scalar::all(seed), cv::Scalar::all(seed + 100));
    return picture;
}

std::string Trace(int effect) {
    return std::string(EffectName(effect)) + " (" + std::to_string(effect) + ")";
}

TEST(ShapeEffectsTest, RandomEffectsRepeatForASeedAndVaryWithIt) {
    const cv::Mat from = Picture({96, 64}, 0);
    const cv::Mat to = Picture({96, 64}, 150);
    // Random Big Boxes, the four random shapes, Random Puzzle Pieces.
    for (const int effect : {185, 192, 193, 194, 195, 227}) {
        SCOPED_TRACE(Trace(effect));
        cv::Mat first, again, other;
        RenderFrame(effect, {from, to, 0.4, 11, {}}, first);
        RenderFrame(effect, {from, to, 0.4, 11, {}}, again);
        RenderFrame(effect, {from, to, 0.4, 12, {}}, other);
        EXPECT_EQ(cv::norm(first, again, cv::NORM_INF), 0);
        EXPECT_GT(cv::norm(first, other, cv::NORM_INF), 0);
    }
}

// Rows, cells and pieces are laid out by dividing the frame; frames thinner
// than the layout must still render (a strip-shaped view while resizing).
TEST(ShapeEffectsTest, FramesThinnerThanTheLayoutRender) {
    for (const cv::Size size : {cv::Size(1, 1), cv::Size(5, 1), cv::Size(1, 7), cv::Size(400, 3)}) {
        const cv::Mat from = Picture(size, 0);
        const cv::Mat to = Picture(size, 150);
        for (int effect = kFirstShapeEffect; effect <= kEffectCount; ++effect) {
            SCOPED_TRACE(Trace(effect) + " at " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            for (const double progress : {0.01, 0.5, 0.99}) {
                cv::Mat frame;
                ASSERT_NO_THROW(RenderFrame(effect, {from, to, progress, 1, {}}, frame));
                EXPECT_EQ(frame.size(), size);
            }
        }
    }
}

}  // namespace
}  // namespace tesselux::transitions
