#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace tesselux {

// What the marker structure of a JPEG file tells before decoding it.
struct JpegProbe {
    // Empty when the file looks like a whole, decodable JPEG picture;
    // otherwise why it is not ("not a JPEG picture", "truncated", ...).
    std::string problem;
    int width = 0;
    int height = 0;
};

// Checks the start-of-image marker, finds the frame size and makes sure an
// end-of-image marker follows the first scan, so truncated files are caught
// before the decoder quietly fills their missing part with gray.
JpegProbe ProbeJpeg(std::span<const std::uint8_t> bytes);

// The largest JPEG reduction (8, 4, 2, else 1) whose scaled picture, of
// ceil(width / f) x ceil(height / f) pixels, still satisfies `covers`.
int LargestReduction(int width, int height, const std::function<bool(int, int)>& covers);

// A picture read from a JPEG file, or why it could not be.
struct DecodedPicture {
    cv::Mat bitmap;  // 24-bit; empty on failure
    std::string problem;
};

// Reads a whole file; false (and an empty vector) when it cannot be read.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes);

// Reads and decodes a JPEG file at the largest reduction that still
// satisfies `covers` (full size without one). Pictures smaller than 4 x 4
// pixels, empty, truncated, unreadable or non-JPEG files come back with a
// problem text and no bitmap. The EXIF orientation is not applied.
DecodedPicture ReadJpeg(const std::string& path,
                        const std::function<bool(int, int)>& covers = nullptr);

}  // namespace tesselux
