#pragma once

#include <opencv2/core.hpp>

namespace tesselux {

// The console's working bitmaps, created at start-up and kept until exit.
// 24-bit bitmaps are CV_8UC3 (blue, green, red), 32-bit ones CV_8UC4 (blue,
// green, red, alpha in memory). SourceBitmap takes the format of the picture
// loaded into it.
struct WorkingBitmaps {
    cv::Mat SourceBitmap;
    cv::Mat FramedPhoto;
    cv::Mat CellPhoto;
    cv::Mat StartPhoto;
    cv::Mat FilterSample;
    cv::Mat InitialMosaic;
    cv::Mat BlurredSource;
    cv::Mat SourceMask;
    // One gray pixel per cell (level in red, green and blue), planned by the
    // gray engine and read by the engine "Scramble source image"; the rest of
    // the gray engine's state and its previews are in GrayAnalysis.
    cv::Mat GrayMap;
    cv::Mat CinemaFrame;
    cv::Mat CinemaBackground;

    // Gives every bitmap its pixel format, empty (0 x 0).
    void Create();
};

}  // namespace tesselux
