#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "engine/placement/CellGrid.h"

namespace tesselux {

// Fills `sourceMask` (32-bit) from a picture's alpha channel as a gray
// picture, white where opaque, alpha 255; a picture without alpha gives an
// all-white mask. Answers whether the picture has an alpha channel.
bool ExtractMask(const cv::Mat& picture, cv::Mat& sourceMask);

// More pixels than any mosaic can use (96 tiles of 96 pixels across). A
// larger JPEG source is decoded reduced; a larger PNG or BMP is refused
// before it is decoded.
constexpr long long kMaxSourcePixels = 64'000'000;

// The format and size a picture file declares in its header, read without
// decoding it.
struct DeclaredSize {
    std::string format;  // "JPEG", "PNG", "BMP"; empty when not recognised
    long long width = 0;
    long long height = 0;
    std::string problem;  // not recognised, or (JPEG) what ProbeJpeg finds
};
DeclaredSize ReadDeclaredSize(std::span<const std::uint8_t> bytes);

// Reads a picture file (JPEG, PNG or BMP, any bit depth) for use as a source
// or a frame: a regular file, its declared size checked before decoding, a
// truncated JPEG refused, a JPEG turned upright as its EXIF orientation
// says. Empty on failure, with the reason in `problem`.
cv::Mat ReadPictureFile(const std::string& path, std::string* problem = nullptr);

// Reads a source picture with ReadPictureFile into the 24-bit `sourceBitmap`
// (gray when `forceGray`) and its mask. False, with both left as they were,
// when the file cannot be read; `problem` then says why.
bool LoadSourcePicture(const std::string& path, bool forceGray, cv::Mat& sourceBitmap,
                       cv::Mat& sourceMask, bool& sourceHasAlpha, std::string* problem = nullptr);

// The separable blur of radius 10 on a 32-bit bitmap, rows first, then
// columns: each channel, alpha included, becomes the truncated quotient of
// the weighted sum by the sum of the weights of the offsets inside the
// bitmap; w(d) = (10 - |d|)^2, so w(0) = 100 and w(10) = 0.
void BlurSource(cv::Mat& bitmap);

// BlurredSource: the source as 32 bits, blurred, made gray by intensity when
// `forceGray`, box-resampled to the mosaic size.
cv::Mat PrepareBlurredSource(const cv::Mat& sourceBitmap, const CellGrid& grid, bool forceGray);

// CellVisible[k] for k = 1..cells (entry 0 unused): 1 where the mask,
// resampled (linear) to one pixel per cell, has a red component above 0.
std::vector<unsigned char> ComputeCellVisible(const cv::Mat& sourceMask, const CellGrid& grid);

}  // namespace tesselux
