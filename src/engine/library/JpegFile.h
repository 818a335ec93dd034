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
    int width = 0;  // as stored in the frame header
    int height = 0;
    // The EXIF orientation tag (1..8): how the stored pixels are turned to
    // show the picture as it was taken. 1 (as stored) when there is none.
    int orientation = 1;

    // The picture's size as shown: a quarter turn swaps the stored sides.
    int UprightWidth() const { return TurnsSides(orientation) ? height : width; }
    int UprightHeight() const { return TurnsSides(orientation) ? width : height; }
    static bool TurnsSides(int orientation) { return orientation >= 5 && orientation <= 8; }
};

// Checks the start-of-image marker, finds the frame size and the EXIF
// orientation and makes sure an end-of-image marker follows the first scan,
// so truncated files are caught before the decoder quietly fills their
// missing part with gray.
JpegProbe ProbeJpeg(std::span<const std::uint8_t> bytes);

// The orientation tag of the IFD0 of an APP1 "Exif" segment's payload (the
// bytes after the segment's length): 1..8, or 1 when there is no valid one.
// Reads nothing outside `payload`.
int ExifOrientation(std::span<const std::uint8_t> payload);

// Turns a decoded picture as an EXIF orientation tag says (1..8; any other
// value leaves it as it is), so it shows as it was taken.
void ApplyOrientation(cv::Mat& picture, int orientation);

// What a decode keeps of the file's own pixel layout.
enum class DecodeChannels {
    Colour,    // 24-bit colour
    AsStored,  // depth, gray and alpha as the file holds them (full size only)
};

// The one decode of every picture the program shows or measures: `bytes` of
// a JPEG, PNG or BMP file; a JPEG at 1 / `reduction` of its size (2, 4 or 8;
// 24-bit colour then), turned upright as its EXIF orientation says. Empty
// when the bytes cannot be decoded. The file itself is never changed.
cv::Mat DecodeUpright(std::span<const std::uint8_t> bytes, int reduction = 1,
                      DecodeChannels channels = DecodeChannels::Colour);

// The largest JPEG reduction (8, 4, 2, else 1) whose scaled picture, of
// ceil(width / f) x ceil(height / f) pixels, still satisfies `covers`. Pass
// the upright size: `covers` judges the picture as it is shown.
int LargestReduction(int width, int height, const std::function<bool(int, int)>& covers);

// A picture read from a JPEG file, or why it could not be. (Named apart
// from every other decoded-picture type of the program: two classes of one
// name break the one-definition rule and the linker keeps one of them.)
struct JpegPicture {
    cv::Mat bitmap;  // 24-bit; empty on failure
    std::string problem;
};

// A photo, even a large one, stays well below these; a library file beyond
// them is damage or something else named ".jpg", and is skipped.
constexpr std::uintmax_t kMaxPhotoFileSize = 100 * 1024 * 1024;
constexpr long long kMaxPhotoPixels = 200'000'000;

// Reads a whole regular file of at most `maxSize` bytes; false (and an empty
// vector) when it cannot be read, is not a regular file (a pipe would never
// end) or is larger.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes,
                   std::uintmax_t maxSize = kMaxPhotoFileSize);

// Why a file is not a usable library picture without decoding it: not a
// regular file, far larger than a photo, or what ProbeJpeg finds, including
// a declared size of more pixels than a photo has. Empty when usable;
// `probe` receives the declared size.
std::string CheckLibraryFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                             JpegProbe* probe = nullptr);

// Reads and decodes a JPEG file at the largest reduction that still
// satisfies `covers` (full size without one), turned upright as its EXIF
// orientation says (`covers` sees the upright size). Pictures smaller than
// 4 x 4 pixels, empty, truncated, unreadable or non-JPEG files come back
// with a problem text and no bitmap.
JpegPicture ReadJpeg(const std::string& path,
                     const std::function<bool(int, int)>& covers = nullptr);

}  // namespace tesselux
