/*
 * Checks the pattern effects numbered 97 to 180 in two ways. Against two flat colours, every pixel
 * of a frame must lie on the line a + t·(b − a), with t read from the first channel; any pixel off
 * that line counts as a hole. The random patterns are rendered twice with one seed and once with
 * another, and must repeat exactly in the first case and differ in the second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <opencv2/core.hpp>

#include "media/transitions/Transition.h"

namespace tesselux::transitions {
namespace {

// Inclusive bounds of the pattern effects looped over below.
constexpr int kFirstPattern = 97;
constexpr int kLastPattern = 180;

// Failure text for the checks below, which stream it with << instead of using SCOPED_TRACE.
std::string Describe(int effect, double progress, cv::Size size) {
    return std::string(EffectName(effect)) + " (" + std::to_string(effect) + ") at " +
           std::to_string(progress) + ", " + std::to_string(size.width) + "x" +
           std::to_string(size.height);
}

// Between two flat colours every pixel of a frame must be one of them or a
// mix of the two: anything else is a hole the effect left undrawn.
TEST(PatternEffectsTest, EveryPixelShowsOneOfThePicturesOrAMixOfThem) {
    const cv::Vec3b a(10, 20, 30);
    const cv::Vec3b b(200, 150, 100);
    for (const cv::Size size : {cv::Size(37, 61), cv::Size(320, 180)}) {
        const cv::Mat from(size, CV_8UC3, cv::Scalar(a[0], a[1], a[2]));
        const cv::Mat to(size, CV_8UC3, cv::Scalar(b[0], b[1], b[2]));
        for (int effect = kFirstPattern; effect <= kLastPattern; ++effect) {
            for (const double progress : {0.1, 0.5, 0.9}) {
                cv::Mat frame;
                RenderFrame(effect, {from, to, progress, 3, {}}, frame);
                int holes = 0;
                for (int y = 0; y < size.height; ++y) {
                    for (int x = 0; x < size.width; ++x) {
                        const cv::Vec3b v = frame.at<cv::Vec3b>(y, x);
                        // The first channel differs by 190 between the colours, so it never
                        // divides by zero; e.g. v[0] = 105 gives t = 0.5, and channel 1 must then
                        // be near 20 + 0.5·130 = 85.
                        const double t = (v[0] - a[0]) / double(b[0] - a[0]);
                        for (int c = 0; c < 3; ++c) {
                            const double expected = a[c] + t * (b[c] - a[c]);
                            // Two levels of slack allow for rounding in the blend; a t outside
                            // about 0..1 is a colour beyond both pictures.
                            if (t < -0.01 || t > 1.01 || std::abs(v[c] - expected) > 2.0) {
                                ++holes;
                                // One bad channel is enough, so each pixel is counted at most
                                // once.
                                break;
                            }
                        }
                    }
                }
                EXPECT_EQ(holes, 0) << Describe(effect, progress, size);
            }
        }
    }
}

// The random effects draw only from the request's seed: a run repeats, and
// another seed gives another pattern.
TEST(PatternEffectsTest, RandomEffectsRepeatWithTheirSeed) {
    const cv::Size size(160, 90);
    const cv::Mat from(size, CV_8UC3, cv::Scalar(0, 0, 0));
    const cv::Mat to(size, CV_8UC3, cv::Scalar(255, 255, 255));
    // Each effect is rendered with seed 1234 twice and with seed 99 once.
    for (const int effect : {147, 148, 149, 150, 165, 166, 167, 168}) {
        cv::Mat first, again, other;
        RenderFrame(effect, {from, to, 0.5, 1234, {}}, first);
        RenderFrame(effect, {from, to, 0.5, 1234, {}}, again);
        RenderFrame(effect, {from, to, 0.5, 99, {}}, other);
        EXPECT_EQ(cv::norm(first, again, cv::NORM_INF), 0) << Describe(effect, 0.5, size);
        // An L1 norm above zero means at least one pixel differs between the two seeds.
        EXPECT_GT(cv::norm(first, other, cv::NORM_L1), 0) << Describe(effect, 0.5, size);
    }
}

}  // namespace
}  // namespace tesselux::transitions
