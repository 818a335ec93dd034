/*
 * Tests for picture-level steps: measuring a 3 x 3 grid of regions and how each analysis mode
 * stores the result, cropping to a ratio, gray conversion and resampling, and probing JPEG files
 * and choosing a decode reduction. Every input is a small synthetic picture whose expected values
 * are worked out by hand beside the checks, so each test pins exact rounding rather than
 * approximate results.
 */
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "common/Rounding.h"
#include "engine/EngineFixtures.h"
#include "engine/library/JpegFile.h"
#include "engine/library/LibraryRecords.h"
#include "engine/library/RegionAnalysis.h"
#include "engine/render/PictureOps.h"

namespace tesselux {
namespace {

using testing::Solid;

// A picture whose nine regions (size `region` and three extra columns and
// rows) each have their own colour: red = 10 + 20 x, green = 100 + 10 y.
cv::Mat NineRegions(int region) {
    const int side = 3 * region + 3;
    // The white background remains only in the remainder, so reading it would change the means
    // checked below.
    cv::Mat picture = Solid(side, side, {255, 255, 255});
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            // cv::Scalar is in BGR order: blue 7, green set by the row y, red set by the column x.
            // Regions are thus indexed [column][row].
            picture(cv::Rect(x * region, y * region, region, region))
                .setTo(cv::Scalar(7, 100 + 10 * y, 10 + 20 * x));
        }
    }
    return picture;
}

TEST(RegionAnalysisTest, RegionsAreColumnsThenRowsAndTheRemainderIsIgnored) {
    // 3 * 9 + 3 = 30 pixels: regions of 9, the white last 3 never measured.
    const RegionMeasurement measured = MeasureRegions(NineRegions(9));
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            EXPECT_EQ(measured.Colours.Red[x][y], 10 + 20 * x);
            EXPECT_EQ(measured.Colours.Green[x][y], 100 + 10 * y);
            EXPECT_EQ(measured.Colours.Blue[x][y], 7);
        }
    }
    // 11000 is 100 times the mean green of 110.
    EXPECT_EQ(measured.Key, 11000);
    // (10 + 30 + 50) / 3 = 30 for red, and (100 + 110 + 120) / 3 = 110 for green.
    EXPECT_EQ(measured.MeanRed, 30);
    EXPECT_EQ(measured.MeanGreen, 110);
    EXPECT_EQ(measured.MeanBlue, 7);
}

TEST(RegionAnalysisTest, SamplingStepFollowsTheRoundedRegionWidth) {
    // Odd columns are green 200, even ones 0. A region width of 7 samples
    // every column (step round(1.375) = 1): the middle region, columns 7..13,
    // has 4 of 7 at 200. A width of 8 samples every second column (step
    // round(1.5) = 2): the middle region, from column 8, sees only zeros.
    struct Case {
        int region;
        int green;
    };
    // For width 7, four of seven sampled columns are 200: round(114.29) = 114.
    for (const Case c : {Case{7, Round(4 * 200 / 7.0)}, Case{8, 0}}) {
        const int side = 3 * c.region + 3;
        cv::Mat picture = Solid(side, side, {0, 0, 0});
        // Starting at column 1 and stepping by 2 paints every odd column green 200.
        for (int column = 1; column < side; column += 2) {
            picture.col(column).setTo(cv::Scalar(0, 200, 0));
        }
        EXPECT_EQ(MeasureRegions(picture).Colours.Green[1][1], c.green) << c.region;
    }
}

// Each size is too thin in at least one direction for three regions; the measurement must come
// back all zero.
TEST(RegionAnalysisTest, TinyPicturesMeasureBlackWithoutReading) {
    for (const cv::Size size : {cv::Size(1, 1), cv::Size(3, 3), cv::Size(4, 40), cv::Size(40, 2)}) {
        const RegionMeasurement measured =
            MeasureRegions(Solid(size.width, size.height, {9, 9, 9}));
        EXPECT_EQ(measured.Key, 0) << size;
        EXPECT_EQ(measured.Colours.Green[2][2], 0) << size;
    }
}

// Three calls on one picture show that each mode writes to its own target. Library mode fills
// library index 2, Cell mode fills shared.Cell and GreenLevel, and Photo mode fills shared.Photo.
// Photo mode leaves MeanGreen and GreenLevel at 0 and keeps the Cell values from before.
TEST(RegionAnalysisTest, ModesFillTheirOwnValues) {
    LibraryRecords library;
    library.Resize(2);
    SharedMeasures shared;
    const cv::Mat picture = NineRegions(9);

    AnalyseRegions(picture, 2, AnalysisMode::Library, library, shared);
    EXPECT_EQ(library.LibraryKey[2], 11000);
    // The region in column 2 has red 10 + 20 x 2 = 50.
    EXPECT_EQ(library.LibraryRed[2][2][0], 50);
    EXPECT_EQ(shared.GreenLevel, 0);

    AnalyseRegions(picture, 1, AnalysisMode::Cell, library, shared);
    // The region in row 2 has green 100 + 10 x 2 = 120.
    EXPECT_EQ(shared.Cell.Green[1][2], 120);
    EXPECT_EQ(shared.GreenLevel, 110);
    // Library index 1 still holds the 0 left by Resize, so Cell mode did not touch the library.
    EXPECT_EQ(library.LibraryKey[1], 0);

    AnalyseRegions(picture, 1, AnalysisMode::Photo, library, shared);
    // The region in column 1 has red 10 + 20 = 30.
    EXPECT_EQ(shared.Photo.Red[1][0], 30);
    EXPECT_EQ(shared.MeanGreen, 0);
    EXPECT_EQ(shared.GreenLevel, 0);
    EXPECT_EQ(shared.Cell.Green[1][2], 120);
}

TEST(PictureOpsTest, CropToRatioKeepsTheCentre) {
    struct Case {
        cv::Size in;
        float ratio;
        cv::Size out;
        int firstColumn;  // source column of the result's first column
        int firstRow;
    };
    const Case cases[] = {
        {{40, 30}, 4.0f / 3.0f, {40, 30}, 0, 0},  // 4 / 3 in single precision is not 40 / 30
        {{48, 48}, 1.0f, {48, 48}, 0, 0},         // equal ratio: unchanged
        {{100, 50}, 0.75f, {38, 50}, 31, 0},      // round(37.5) = 38
        {{101, 50}, 1.0f, {50, 50}, 26, 0},       // left round(25.5) = 26
        {{50, 100}, 0.75f, {50, 67}, 0, 16},      // round(66.67) = 67, top round(16.5) = 16
        {{10, 7}, 1.0f, {7, 7}, 2, 0},            // rectangle 2..8 is stretched to 7 columns
    };
    for (const Case& c : cases) {
        cv::Mat picture(c.in, CV_8UC3);
        for (int y = 0; y < picture.rows; ++y) {
            for (int x = 0; x < picture.cols; ++x) {
                // Each pixel stores its column in red and its row in green (BGR order), so the
                // result's first pixel tells where the crop began. No size in the cases exceeds
                // 255, so the values fit in a byte.
                picture.at<cv::Vec3b>(y, x) =
                    cv::Vec3b(0, static_cast<uchar>(y), static_cast<uchar>(x));
            }
        }
        // CropToRatio works on the picture in place.
        CropToRatio(picture, c.ratio);
        EXPECT_EQ(picture.size(), c.out) << c.in << " " << c.ratio;
        EXPECT_EQ(picture.at<cv::Vec3b>(0, 0)[2], c.firstColumn) << c.in << " " << c.ratio;
        EXPECT_EQ(picture.at<cv::Vec3b>(0, 0)[1], c.firstRow) << c.in << " " << c.ratio;
    }
}

// The notes give 255 times the weights 0.299, 0.587 and 0.114 on red, green and blue. Rounding,
// not truncation, turns 149.685 into 150, and the gray value is written to all three channels.
TEST(PictureOpsTest, ToGrayRoundsTheWeightedSum) {
    cv::Mat picture(1, 4, CV_8UC3);
    picture.at<cv::Vec3b>(0, 0) = {0, 0, 255};      // 76.245
    picture.at<cv::Vec3b>(0, 1) = {0, 255, 0};      // 149.685
    picture.at<cv::Vec3b>(0, 2) = {255, 0, 0};      // 29.07
    picture.at<cv::Vec3b>(0, 3) = {255, 255, 255};  // 255
    ToGray(picture);
    EXPECT_EQ(picture.at<cv::Vec3b>(0, 0), cv::Vec3b(76, 76, 76));
    EXPECT_EQ(picture.at<cv::Vec3b>(0, 1), cv::Vec3b(150, 150, 150));
    EXPECT_EQ(picture.at<cv::Vec3b>(0, 2), cv::Vec3b(29, 29, 29));
    EXPECT_EQ(picture.at<cv::Vec3b>(0, 3), cv::Vec3b(255, 255, 255));
}

TEST(PictureOpsTest, ResampleKeepsFormatAndAverages) {
    for (const ResampleKind kind : {ResampleKind::Draft, ResampleKind::Box, ResampleKind::Linear}) {
        cv::Mat picture(8, 8, CV_8UC4, cv::Scalar(10, 20, 30, 255));
        // Target width 3 and height 5; a uniform input must come out with the same colour, alpha
        // included, down to the last pixel at row 4, column 2.
        Resample(picture, 3, 5, kind);
        EXPECT_EQ(picture.size(), cv::Size(3, 5));
        EXPECT_EQ(picture.type(), CV_8UC4);
        EXPECT_EQ(picture.at<cv::Vec4b>(4, 2), cv::Vec4b(10, 20, 30, 255));
    }
    // Shrinking with the linear kernel looks at every pixel: a 2 x 2 checker
    // becomes its mean, not one of its pixels.
    cv::Mat checker = Solid(2, 2, {0, 0, 0});
    // The two diagonal pixels are 200 and the others 0, so the mean is 100.
    checker.at<cv::Vec3b>(0, 0) = checker.at<cv::Vec3b>(1, 1) = {200, 200, 200};
    Resample(checker, 1, 1, ResampleKind::Linear);
    EXPECT_EQ(checker.at<cv::Vec3b>(0, 0), cv::Vec3b(100, 100, 100));
}

std::vector<std::uint8_t> Encode(const cv::Mat& picture, const std::string& extension) {
    std::vector<std::uint8_t> bytes;
    cv::imencode(extension, picture, bytes);
    return bytes;
}

TEST(JpegFileTest, ProbeNamesWhatIsWrong) {
    const auto good = Encode(Solid(40, 30, {1, 2, 3}), ".jpg");
    const JpegProbe probe = ProbeJpeg(good);
    EXPECT_EQ(probe.problem, "");
    EXPECT_EQ(probe.width, 40);
    EXPECT_EQ(probe.height, 30);

    // Keeping three quarters of the bytes ends the file inside its picture data.
    const std::vector<std::uint8_t> half(good.begin(), good.begin() + good.size() * 3 / 4);
    // Twenty bytes leave only the start of the header.
    const std::vector<std::uint8_t> header(good.begin(), good.begin() + 20);
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string problem;
    };
    const Case cases[] = {
        {{}, "empty file"},
        {Encode(Solid(40, 30, {1, 2, 3}), ".png"), "not a JPEG picture"},
        {{'h', 'e', 'l', 'l', 'o'}, "not a JPEG picture"},
        {half, "truncated"},
        {header, "truncated"},
        {Encode(Solid(3, 3, {1, 2, 3}), ".jpg"), "smaller than 4 x 4 pixels"},
        {Encode(Solid(40, 3, {1, 2, 3}), ".jpg"), "smaller than 4 x 4 pixels"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProbeJpeg(c.bytes).problem, c.problem) << c.bytes.size();
    }
}

TEST(JpegFileTest, LargestReductionStillCoversTheNeed) {
    // The predicate accepts a reduced size only when both sides reach the given length.
    const auto atLeast = [](int side) {
        return [side](int width, int height) { return width >= side && height >= side; };
    };
    // The expected factors and the notes beside them show that reduced sides round up: 383 / 8 =
    // 47.875 passes as 48, while 376 / 8 = 47 does not.
    EXPECT_EQ(LargestReduction(640, 480, atLeast(48)), 8);  // 80 x 60
    EXPECT_EQ(LargestReduction(300, 300, atLeast(48)), 4);  // 38 < 48, 75
    EXPECT_EQ(LargestReduction(383, 383, atLeast(48)), 8);  // ceil(47.875) = 48
    EXPECT_EQ(LargestReduction(376, 376, atLeast(48)), 4);  // 47 < 48
    // 100 / 4 = 25 fails and 100 / 2 = 50 passes; for 50, even 25 fails, so the factor is 1.
    EXPECT_EQ(LargestReduction(100, 100, atLeast(48)), 2);
    EXPECT_EQ(LargestReduction(50, 50, atLeast(48)), 1);
    // Without a predicate there is no reduction.
    EXPECT_EQ(LargestReduction(640, 480, nullptr), 1);
}

}  // namespace
}  // namespace tesselux
