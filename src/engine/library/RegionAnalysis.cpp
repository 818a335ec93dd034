/*
 * Measures a picture as a 3 x 3 grid of mean colours and routes the result by mode. MeasureRegions
 * splits the bitmap into equal regions, three across and three down, and has SampleRegion average
 * a sparse grid of pixels in each. From the nine results it derives the brightness key and the
 * overall means. AnalyseRegions then stores the measurement either in the library records or in
 * the shared values that a cell or photo measurement leaves.
 */
#include "engine/library/RegionAnalysis.h"

#include <algorithm>

#include "common/Rounding.h"
#include "engine/library/LibraryRecords.h"

namespace tesselux {

namespace {

struct ChannelMeans {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};

// Means of one region, sampled every `stepX` columns and `stepY` rows. Each
// sample adds sample / count to a single-precision mean, in sample order, so
// the rounding of the result is that of the historical measurement.
ChannelMeans SampleRegion(const cv::Mat& bitmap, int left, int top, int width, int height,
                          int stepX, int stepY) {
    ChannelMeans means;
    if (width <= 0 || height <= 0) {
        return means;
    }
    // Samples per row and per column round up: a region 15 wide with step 2 takes columns 0, 2,
    // ..., 14, which is 8 samples.
    const int across = (width + stepX - 1) / stepX;
    const int down = (height + stepY - 1) / stepY;
    const double count = static_cast<double>(across) * down;
    const int channels = bitmap.channels();
    for (int row = 0; row < height; row += stepY) {
        // The bytes of a pixel are in OpenCV's blue, green, red order. A fourth channel is stepped
        // over and never read.
        const uchar* line = bitmap.ptr<uchar>(top + row) + static_cast<size_t>(left) * channels;
        for (int column = 0; column < width; column += stepX) {
            const uchar* pixel = line + static_cast<size_t>(column) * channels;
            means.red = static_cast<float>(means.red + pixel[2] / count);
            means.green = static_cast<float>(means.green + pixel[1] / count);
            means.blue = static_cast<float>(means.blue + pixel[0] / count);
        }
    }
    return means;
}

}  // namespace

RegionMeasurement MeasureRegions(const cv::Mat& bitmap) {
    CV_Assert(bitmap.empty() || (bitmap.depth() == CV_8U && bitmap.channels() >= 3));
    RegionMeasurement result;
    // A 48 x 48 cell gives regions of round(45 / 3) = 15 pixels and a step of round(15 / 8 + 0.5)
    // = 2. A bitmap whose region size rounds to zero or below, an empty one included, measures as
    // all black.
    const int regionWidth = Round((bitmap.cols - 3) / 3.0);
    const int regionHeight = Round((bitmap.rows - 3) / 3.0);
    const int stepX = std::max(1, Round(regionWidth / 8.0 + 0.5));
    const int stepY = std::max(1, Round(regionHeight / 8.0 + 0.5));
    int keySum = 0;
    int redSum = 0;
    int greenSum = 0;
    int blueSum = 0;
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            const ChannelMeans means = SampleRegion(bitmap, x * regionWidth, y * regionHeight,
                                                    regionWidth, regionHeight, stepX, stepY);
            const int red = Round(means.red);
            const int green = Round(means.green);
            const int blue = Round(means.blue);
            result.Colours.Red[x][y] = red;
            result.Colours.Green[x][y] = green;
            result.Colours.Blue[x][y] = blue;
            // The key uses the unrounded green means: nine regions of mean green 128.4 give a key
            // of 12840, where the rounded means would give 12800.
            keySum += Round(100.0 * means.green);
            redSum += red;
            greenSum += green;
            blueSum += blue;
        }
    }
    result.Key = Round(keySum / 9.0);
    result.MeanRed = Round(redSum / 9.0);
    result.MeanGreen = Round(greenSum / 9.0);
    result.MeanBlue = Round(blueSum / 9.0);
    return result;
}

void AnalyseRegions(const cv::Mat& bitmap, int index, AnalysisMode mode, LibraryRecords& library,
                    SharedMeasures& shared) {
    const RegionMeasurement measured = MeasureRegions(bitmap);
    // The means are cleared before the switch so that only Cell mode leaves non-zero means;
    // GreenLevel then copies whichever value remains.
    shared.MeanRed = shared.MeanGreen = shared.MeanBlue = 0;
    switch (mode) {
        case AnalysisMode::Library:
            library.StoreMeasurement(index, measured);
            break;
        case AnalysisMode::Cell:
            shared.Cell = measured.Colours;
            shared.MeanRed = measured.MeanRed;
            shared.MeanGreen = measured.MeanGreen;
            shared.MeanBlue = measured.MeanBlue;
            break;
        case AnalysisMode::Photo:
            shared.Photo = measured.Colours;
            break;
    }
    shared.GreenLevel = shared.MeanGreen;
}

}  // namespace tesselux
