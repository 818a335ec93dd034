/*
 * Loads source and frame pictures and derives the per-mosaic data taken from them. ReadPictureFile
 * checks the file and the size its header declares before decoding. LoadSourcePicture splits the
 * decoded picture into a 24-bit bitmap and a 32-bit mask. PrepareBlurredSource turns that bitmap
 * into a blurred, mosaic-sized reference, using an integer separable blur run in bands of rows
 * across threads. ComputeCellVisible reduces the mask to one visibility flag per cell.
 */
#include "engine/render/SourcePicture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include <opencv2/imgproc.hpp>

#include "engine/library/JpegFile.h"
#include "engine/render/ParallelFor.h"
#include "engine/render/PictureOps.h"

namespace tesselux {

namespace {

constexpr int kRadius = 10;

// Weights for offsets -10..10: w(0) = 100, w(±9) = 1 and w(±10) = 0, so the blur loops use only
// offsets -9..9.
constexpr std::array<int, 2 * kRadius + 1> BlurWeights() {
    std::array<int, 2 * kRadius + 1> weights{};
    for (int d = -kRadius; d <= kRadius; ++d) {
        const int distance = d < 0 ? -d : d;
        weights[static_cast<size_t>(d + kRadius)] = (kRadius - distance) * (kRadius - distance);
    }
    return weights;
}
constexpr auto kWeights = BlurWeights();

// Sum of the weights whose offsets from `at` stay inside 0..length-1.
std::vector<int> Divisors(int length) {
    // Example: a pixel at least 10 from both ends sums every weight, 2 x 385 - 100 = 670; a pixel
    // at the very edge keeps only offsets 0..10, giving 385.
    std::vector<int> divisors(static_cast<size_t>(length), 0);
    for (int at = 0; at < length; ++at) {
        for (int d = -kRadius; d <= kRadius; ++d) {
            if (at + d >= 0 && at + d < length) {
                divisors[static_cast<size_t>(at)] += kWeights[static_cast<size_t>(d + kRadius)];
            }
        }
    }
    return divisors;
}

// The sums stay below 2^18 and the divisors at most 670, so a quotient
// whose true value is not an integer lies at least 1 / 670 below the next
// one. Adding a half to the sum keeps even single-precision rounding well
// inside that margin: the truncated product is the exact integer quotient.
void StoreQuotients(const int* sums, const float* reciprocals, uchar* out, int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<uchar>(
            static_cast<int>((static_cast<float>(sums[i]) + 0.5f) * reciprocals[i]));
    }
}

// Adds weight x in[i + shift] to sums[i] wherever both lie in 0..count-1.
void AddShifted(const uchar* in, int* sums, int count, int shift, int weight) {
    // First and last keep i + shift inside 0..count-1, so missing neighbours at the edges are
    // dropped rather than read past the row.
    const int first = std::max(0, -shift);
    const int last = std::min(count, count - shift);
    for (int i = first; i < last; ++i) {
        sums[i] += weight * in[i + shift];
    }
}

// Row bands blurred on every core.
constexpr int kBandRows = 16;

void BlurRows(const cv::Mat& in, cv::Mat& out) {
    const int width = in.cols;
    // A row of 32-bit pixels is width x 4 bytes; a shift of 4 x d moves by d whole pixels, so each
    // channel sums only with the same channel of its neighbours.
    const int values = width * 4;
    const std::vector<int> divisors = Divisors(width);
    std::vector<float> reciprocals(static_cast<size_t>(values));
    for (int i = 0; i < values; ++i) {
        // The divisor is chosen by pixel (i / 4) and shared by that pixel's four channels; it is
        // computed once because every row has the same edges.
        reciprocals[static_cast<size_t>(i)] =
            1.0f / static_cast<float>(divisors[static_cast<size_t>(i / 4)]);
    }
    const int bands = (in.rows + kBandRows - 1) / kBandRows;
    // Each band keeps its own sums and writes only its own output rows, so bands can run in any
    // order on any thread.
    ParallelFor(bands, 0, [&](int band) {
        std::vector<int> sums(static_cast<size_t>(values));
        for (int y = band * kBandRows; y < std::min(in.rows, (band + 1) * kBandRows); ++y) {
            std::fill(sums.begin(), sums.end(), 0);
            const uchar* src = in.ptr<uchar>(y);
            for (int d = -kRadius + 1; d <= kRadius - 1; ++d) {
                AddShifted(src, sums.data(), values, 4 * d,
                           kWeights[static_cast<size_t>(d + kRadius)]);
            }
            StoreQuotients(sums.data(), reciprocals.data(), out.ptr<uchar>(y), values);
        }
    });
}

void BlurColumns(const cv::Mat& in, cv::Mat& out) {
    const int height = in.rows;
    const int values = in.cols * 4;
    const std::vector<int> divisors = Divisors(height);
    const int bands = (height + kBandRows - 1) / kBandRows;
    ParallelFor(bands, 0, [&](int band) {
        std::vector<int> sums(static_cast<size_t>(values));
        std::vector<float> reciprocals(static_cast<size_t>(values));
        for (int y = band * kBandRows; y < std::min(height, (band + 1) * kBandRows); ++y) {
            std::fill(sums.begin(), sums.end(), 0);
            // Offsets are clamped to the rows that exist, which matches Divisors(height) for row
            // y; the whole row then shares that one divisor.
            const int first = std::max(-kRadius + 1, -y);
            const int last = std::min(kRadius - 1, height - 1 - y);
            for (int d = first; d <= last; ++d) {
                AddShifted(in.ptr<uchar>(y + d), sums.data(), values, 0,
                           kWeights[static_cast<size_t>(d + kRadius)]);
            }
            std::fill(reciprocals.begin(), reciprocals.end(),
                      1.0f / static_cast<float>(divisors[static_cast<size_t>(y)]));
            StoreQuotients(sums.data(), reciprocals.data(), out.ptr<uchar>(y), values);
        }
    });
}

void IntensityGray(cv::Mat& bitmap) {
    for (int y = 0; y < bitmap.rows; ++y) {
        uchar* p = bitmap.ptr<uchar>(y);
        for (int x = 0; x < bitmap.cols; ++x, p += 4) {
            // The weights 61, 174 and 21 add to 256, so white stays 255 after the truncating
            // division; alpha is reset to opaque.
            const auto gray = static_cast<uchar>((61 * p[2] + 174 * p[1] + 21 * p[0]) / 256);
            p[0] = p[1] = p[2] = gray;
            p[3] = 255;
        }
    }
}

cv::Mat To8Bit(const cv::Mat& picture) {
    if (picture.depth() == CV_8U) {
        // An 8-bit picture is returned as is, sharing its data.
        return picture;
    }
    cv::Mat converted;
    // 16-bit values are divided by 257, which maps 65535 to 255; any other depth is multiplied by
    // 255.
    picture.convertTo(converted, CV_8U, picture.depth() == CV_16U ? 1.0 / 257.0 : 255.0);
    return converted;
}

}  // namespace

bool ExtractMask(const cv::Mat& picture, cv::Mat& sourceMask) {
    if (picture.channels() == 4) {
        cv::Mat alpha;
        cv::extractChannel(picture, alpha, 3);
        // The single alpha channel is expanded to four: the alpha value goes into blue, green and
        // red, and 255 into alpha.
        cv::cvtColor(alpha, sourceMask, cv::COLOR_GRAY2BGRA);
        return true;
    }
    sourceMask = cv::Mat(picture.size(), CV_8UC4, cv::Scalar::all(255));
    return false;
}

namespace {

// No source or frame file comes near this.
constexpr std::uintmax_t kMaxPictureFileSize = 512ull * 1024 * 1024;

std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

std::int64_t LittleEndian(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    // A 4-byte field is read as signed, so a negative BMP height reaches llabs intact; a 2-byte
    // field stays unsigned.
    return size == 4 ? static_cast<std::int32_t>(value) : static_cast<std::int64_t>(value);
}

}  // namespace

DeclaredSize ReadDeclaredSize(std::span<const std::uint8_t> bytes) {
    DeclaredSize declared;
    static const std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
        const JpegProbe probe = ProbeJpeg(bytes);
        declared = {"JPEG", probe.width, probe.height, probe.problem};
    } else if (bytes.size() >= 24 && std::equal(std::begin(kPng), std::end(kPng), bytes.begin())) {
        // The PNG signature is followed by the IHDR chunk, whose width and height sit big-endian
        // at bytes 16 and 20; 24 bytes reach both.
        declared = {"PNG", BigEndian32(bytes, 16), BigEndian32(bytes, 20), {}};
    } else if (bytes.size() >= 26 && bytes[0] == 'B' && bytes[1] == 'M') {
        // The old OS/2 header keeps 16-bit sizes; every later one 32-bit,
        // the height negative for top-down rows.
        const bool os2 = LittleEndian(bytes, 14, 4) == 12;
        declared = {"BMP",
                    LittleEndian(bytes, 18, os2 ? 2 : 4),
                    std::llabs(LittleEndian(bytes, os2 ? 20 : 22, os2 ? 2 : 4)),
                    {}};
    } else {
        declared.problem = "not a JPEG, PNG or BMP picture";
    }
    return declared;
}

cv::Mat ReadPictureFile(const std::string& path, std::string* problem) {
    // Records the reason when the caller asked for one, and yields the empty matrix that marks
    // failure.
    const auto fail = [problem](std::string why) {
        if (problem != nullptr) {
            *problem = std::move(why);
        }
        return cv::Mat();
    };
    std::error_code error;
    // The error_code overloads keep a missing or unreachable path from throwing.
    if (!std::filesystem::is_regular_file(path, error)) {
        return fail(std::filesystem::exists(path, error) ? "not a regular file" : "not found");
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, bytes, kMaxPictureFileSize)) {
        return fail("cannot be read, or far larger than a picture");
    }
    const DeclaredSize declared = ReadDeclaredSize(bytes);
    if (!declared.problem.empty()) {
        return fail(declared.problem);
    }
    const long long pixels = declared.width * declared.height;
    if (declared.width <= 0 || declared.height <= 0) {
        return fail("declares no size");
    }
    int reduction = 1;
    // Example: a 100-megapixel JPEG gets reduction 2, a 300-megapixel one 4 and a 2000-megapixel
    // one 8; anything beyond 64 x 64M pixels, and any PNG or BMP above 64M, is refused.
    if (pixels > kMaxSourcePixels) {
        // JPEG decodes reduced at little cost; other formats only whole.
        reduction = declared.format != "JPEG"         ? 0
                    : pixels <= kMaxSourcePixels * 4  ? 2
                    : pixels <= kMaxSourcePixels * 16 ? 4
                    : pixels <= kMaxSourcePixels * 64 ? 8
                                                      : 0;
        if (reduction == 0) {
            return fail("declares " + std::to_string(declared.width) + " x " +
                        std::to_string(declared.height) +
                        " pixels, far more than a mosaic can use");
        }
    }
    const cv::Mat picture = DecodeUpright(bytes, reduction, DecodeChannels::AsStored);
    if (picture.empty()) {
        return fail("cannot be decoded");
    }
    return picture;
}

bool LoadSourcePicture(const std::string& path, bool forceGray, cv::Mat& sourceBitmap,
                       cv::Mat& sourceMask, bool& sourceHasAlpha, std::string* problem) {
    // The outputs are assigned only after a successful read, so a failure leaves the caller's
    // bitmap, mask and flag as they were.
    cv::Mat picture = ReadPictureFile(path, problem);
    if (picture.empty()) {
        return false;
    }
    // The depth is brought to 8 bits first because the later steps work on bytes, and ToGray
    // asserts 8-bit depth.
    picture = To8Bit(picture);
    cv::Mat mask;
    sourceHasAlpha = ExtractMask(picture, mask);
    sourceMask = mask;
    sourceBitmap = To24Bit(picture);
    if (forceGray) {
        ToGray(sourceBitmap);
    }
    return true;
}

void BlurSource(cv::Mat& bitmap) {
    CV_Assert(bitmap.type() == CV_8UC4);
    if (bitmap.empty()) {
        return;
    }
    // The row pass needs a separate target because each output reads 19 neighbours of the
    // unblurred row; the column pass then writes back into the bitmap from that copy.
    cv::Mat rows(bitmap.size(), CV_8UC4);
    BlurRows(bitmap, rows);
    BlurColumns(rows, bitmap);
}

cv::Mat PrepareBlurredSource(const cv::Mat& sourceBitmap, const CellGrid& grid, bool forceGray) {
    // The blur runs at source size; gray by intensity follows it, and only then is the result
    // box-resampled to the mosaic size.
    cv::Mat blurred = To32Bit(sourceBitmap);
    BlurSource(blurred);
    if (forceGray) {
        IntensityGray(blurred);
    }
    Resample(blurred, grid.MosaicWidth, grid.MosaicHeight, ResampleKind::Box);
    return blurred;
}

std::vector<unsigned char> ComputeCellVisible(const cv::Mat& sourceMask, const CellGrid& grid) {
    // The vector holds one entry per cell plus the unused entry 0; an empty mask leaves every cell
    // invisible.
    std::vector<unsigned char> visible(static_cast<size_t>(grid.CellCount()) + 1, 0);
    if (sourceMask.empty()) {
        return visible;
    }
    cv::Mat perCell = sourceMask.clone();
    Resample(perCell, grid.Columns, grid.Rows, ResampleKind::Linear);
    const int channels = perCell.channels();
    for (int column = 0; column < grid.Columns; ++column) {
        for (int row = 0; row < grid.Rows; ++row) {
            const uchar* pixel = perCell.ptr<uchar>(row) + static_cast<size_t>(column) * channels;
            // Red is channel 2 of a blue-green-red(-alpha) pixel, while a one- or two-channel mask
            // uses its first channel. Any red above 0 counts, so a cell only partly covered by the
            // mask still shows.
            const uchar red = channels >= 3 ? pixel[2] : pixel[0];
            visible[static_cast<size_t>(grid.Index(column, row))] = red > 0 ? 1 : 0;
        }
    }
    return visible;
}

}  // namespace tesselux
