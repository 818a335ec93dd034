#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include <opencv2/core.hpp>

#include "engine/library/LibraryRecords.h"
#include "engine/placement/CellGrid.h"
#include "engine/placement/EngineReporter.h"
#include "engine/placement/MosaicPlan.h"
#include "engine/placement/MosaicState.h"

namespace tesselux {

class RandomGenerator;

// The render modes: library tiles, random cells of the source, or the
// source itself cell by cell.
enum class RenderMode { Mosaic, Scramble, NoMosaic };

// Whether the crop of a width x height picture to `shapeRatio` still holds
// a tileWidth x tileHeight tile (so a reduced JPEG decode is enough).
bool CropCovers(int width, int height, float shapeRatio, int tileWidth, int tileHeight);

// A library picture as a tile: read at the largest JPEG reduction that still
// covers the tile, cropped to the tile shape, scaled (linear) to the cell.
// Empty when the file is missing or unreadable.
cv::Mat PrepareTile(const std::string& path, const CellGrid& grid);

// Prepared tiles kept across builds: a file is read again only when its
// size or time stamp changed (a booth photo replaced it) or the tile size
// changed. Safe to use from several threads.
class TileCache {
public:
    cv::Mat Get(const std::string& path, const CellGrid& grid);
    void Clear();

private:
    struct Entry {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        int width = 0;
        int height = 0;
        float ratio = 0.0f;
        cv::Mat tile;
    };
    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

// What rendering needs besides the plan.
struct RenderInputs {
    const LibraryRecords& library;
    const cv::Mat& stretchedSource;  // 24-bit, mosaic size
    RenderMode mode = RenderMode::Mosaic;
    std::uint32_t backColour = 0;  // 0x00BBGGRR
    TileCache* tiles = nullptr;    // none: tiles live for this build only
    int threads = 0;
    RandomGenerator& random;
    EngineReporter& reporter;
};

// Renders the plan's list position by position into a new 24-bit mosaic
// and fills PlacedTiles 1..cells. A tile whose file is missing keeps the
// previous position's tile (black at the first). Invisible cells show the
// background colour.
cv::Mat RenderMosaic(const MosaicPlan& plan, const RenderInputs& inputs,
                     PlacedTileList& placedTiles);

}  // namespace tesselux
