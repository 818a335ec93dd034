#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>

#include <opencv2/core.hpp>

#include "export/KeptMosaic.h"

namespace tesselux {

// Draws a kept mosaic again at `tileWidth` pixels per cell, one row of cells
// (a strip) at a time, so memory stays bounded whatever the size: every cell
// from its original file (cropped and scaled as on screen, with its
// corrections, gray and colour pass), the mask and blurred source brought to
// the export's size for the strip alone, in the mosaic's own coordinates, so
// strips join without seams.
class StripRenderer {
public:
    // `screen` (24-bit, mosaic size; may be empty) is what the audience saw:
    // a cell whose file is missing is drawn from it, with a warning.
    StripRenderer(const LoadedMosaic& kept, int tileWidth, cv::Mat screen = {});

    int TileWidth() const { return tileWidth_; }
    int TileHeight() const { return tileHeight_; }
    cv::Size Size() const;
    int Strips() const { return kept_.Mosaic.Grid.Rows; }

    // The strip of cell row `row`: Size().width x TileHeight(), 24-bit.
    // Safe to call from several threads for different rows.
    cv::Mat RenderStrip(int row) const;

    // Told of each cell drawn from the screen copy (or left to the
    // background) because its file could not be read; may be called from
    // several threads at once.
    std::function<void(const std::string& warning)> warn;

private:
    // `fromFile`: drawn from its own file (else from the screen copy, which
    // took its colour pass already, or the background).
    cv::Mat RenderCell(const KeptCell& cell, int column, int row, bool& fromFile) const;
    // The strip's part of a mosaic-size bitmap at the export's scale.
    cv::Mat ScaledBand(const cv::Mat& bitmap, int row) const;

    // A picture at the export's tile size, cropped and scaled, kept while
    // the cache's budget allows: most pictures fill several cells.
    cv::Mat PreparedPicture(const std::string& file, int span) const;

    const LoadedMosaic& kept_;
    int tileWidth_ = 0;
    int tileHeight_ = 0;
    cv::Mat screen_;
    struct Cached {
        cv::Mat picture;
        std::list<std::string>::iterator use;
    };
    mutable std::mutex cacheMutex_;
    mutable std::map<std::string, Cached> cache_;
    mutable std::list<std::string> uses_;  // most recent first
    mutable std::size_t cachedBytes_ = 0;
};

// What the prepared pictures of one export may hold in memory.
inline constexpr std::size_t kExportCacheBytes = 192u * 1024 * 1024;

// The export cell height for a cell width: the cell's proportions kept.
int ExportTileHeight(const CellGrid& grid, int tileWidth);

}  // namespace tesselux
