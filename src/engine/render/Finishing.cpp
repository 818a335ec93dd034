/*
 * Finishes a rendered mosaic and tints tiles against the source. FinishMosaic can stretch
 * lightness and saturation and can turn the image grey. It then brings the caller's source mask to
 * mosaic size and 32 bits, tints the mosaic in row bands, and keeps a 24-bit copy as the initial
 * mosaic. TintTile applies the same per-pixel tint to one tile at a mosaic position.
 * MaskBlockLayer paints the background colour over the non-opaque mask pixels of a block layer.
 */
#include "engine/render/Finishing.h"

#include <algorithm>
#include <array>

#include "common/Rounding.h"
#include "engine/placement/FillOrders.h"
#include "engine/render/Colour.h"
#include "engine/render/ParallelFor.h"
#include "engine/render/PictureOps.h"

namespace tesselux {

namespace {

// A mask pixel counts as opaque only when all four bytes are 255. Anything else is treated as
// partly transparent.
const cv::Vec4b kOpaqueWhite(255, 255, 255, 255);

// round((c x source + (100 - c) x tile) / 100), halves to even, in integers.
inline int MixChannel(int c, int source, int tile) {
    const int sum = c * source + (100 - c) * tile;
    const int quotient = sum / 100;
    const int remainder = sum % 100;
    // Example: c 30, source 200, tile 100 gives 13000, so 130. Halves go to the even neighbour: at
    // c 50, 101 and 100 give 100, while 103 and 100 give 102.
    return quotient + ((remainder > 50 || (remainder == 50 && (quotient & 1) != 0)) ? 1 : 0);
}

// Reciprocals 1 / n for n = 0..510 (entry 0 unused), so the colour pass
// multiplies where the HSL formulas divide.
const std::array<double, 511>& Reciprocals() {
    // 510 is the largest sum of two channel values, which the lightness and saturation steps
    // divide by.
    static const std::array<double, 511> table = [] {
        std::array<double, 511> t{};
        for (int n = 1; n < 511; ++n) {
            t[static_cast<size_t>(n)] = 1.0 / n;
        }
        return t;
    }();
    return table;
}

// The colour with the hue and saturation of the mix and the lightness of
// the tile pixel, written over the tile pixel. With hue and saturation
// fixed, each channel keeps its place between the darkest and the brightest
// channel, so the HSL round trip reduces to scaling that spread.
inline void Colorize(int mixRed, int mixGreen, int mixBlue, int& red, int& green, int& blue,
                     const std::array<double, 511>& reciprocal) {
    const int tileSum = std::max({red, green, blue}) + std::min({red, green, blue});
    const double lightness = tileSum * reciprocal[510];
    const int high = std::max({mixRed, mixGreen, mixBlue});
    const int low = std::min({mixRed, mixGreen, mixBlue});
    // A grey mix has no hue, so the result is grey at the tile's lightness.
    if (high == low) {
        red = green = blue = colour_detail::RoundChannel(lightness * 255.0);
        return;
    }
    const int spread = high - low;
    const int sum = high + low;
    // A sum above 255 means lightness above one half, where HSL divides by 510 - sum instead of
    // sum. Neither divisor is 0 here, since a sum of 0 or 510 needs high == low.
    const double saturation = spread * reciprocal[static_cast<size_t>(sum > 255 ? 510 - sum : sum)];
    const double q = lightness < 0.5 ? lightness * (1.0 + saturation)
                                     : lightness + saturation - lightness * saturation;
    const double p = 2.0 * lightness - q;
    const double scale = (q - p) * reciprocal[static_cast<size_t>(spread)] * 255.0;
    const double base = p * 255.0;
    red = colour_detail::RoundChannel(base + (mixRed - low) * scale);
    green = colour_detail::RoundChannel(base + (mixGreen - low) * scale);
    blue = colour_detail::RoundChannel(base + (mixBlue - low) * scale);
}

void TintRegion(cv::Mat& tile, int x, int y, int firstRow, int lastRow, const cv::Mat& sourceMask,
                const cv::Mat& blurredSource, const TintSettings& settings) {
    const int c = settings.Colorize;
    const int d = settings.Original;
    // This is the weight the tile keeps. Original 0 keeps the tile at 255, 40 gives 153, and 100
    // gives 0, so the source replaces the tile.
    const int originalWeight = Round(255 - 2.55 * d);
    const bool transparency = settings.Transparency == 1 || settings.Transparency == 2;
    const cv::Vec3b back = PixelOf(settings.BackColour);
    // x and y place tile pixel (0, 0) in the reference bitmaps. Positions past their edge read the
    // nearest edge pixel.
    const int maxX = std::min(sourceMask.cols, blurredSource.cols) - 1;
    const int maxY = std::min(sourceMask.rows, blurredSource.rows) - 1;
    const auto& reciprocal = Reciprocals();
    for (int j = firstRow; j < lastRow; ++j) {
        const int refY = std::clamp(y + j, 0, maxY);
        const auto* maskLine = sourceMask.ptr<cv::Vec4b>(refY);
        const auto* sourceLine = blurredSource.ptr<cv::Vec4b>(refY);
        auto* line = tile.ptr<cv::Vec3b>(j);
        for (int i = 0; i < tile.cols; ++i) {
            const int refX = std::clamp(x + i, 0, maxX);
            const cv::Vec4b s = sourceLine[refX];
            const cv::Vec4b m = maskLine[refX];
            int blue = line[i][0];
            int green = line[i][1];
            int red = line[i][2];
            // The order is colorize first, then the original blend on fully opaque mask pixels
            // only. Last comes the background blend on all other pixels, where the mask's red byte
            // is the tile's weight, so 0 gives pure background.
            if (c > 0) {
                Colorize(MixChannel(c, s[2], red), MixChannel(c, s[1], green),
                         MixChannel(c, s[0], blue), red, green, blue, reciprocal);
            }
            const bool opaque = m == kOpaqueWhite;
            if (d > 0 && opaque) {
                red = Blend(red, s[2], originalWeight);
                green = Blend(green, s[1], originalWeight);
                blue = Blend(blue, s[0], originalWeight);
            }
            if (!opaque && transparency) {
                red = Blend(red, back[2], m[2]);
                green = Blend(green, back[1], m[2]);
                blue = Blend(blue, back[0], m[2]);
            }
            line[i] = cv::Vec3b(static_cast<uchar>(blue), static_cast<uchar>(green),
                                static_cast<uchar>(red));
        }
    }
}

// A 32-bit view of part of a bitmap: the part itself when it is 32-bit
// already, else a converted copy of just that part.
cv::Mat As32Bit(const cv::Mat& part) { return part.type() == CV_8UC4 ? part : To32Bit(part); }

// Row bands for the passes that run on every core.
constexpr int kBand = 32;

}  // namespace

void TintTile(cv::Mat& tile, int x, int y, const cv::Mat& sourceMask, const cv::Mat& blurredSource,
              const TintSettings& settings) {
    // TintRegion writes three-byte pixels, so the tile is converted first.
    if (tile.type() != CV_8UC3) {
        tile = To24Bit(tile);
    }
    if (tile.empty() || sourceMask.empty() || blurredSource.empty()) {
        return;
    }
    // Only the reference pixels under the tile, edge-clamped as the pass
    // reads them: the mosaic-sized bitmaps are neither copied nor converted.
    const int maxX = std::min(sourceMask.cols, blurredSource.cols) - 1;
    const int maxY = std::min(sourceMask.rows, blurredSource.rows) - 1;
    const int left = std::clamp(x, 0, maxX);
    const int top = std::clamp(y, 0, maxY);
    // under is the clamped area the tile reads. The offsets x - left and y - top make TintRegion's
    // clamping inside it pick the same pixels as clamping against the full bitmaps. Example: with
    // 100-wide bitmaps, x -5 and a 20-wide tile, under spans columns 0..14 and tile column 0 reads
    // column 0.
    const cv::Rect under(left, top, std::clamp(x + tile.cols - 1, 0, maxX) - left + 1,
                         std::clamp(y + tile.rows - 1, 0, maxY) - top + 1);
    TintRegion(tile, x - left, y - top, 0, tile.rows, As32Bit(sourceMask(under)),
               As32Bit(blurredSource(under)), settings);
}

void TintMosaic(cv::Mat& mosaic, const cv::Mat& sourceMask, const cv::Mat& blurredSource,
                const TintSettings& settings) {
    if (mosaic.empty() || sourceMask.empty() || blurredSource.empty()) {
        return;
    }
    CV_Assert(mosaic.type() == CV_8UC3 && sourceMask.type() == CV_8UC4 &&
              blurredSource.type() == CV_8UC4);
    // The bands are disjoint row ranges, so no two tasks write the same row. For example, 100 rows
    // give 4 bands, and the last covers rows 96..99.
    const int bands = (mosaic.rows + kBand - 1) / kBand;
    ParallelFor(bands, 0, [&](int band) {
        TintRegion(mosaic, 0, 0, band * kBand, std::min(mosaic.rows, (band + 1) * kBand),
                   sourceMask, blurredSource, settings);
    });
}

void AdjustLumSatHistogram(cv::Mat& bitmap, double saturationClip, double lightnessClip) {
    CV_Assert(bitmap.type() == CV_8UC3);
    if (bitmap.empty()) {
        return;
    }
    // Histograms of lightness and saturation on a 0..255 scale.
    std::array<long long, 256> lightness{};
    std::array<long long, 256> saturation{};
    for (int y = 0; y < bitmap.rows; ++y) {
        const auto* line = bitmap.ptr<cv::Vec3b>(y);
        for (int x = 0; x < bitmap.cols; ++x) {
            const Hsl hsl = ToHsl(line[x][2], line[x][1], line[x][0]);
            ++lightness[static_cast<size_t>(std::clamp(Round(hsl.l * 255.0), 0, 255))];
            ++saturation[static_cast<size_t>(std::clamp(Round(hsl.s * 255.0), 0, 255))];
        }
    }
    const double pixels = static_cast<double>(bitmap.total());
    // Walks the histogram from the bottom or the top and returns the first level where the counted
    // pixels exceed the share. With a million pixels and a 0.3 clip, that is the first level past
    // 3000 pixels. If the count never gets past the share, the far end is returned.
    const auto levelAt = [pixels](const std::array<long long, 256>& histogram, double share,
                                  bool fromTop) {
        long long seen = 0;
        for (int i = 0; i < 256; ++i) {
            const int level = fromTop ? 255 - i : i;
            seen += histogram[static_cast<size_t>(level)];
            if (seen > share * pixels) {
                return level;
            }
        }
        return fromTop ? 0 : 255;
    };
    const int low = levelAt(lightness, lightnessClip / 100.0, false);
    const int high = levelAt(lightness, lightnessClip / 100.0, true);
    const int saturationHigh = levelAt(saturation, saturationClip / 100.0, true);
    // There is nothing to stretch when lightness has no range and saturation never rises above 0.
    if (high <= low && saturationHigh <= 0) {
        return;
    }
    // Lightness maps low..high onto 0..255, and saturation is divided by its top level. With low
    // 20 and high 220, a lightness of 120/255 becomes 0.5. A saturation top of 200 scales
    // saturation by 1.275.
    const double lightnessScale = high > low ? 255.0 / (high - low) : 1.0;
    const double lightnessShift = high > low ? low : 0.0;
    const double saturationScale = saturationHigh > 0 ? 255.0 / saturationHigh : 1.0;
    const int bands = (bitmap.rows + kBand - 1) / kBand;
    ParallelFor(bands, 0, [&](int band) {
        for (int y = band * kBand; y < std::min(bitmap.rows, (band + 1) * kBand); ++y) {
            auto* line = bitmap.ptr<cv::Vec3b>(y);
            for (int x = 0; x < bitmap.cols; ++x) {
                Hsl hsl = ToHsl(line[x][2], line[x][1], line[x][0]);
                hsl.l =
                    std::clamp((hsl.l * 255.0 - lightnessShift) * lightnessScale / 255.0, 0.0, 1.0);
                hsl.s = std::clamp(hsl.s * saturationScale, 0.0, 1.0);
                int red = 0;
                int green = 0;
                int blue = 0;
                FromHsl(hsl, red, green, blue);
                line[x] = cv::Vec3b(static_cast<uchar>(blue), static_cast<uchar>(green),
                                    static_cast<uchar>(red));
            }
        }
    });
}

void FinishMosaic(cv::Mat& mosaic, cv::Mat& sourceMask, const cv::Mat& blurredSource,
                  const CellGrid& grid, const FinishSettings& settings, cv::Mat& initialMosaic,
                  StartTile& startTile) {
    if (settings.AutoCorrect) {
        AdjustLumSatHistogram(mosaic, 0.1, 0.3);
    }
    if (settings.ForceGray) {
        ToGray(mosaic);
    }
    // With no mask, one opaque white pixel stretched to mosaic size makes every pixel opaque. The
    // original blend then applies everywhere and the background blend nowhere. The caller's mask
    // is replaced by this mosaic-sized 32-bit version, which TintMosaic and MaskBlockLayer read.
    if (sourceMask.empty()) {
        sourceMask = cv::Mat(1, 1, CV_8UC4, cv::Scalar::all(255));
    } else if (sourceMask.type() != CV_8UC4) {
        sourceMask = To32Bit(sourceMask);
    }
    Resample(sourceMask, mosaic.cols, mosaic.rows, ResampleKind::Draft);
    // Transparency settings alone do not start the tint pass.
    if (settings.Tint.Colorize > 0 || settings.Tint.Original > 0) {
        TintMosaic(mosaic, sourceMask, blurredSource, settings.Tint);
    }
    startTile = ComputeStartTile(mosaic.cols, mosaic.rows, grid, settings.StartSizeBar);
    initialMosaic.release();  // the old copy need not live beside the new one
    initialMosaic = To24Bit(mosaic);
}

int MaskBlockLayer(cv::Mat& layer, int x, int y, int rebuildIndex, const CellGrid& grid,
                   const cv::Mat& sourceMask, std::uint32_t backColour) {
    CV_Assert(layer.type() == CV_8UC4);
    const int side = BlockSide(rebuildIndex);
    // The block covers side x side cells and is at least one pixel each way. It starts fully
    // transparent black, so any part outside the mask becomes background.
    const cv::Size blockSize(std::max(side * grid.CellWidth, 1),
                             std::max(side * grid.CellHeight, 1));
    cv::Mat block(blockSize, CV_8UC4, cv::Scalar::all(0));
    const cv::Rect wanted(x, y, blockSize.width, blockSize.height);
    // Only the part inside the mask is copied, shifted so the block's top-left corner matches (x,
    // y).
    const cv::Rect inside = wanted & cv::Rect(0, 0, sourceMask.cols, sourceMask.rows);
    if (inside.area() > 0) {
        // Only the block's part of the mosaic-sized mask is read.
        As32Bit(sourceMask(inside)).copyTo(block(inside - wanted.tl()));
    }
    if (block.size() != layer.size()) {
        Resample(block, layer.cols, layer.rows, ResampleKind::Draft);
    }
    const cv::Vec3b back = PixelOf(backColour);
    // Opaque pixels are counted and left as they are. Every other pixel gets the background
    // colour, with alpha taken from the mask's red byte, so the return value counts the untouched
    // pixels.
    int opaque = 0;
    for (int row = 0; row < layer.rows; ++row) {
        const auto* maskLine = block.ptr<cv::Vec4b>(row);
        auto* line = layer.ptr<cv::Vec4b>(row);
        for (int column = 0; column < layer.cols; ++column) {
            if (maskLine[column] == kOpaqueWhite) {
                ++opaque;
            } else {
                line[column] = cv::Vec4b(back[0], back[1], back[2], maskLine[column][2]);
            }
        }
    }
    return opaque;
}

}  // namespace tesselux
