#pragma once

#include <opencv2/core.hpp>

// Building blocks the effect families share.
namespace tesselux::transitions {

// out = from where mask is 0, to where it is 255, blended in between
// (mask CV_8UC1, the frame's size). `out` may be neither input.
void ComposeByMask(const cv::Mat& from, const cv::Mat& to, const cv::Mat& mask, cv::Mat& out);

// out = from * (1 - weight) + to * weight, for the whole frame.
void Blend(const cv::Mat& from, const cv::Mat& to, double weight, cv::Mat& out);

}  // namespace tesselux::transitions
