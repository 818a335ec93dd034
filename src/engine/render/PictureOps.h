#pragma once

#include <opencv2/core.hpp>

namespace tesselux {

// The resampler kinds of the engine, by their historical numbers.
enum class ResampleKind { Draft = 1, Box = 2, Linear = 3 };

// Scales `bitmap` in place to width x height with the given kernel. Any
// channel count works; the format is kept. A requested size below 1 x 1 is
// raised to 1 x 1, as an empty bitmap would fail every later step; an empty
// bitmap stays empty.
void Resample(cv::Mat& bitmap, int width, int height, ResampleKind kind);

// A copy of a 24- or 32-bit bitmap scaled to width x height with a bicubic
// kernel (Keys, a = -0.5). When shrinking, the kernel widens with the
// reduction, so each target pixel weighs its whole neighbourhood instead of
// sampling four source pixels. Sizes below 1 x 1 are raised to 1 x 1.
cv::Mat ResampleBicubic(const cv::Mat& bitmap, int width, int height);

// Replaces `bitmap` by its centred part whose width / height equals `ratio`.
// The ratio is the program's single-precision tile shape.
void CropToRatio(cv::Mat& bitmap, float ratio);

// In-place gray conversion of a 24-bit bitmap (a 32-bit one keeps its alpha):
// each channel becomes round(0.299 red + 0.587 green + 0.114 blue).
void ToGray(cv::Mat& bitmap);

// Format conversions between the 24-bit (blue, green, red) and 32-bit (blue,
// green, red, alpha) bitmaps; a gray picture becomes three equal channels,
// a missing alpha becomes 255.
cv::Mat To24Bit(const cv::Mat& bitmap);
cv::Mat To32Bit(const cv::Mat& bitmap);

}  // namespace tesselux
