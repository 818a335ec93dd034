#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "engine/render/Finishing.h"

namespace tesselux {

// One placement as it landed in the mosaic: a picture over a block of
// Side x Side cells from (Column, Row), or a block of tiles, one per cell.
struct LandedPlacement {
    int Column = 0;
    int Row = 0;
    int Side = 1;
    // One file for a photo spread over the block; else one per cell, column
    // by column (an empty name leaves its cell in the background colour).
    std::vector<std::string> Files;
    bool Tinted = false;
    TintSettings Tint;
    bool Corrected = false;
    bool Gray = false;
    // The whole mosaic after the landing (read only; the keeper copies it).
    cv::Mat Mosaic;
};

// What the live cycle tells about the pictures it paints into the mosaic.
class PlacementObserver {
public:
    virtual ~PlacementObserver() = default;
    virtual void Landed(const LandedPlacement& placement) = 0;
    // Clear mode: the audience's picture became the background colour.
    virtual void Cleared() = 0;
};

}  // namespace tesselux
