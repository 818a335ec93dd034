#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "common/Clock.h"
#include "dynamics/live/PhotoPreparation.h"
#include "engine/placement/CellGrid.h"
#include "engine/placement/FillOrders.h"
#include "engine/placement/MosaicState.h"

namespace tesselux {

class BackgroundWork;

// Everything the pixels of one block rebuild depend on. Self-contained, so
// a worker can make them while the show runs.
struct RebuildBlockJob {
    // The block's tiles, column by column (s x s); an empty path leaves its
    // part of the block in the background colour.
    std::vector<std::string> Tiles;
    int Side = 1;
    CellGrid Grid;
    // Start size, shape, frame and colour corrections (applied only with a
    // frame, as the cell fill does).
    PhotoSettings Photo;
    std::uint32_t BackColour = 0;  // 0x00BBGGRR
    // "Apply transparency at start": the layer takes the mask's transparency.
    bool MaskAtStart = false;
    cv::Mat BlockMask;      // the mask under the block (mosaic pixels), a copy
    cv::Point BlockInMask;  // the block's top-left corner within BlockMask

    bool SameAs(const RebuildBlockJob& other) const;
};

// A rebuild placement's pixels.
struct RebuildPixels {
    cv::Mat Layer;                    // 32-bit, what fades in and flies
    bool Opaque = true;               // no transparency was cut into the layer
    cv::Mat BlockPhoto;               // 24-bit, the block's size in the mosaic, for the landing
    int OpaquePixels = -1;            // what the mask left opaque; -1 without one
    std::vector<cv::Size> TileSizes;  // the tiles' sizes as read (for the log)
};

// Draws the block's tiles together at start size (at most the layer's
// largest size; each cropped to the tile shape and scaled bicubic to 1/s of
// it), frames the result when a frame is chosen and, with transparency at
// start, cuts the mask's transparency into the layer. Safe on any thread.
RebuildPixels PrepareRebuildBlock(const RebuildBlockJob& job);

// For each cell k (1-based) the PlacedTiles entry whose Index is k, the last
// one when several are; 0 where none is.
std::vector<int> EntriesByCell(const PlacedTileList& placedTiles, int cells);

// Whether any pixel of `area` (mosaic pixels) of the mask at mosaic size is
// opaque white, i.e. the block shows some of the source.
bool ShowsSource(const cv::Mat& sourceMask, const cv::Rect& area);

// The next block of the rebuild order from `position`, skipping at most one
// whole pass of blocks that `skip` rejects.
struct BlockChoice {
    int entry = -1;       // the RebuildOrder entry taken; -1 when every block was skipped
    int next = 0;         // RebuildPosition after it
    int passesEnded = 0;  // how often the order wrapped on the way
};
template <typename Skip>
BlockChoice ChooseBlock(const FillOrders& orders, int position, Skip skip) {
    BlockChoice choice;
    const int count = orders.RebuildLastIndex + 1;
    choice.next = position;
    for (int tried = 0; tried < count; ++tried) {
        if (choice.next < 0 || choice.next > orders.RebuildLastIndex) {
            choice.next = 0;
        }
        const int entry = choice.next++;
        if (choice.next > orders.RebuildLastIndex) {
            choice.next = 0;
            ++choice.passesEnded;
        }
        if (!skip(orders.RebuildOrder[static_cast<size_t>(entry)])) {
            choice.entry = entry;
            return choice;
        }
    }
    return choice;
}

// Where a pass's snapshot goes: the pictures folder, "Tesselux_", the local
// hour and minute, ".jpg". Two passes in one minute share the name.
std::string SnapshotPath(const std::string& picturesFolder, TimeStampMs now);

// A block rebuild made ahead of its placement on a worker; the interface
// thread takes it when the placement's job is the one prepared, and makes
// it on the spot otherwise.
class RebuildAhead {
public:
    explicit RebuildAhead(BackgroundWork& work) : work_(work) {}
    void Request(const RebuildBlockJob& job);
    RebuildPixels Take(const RebuildBlockJob& job);
    int Hits() const { return hits_; }
    int Misses() const { return misses_; }

private:
    struct Slot;
    BackgroundWork& work_;
    std::shared_ptr<Slot> slot_;
    int hits_ = 0;
    int misses_ = 0;
};

}  // namespace tesselux
