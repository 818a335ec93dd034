#pragma once

#include <functional>
#include <optional>
#include <string>

#include <opencv2/core.hpp>

#include "dynamics/moderation/TileLabels.h"
#include "engine/placement/MosaicState.h"

namespace tesselux {

class Timers;
struct CellGrid;

// "Where is my photo?": a placed photo found by its tile's label ("C-12") or
// by its file name (a whole name first, then a part of one, in any letter
// case). The latest placement of that photo counts.
struct FoundPhoto {
    CellPosition cell;
    std::string label;
    std::string file;  // the tile's file name; empty for a label whose cell waits
};
std::optional<FoundPhoto> FindPlacedPhoto(const std::string& query, const PlacedTileList& tiles,
                                          const CellGrid& grid);

// Outlines a cell on the audience's picture for a while, timed on the
// "HighlightTimer" of the Timers port; a new highlight replaces the one
// shown and starts its time afresh.
class CellHighlight {
public:
    // `show` is told the area to outline (mosaic pixels); an empty one takes
    // the outline away.
    CellHighlight(Timers& timers, std::function<void(const cv::Rect&)> show);

    void Show(const cv::Rect& area);
    void Clear();
    const cv::Rect& Current() const { return current_; }

    static constexpr int kHighlightMs = 8000;

private:
    Timers& timers_;
    std::function<void(const cv::Rect&)> show_;
    cv::Rect current_;
};

}  // namespace tesselux
