#pragma once

#include <cstdint>

#include <opencv2/core.hpp>

#include "engine/placement/CellGrid.h"

namespace tesselux {

// The colour controls of the mosaic.
struct TintSettings {
    int Colorize = 15;             // ColBar2, 0..80: tiles take c % of the source's colour
    int Original = 15;             // BlendBar2, 0..80: the source shows through
    int Transparency = 0;          // TransparentBox: 0 none, 1 at start, 2 at end
    std::uint32_t BackColour = 0;  // 0x00BBGGRR
};

// The colour pass for a 24-bit tile whose top-left corner sits at (x, y) of
// the mosaic. `sourceMask` (32-bit) and `blurredSource` (32-bit) are at
// mosaic size; a reference position beyond the mosaic is clamped to its
// edge. Per pixel: Colorize (hue and saturation of the c % mix, the tile's
// own lightness), Original (blend toward the source where the mask is
// opaque white), transparency (blend toward the background by the mask).
void TintTile(cv::Mat& tile, int x, int y, const cv::Mat& sourceMask, const cv::Mat& blurredSource,
              const TintSettings& settings);

// The colour pass over the whole mosaic, on every core.
void TintMosaic(cv::Mat& mosaic, const cv::Mat& sourceMask, const cv::Mat& blurredSource,
                const TintSettings& settings);

// The automatic correction: a level stretch of lightness and saturation.
// `saturationClip` and `lightnessClip` are the percentages of pixels left
// beyond the stretched range (0.1 and 0.3 in the program).
void AdjustLumSatHistogram(cv::Mat& bitmap, double saturationClip, double lightnessClip);

struct FinishSettings {
    bool AutoCorrect = false;  // CorrectBox2, or CorrectBox while a booth photo shows
    bool ForceGray = false;    // CBForceGray
    TintSettings Tint;
    int StartSizeBar = 100;
};

// The finishing steps after rendering: automatic correction, gray, the mask
// brought to mosaic size (kept so), the colour pass when Colorize or
// Original is above 0, the start tile size and the copy InitialMosaic.
void FinishMosaic(cv::Mat& mosaic, cv::Mat& sourceMask, const cv::Mat& blurredSource,
                  const CellGrid& grid, const FinishSettings& settings, cv::Mat& initialMosaic,
                  StartTile& startTile);

// Prepares the 32-bit layer bitmap of a block being rebuilt at (x, y) of the
// mosaic: blocks of s x s cells, s = rebuildIndex + 1. Where the mask is not
// opaque white the layer takes the background colour with the mask's red as
// alpha. Answers the number of opaque white mask pixels. Mask parts beyond
// the mosaic count as transparent.
int MaskBlockLayer(cv::Mat& layer, int x, int y, int rebuildIndex, const CellGrid& grid,
                   const cv::Mat& sourceMask, std::uint32_t backColour);

}  // namespace tesselux
