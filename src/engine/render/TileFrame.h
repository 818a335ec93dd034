#pragma once

#include <string>

#include <opencv2/core.hpp>

#include "engine/placement/CellGrid.h"

namespace tesselux {

// Border thickness of each frame kind of MaskBox: no mask, Fragile, Normal,
// Robust, Simple, Simple white, Normal white, Firm white; the custom frame
// (index 8) takes it from its picture.
int FrameThickness(int maskIndex);

// The built-in gray frame picture of a thickness (8, 16, 20 or 24; 0 gives
// the 24 x 24 one): 3f x 3f, white centre third, a soft shaded border.
// Empty for other thicknesses (the white kinds have no picture).
cv::Mat BuiltInFramePicture(int thickness);

struct FrameResult {
    enum class Problem { None, Unreadable, NoBlackInterior };
    Problem kind = Problem::None;
    std::string problem;  // a custom frame that could not be used, in words
    std::string reason;   // why an unreadable one could not be read
};

// Rebuilds FramedPhoto (24-bit, start tile size) and FrameBorder: the frame
// picture nine-sliced onto a white bitmap, corners unscaled and edges
// stretched, the centre left white. FrameBorder is 0 and nothing is drawn
// while the start tile is empty. A custom frame is read from
// `customFramePath`: its thickness is the first column of its black
// interior plus one. A custom frame that cannot be read, or has no black
// interior, leaves FrameBorder at 0 and FramedPhoto as it was.
FrameResult BuildTileFrame(int maskIndex, const StartTile& startTile,
                           const std::string& customFramePath, cv::Mat& framedPhoto,
                           int& frameBorder);

}  // namespace tesselux
