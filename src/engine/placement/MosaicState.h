#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tesselux {

// One placed tile of the mosaic (these fields, in this order).
struct TPlaced {
    std::string Tile;         // full path of the picture shown; empty while the cell waits
    int X = 0;                // cell column, from 0
    int Y = 0;                // cell row, from 0
    std::uint8_t Random = 0;  // free for the animations
    int Angle = 0;            // free for the animations
    int Index = 0;            // cell index k (or the position in a random fill order)
    bool Alpha = false;       // the cell is transparent
    int New = 0;              // 0 when placed; the replacement round later
};

// Entries 1..cells in picture order; entry 0 is unused.
using PlacedTileList = std::vector<TPlaced>;

}  // namespace tesselux
