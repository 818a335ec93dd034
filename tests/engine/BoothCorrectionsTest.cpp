/*
 * Tests ApplyBoothCorrections, which changes a photo in place from six booth settings and returns
 * which of its two operations ran. One is a tone step for brightness, contrast and saturation; the
 * other is a channel step for red, green and blue. MutedPhoto gives a known gradient, and Measure
 * reduces a photo to brightness, contrast, saturation and channel means, so each test compares a
 * corrected photo with the original. The cases cover all-zero settings, each setting alone both
 * ways, the ends of the ranges, an alpha channel and formats left alone.
 */
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "engine/render/BoothCorrections.h"

namespace tesselux {
namespace {

// Muted colours away from both ends of the range, so every correction has
// room to move them either way.
cv::Mat MutedPhoto(int channels = 3) {
    // 16 by 12 pixels: blue runs 70 to 130 across, green 90 to 123 down and red 150 to 120 across.
    // A fourth channel, when asked for, runs 0 to 240 across.
    cv::Mat photo(12, 16, CV_8UC(channels));
    for (int y = 0; y < photo.rows; ++y) {
        for (int x = 0; x < photo.cols; ++x) {
            auto* pixel = photo.ptr<uchar>(y) + static_cast<std::ptrdiff_t>(x) * channels;
            pixel[0] = static_cast<uchar>(70 + 4 * x);   // blue
            pixel[1] = static_cast<uchar>(90 + 3 * y);   // green
            pixel[2] = static_cast<uchar>(150 - 2 * x);  // red
            if (channels == 4) {
                pixel[3] = static_cast<uchar>(x * 16);
            }
        }
    }
    return photo;
}

struct Measures {
    double brightness;  // mean of all channels
    double contrast;    // spread of the channel values
    double saturation;  // mean distance of a channel from its pixel's grey
    cv::Scalar means;   // blue, green, red
};

Measures Measure(const cv::Mat& photo) {
    cv::Mat bgr;
    // A double copy, read through ptr<double> below.
    photo.convertTo(bgr, CV_64FC(photo.channels()));
    cv::Scalar mean;
    cv::Scalar deviation;
    // Only the per-channel means are used; with four channels, only the first three enter the
    // results.
    cv::meanStdDev(bgr, mean, deviation);
    double spread = 0;
    double colourfulness = 0;
    for (int y = 0; y < photo.rows; ++y) {
        for (int x = 0; x < photo.cols; ++x) {
            const auto* p = bgr.ptr<double>(y) + static_cast<std::ptrdiff_t>(x) * bgr.channels();
            const double grey = (p[0] + p[1] + p[2]) / 3;
            colourfulness += std::abs(p[0] - grey) + std::abs(p[1] - grey) + std::abs(p[2] - grey);
            // Contrast here is the mean over pixels of the summed squared distances of the three
            // channels from 128, so pulling values toward 128 lowers it.
            spread += (p[0] - 128) * (p[0] - 128) + (p[1] - 128) * (p[1] - 128) +
                      (p[2] - 128) * (p[2] - 128);
        }
    }
    // Divides by the pixel count, not by pixels times channels.
    const double count = static_cast<double>(photo.total());
    return {(mean[0] + mean[1] + mean[2]) / 3, spread / count, colourfulness / count, mean};
}

TEST(BoothCorrections, AllAtZeroRunNeitherOperationAndKeepEveryPixel) {
    cv::Mat photo = MutedPhoto();
    const cv::Mat before = photo.clone();
    // All-zero settings return both flags false and leave every pixel exactly as it was.
    EXPECT_EQ(ApplyBoothCorrections(photo, {}), CorrectionSteps{});
    EXPECT_EQ(cv::norm(photo, before, cv::NORM_INF), 0);
}

TEST(BoothCorrections, OnlyTheRedBarRunsOnlyTheChannelOperation) {
    cv::Mat photo = MutedPhoto();
    const cv::Mat before = photo.clone();
    BoothCorrections red;
    red.Red = 20;
    // The red bar alone reports only the second flag, the channel operation.
    EXPECT_EQ(ApplyBoothCorrections(photo, red), (CorrectionSteps{false, true}));
    cv::Mat channels[3];
    cv::Mat original[3];
    cv::split(photo, channels);
    cv::split(before, original);
    EXPECT_EQ(cv::norm(channels[0], original[0], cv::NORM_INF), 0);  // blue as it was
    EXPECT_EQ(cv::norm(channels[1], original[1], cv::NORM_INF), 0);  // green as it was
    EXPECT_EQ(photo.at<cv::Vec3b>(0, 0)[2], 180);                    // 150 x 1.2
}

// Each setting on its own, both ways: the quantity it names moves that way,
// and only the operation it belongs to runs.
TEST(BoothCorrections, PositiveRaisesNegativeLowersEachQuantity) {
    enum class Quantity { Brightness, Contrast, Saturation, Blue, Green, Red };
    const auto value = [](const Measures& m, Quantity q) {
        switch (q) {
            case Quantity::Brightness:
                return m.brightness;
            case Quantity::Contrast:
                return m.contrast;
            case Quantity::Saturation:
                return m.saturation;
            case Quantity::Blue:
                return m.means[0];
            case Quantity::Green:
                return m.means[1];
            case Quantity::Red:
                return m.means[2];
        }
        return 0.0;
    };
    const struct {
        const char* name;
        // A pointer to the BoothCorrections field the case moves, so one loop can set any of the
        // six.
        int BoothCorrections::*setting;
        Quantity quantity;
        int range;
        bool tone;
    } cases[] = {
        {"brightness", &BoothCorrections::Brightness, Quantity::Brightness, 50, true},
        {"contrast", &BoothCorrections::Contrast, Quantity::Contrast, 50, true},
        {"saturation", &BoothCorrections::Saturation, Quantity::Saturation, 100, true},
        {"red", &BoothCorrections::Red, Quantity::Red, 100, false},
        {"green", &BoothCorrections::Green, Quantity::Green, 100, false},
        {"blue", &BoothCorrections::Blue, Quantity::Blue, 100, false},
    };
    const Measures original = Measure(MutedPhoto());
    for (const auto& c : cases) {
        // Four positions per setting: both ends and a fifth of the range each way, for example
        // -50, -10, 10 and 50 for brightness.
        for (const int position : {-c.range, -c.range / 5, c.range / 5, c.range}) {
            cv::Mat photo = MutedPhoto();
            BoothCorrections corrections;
            corrections.*c.setting = position;
            const CorrectionSteps steps = ApplyBoothCorrections(photo, corrections);
            // Tone settings report {true, false}, channel settings {false, true}.
            EXPECT_EQ(steps, (CorrectionSteps{c.tone, !c.tone})) << c.name << " " << position;
            const double change = value(Measure(photo), c.quantity) - value(original, c.quantity);
            EXPECT_EQ(change > 0, position > 0) << c.name << " " << position << ": " << change;
            // The change must exceed 1, so a rounding wobble can't pass for a move.
            EXPECT_GT(std::abs(change), 1.0) << c.name << " " << position;
        }
    }
}

TEST(BoothCorrections, TheEndsOfTheRangesGiveFlatGreyAndColourlessPictures) {
    cv::Mat flat = MutedPhoto();
    // The second value, contrast, at its lowest, -50.
    ApplyBoothCorrections(flat, {0, -50, 0, 0, 0, 0});
    double low = 0;
    double high = 0;
    // reshape(1) views the three channels as one, so the minimum and maximum cover every value.
    cv::minMaxLoc(flat.reshape(1), &low, &high);
    EXPECT_EQ(low, 128);  // no contrast left: the middle grey everywhere
    EXPECT_EQ(high, 128);

    cv::Mat grey = MutedPhoto();
    // The third value, saturation, at its lowest, -100. Blue and green must then lie within 1 of
    // red, as rounding allows.
    ApplyBoothCorrections(grey, {0, 0, -100, 0, 0, 0});
    for (auto it = grey.begin<cv::Vec3b>(); it != grey.end<cv::Vec3b>(); ++it) {
        ASSERT_LE(std::abs((*it)[0] - (*it)[2]), 1);
        ASSERT_LE(std::abs((*it)[1] - (*it)[2]), 1);
    }

    cv::Mat noRed = MutedPhoto();
    // The fourth value, red, at -100 must leave no red at all.
    ApplyBoothCorrections(noRed, {0, 0, 0, -100, 0, 0});
    cv::Mat channels[3];
    cv::split(noRed, channels);
    EXPECT_EQ(cv::countNonZero(channels[2]), 0);
}

TEST(BoothCorrections, AlphaIsKeptAndOtherFormatsAreLeftAlone) {
    cv::Mat photo = MutedPhoto(4);
    const cv::Mat before = photo.clone();
    // Every setting is non-zero, on a photo whose fourth channel runs from 0 to 240.
    ApplyBoothCorrections(photo, {25, 10, 40, -30, 20, 60});
    cv::Mat alpha;
    cv::Mat alphaBefore;
    cv::extractChannel(photo, alpha, 3);
    cv::extractChannel(before, alphaBefore, 3);
    EXPECT_EQ(cv::norm(alpha, alphaBefore, cv::NORM_INF), 0);
    // The colours did change, so the alpha check above is not met by doing nothing.
    EXPECT_GT(cv::norm(photo, before, cv::NORM_INF), 0);

    // One-channel 8-bit and three-channel 16-bit photos are not corrected: no step runs and no
    // pixel moves.
    for (const int type : {CV_8UC1, CV_16UC3}) {
        cv::Mat other(4, 4, type, cv::Scalar::all(100));
        const cv::Mat copy = other.clone();
        EXPECT_EQ(ApplyBoothCorrections(other, {25, 0, 0, 20, 0, 0}), CorrectionSteps{});
        EXPECT_EQ(cv::norm(other, copy, cv::NORM_INF), 0);
    }
}

}  // namespace
}  // namespace tesselux
