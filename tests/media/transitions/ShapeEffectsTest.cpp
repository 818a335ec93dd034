#include <gtest/gtest.h>

#include <string>

#include <opencv2/core.hpp>

#include "media/transitions/ShapeEffectsCommon.h"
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

// A cube face that covers the frame exactly shows the picture unchanged,
// whichever way it turns: no half-pixel shift, no lost edge row or column;
// half of it covered gives an even, antialiased edge.
TEST(ShapeEffectsTest, ACubeFaceOnTheWholeFrameIsThePictureItself) {
    const cv::Size size(57, 41);
    cv::Mat picture(size, CV_8UC3);
    cv::randu(picture, 0, 256);
    const cv::Point2d topLeft(-0.5, -0.5);
    const cv::Point2d bottomRight(size.width - 0.5, size.height - 0.5);
    for (const bool upright : {true, false}) {
        SCOPED_TRACE(upright ? "turning about the upright axis" : "turning about the level axis");
        const shapes::CubeFace whole{{topLeft, cv::Point2d(bottomRight.x, topLeft.y), bottomRight,
                                      cv::Point2d(topLeft.x, bottomRight.y)},
                                     upright};
        cv::Mat out(size, CV_8UC3, cv::Scalar::all(0));
        shapes::PasteCubeFace(picture, whole, 1.0, out);
        EXPECT_LE(cv::norm(out, picture, cv::NORM_INF), 1);
        // Darkened to half.
        shapes::PasteCubeFace(picture, whole, 0.5, out);
        cv::Mat half;
        picture.convertTo(half, -1, 0.5);
        EXPECT_LE(cv::norm(out, half, cv::NORM_INF), 1);
        // Its far edge half way through the last column or row: that one is
        // half the picture over black, the rest untouched by the black.
        shapes::CubeFace shorter = whole;
        if (upright) {
            shorter.corners[1].x -= 0.5;
            shorter.corners[2].x -= 0.5;
        } else {
            shorter.corners[2].y -= 0.5;
            shorter.corners[3].y -= 0.5;
        }
        out.setTo(cv::Scalar::all(0));
        shapes::PasteCubeFace(picture, shorter, 1.0, out);
        const cv::Rect edge = upright ? cv::Rect(size.width - 1, 0, 1, size.height)
                                      : cv::Rect(0, size.height - 1, size.width, 1);
        const double ratio = cv::sum(out(edge))[0] / cv::sum(picture(edge))[0];
        EXPECT_NEAR(ratio, 0.5, 0.1);
    }
}

}  // namespace
}  // namespace tesselux::transitions
