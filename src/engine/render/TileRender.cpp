/*
 * Turns library pictures into cell-sized tiles and draws a mosaic plan into one bitmap. CropCovers
 * tells the JPEG reader whether a reduced decode still fills a cell, and PrepareTile then crops
 * and scales that decode. TileCache keeps prepared tiles by path and checks each against the
 * file's size and time and the grid's cell shape. RenderMosaic first prepares every distinct
 * picture of the plan on several threads, then walks the plan's 1-based list in order, copying
 * each tile into its cell and filling one TPlaced entry per position.
 */
#include "engine/render/TileRender.h"

#include <set>
#include <system_error>

#include "common/Random.h"
#include "common/Rounding.h"
#include "engine/library/JpegFile.h"
#include "engine/render/Colour.h"
#include "engine/render/ParallelFor.h"
#include "engine/render/PictureOps.h"

namespace fs = std::filesystem;

namespace tesselux {

// The crop is centred: a picture wider than the shape keeps its height and narrows, a taller one
// keeps its width and shortens. Example: a 500 x 375 decode with shape 1.0 crops to 375 x 375,
// which covers a 100 x 100 tile.
bool CropCovers(int width, int height, float shapeRatio, int tileWidth, int tileHeight) {
    const double aspect = static_cast<double>(width) / height;
    const double shape = shapeRatio;
    int croppedWidth = width;
    int croppedHeight = height;
    if (aspect > shape) {
        croppedWidth = Round(shape * height);
    } else if (aspect < shape) {
        croppedHeight = Round(width / shape);
    }
    return croppedWidth >= tileWidth && croppedHeight >= tileHeight;
}

// The lambda binds this grid's shape and cell size, so the reader's decode-size test is made
// against this grid.
cv::Mat PrepareTile(const std::string& path, const CellGrid& grid) {
    JpegPicture picture = ReadJpeg(path, [&grid](int width, int height) {
        return CropCovers(width, height, grid.ShapeRatio, grid.CellWidth, grid.CellHeight);
    });
    if (picture.bitmap.empty()) {
        return {};
    }
    // The crop comes before the resample so that scaling to the cell does not stretch the picture.
    CropToRatio(picture.bitmap, grid.ShapeRatio);
    Resample(picture.bitmap, grid.CellWidth, grid.CellHeight, ResampleKind::Linear);
    return picture.bitmap;
}

// The file is checked before the lock is taken: a file that cannot be checked gives an empty tile
// and leaves the cache untouched.
cv::Mat TileCache::Get(const std::string& path, const CellGrid& grid) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error) {
        return {};
    }
    const auto time = fs::last_write_time(path, error);
    if (error) {
        return {};
    }
    {
        const std::lock_guard lock(mutex_);
        const auto it = entries_.find(path);
        if (it != entries_.end() && it->second.size == size && it->second.time == time &&
            it->second.width == grid.CellWidth && it->second.height == grid.CellHeight &&
            it->second.ratio == grid.ShapeRatio) {
            return it->second.tile;
        }
    }
    Entry entry{
        size, time, grid.CellWidth, grid.CellHeight, grid.ShapeRatio, PrepareTile(path, grid)};
    // Copying a cv::Mat shares its pixels, so this header stays valid after the entry is moved
    // into the map.
    const cv::Mat tile = entry.tile;
    // Empty tiles are not stored, so a missing or unreadable file is tried again on the next call.
    if (!tile.empty()) {
        const std::lock_guard lock(mutex_);
        entries_[path] = std::move(entry);
    }
    return tile;
}

void TileCache::Clear() {
    const std::lock_guard lock(mutex_);
    entries_.clear();
}

cv::Mat RenderMosaic(const MosaicPlan& plan, const RenderInputs& inputs,
                     PlacedTileList& placedTiles) {
    const CellGrid& grid = plan.Grid;
    const int cells = grid.CellCount();
    const cv::Vec3b back = PixelOf(inputs.backColour);
    cv::Mat mosaic(grid.MosaicHeight, grid.MosaicWidth, CV_8UC3,
                   cv::Scalar(back[0], back[1], back[2]));
    // Entry 0 is unused so that entries match the plan's 1-based list positions.
    placedTiles.assign(static_cast<size_t>(cells) + 1, TPlaced{});

    // Each picture's file is read once, on every core, before the list is
    // drawn in its order.
    TileCache buildOnly;
    // With no cache given, the local one lives only for this call and its tiles are freed on
    // return.
    TileCache& tiles = inputs.tiles ? *inputs.tiles : buildOnly;
    std::map<int, cv::Mat> prepared;
    if (inputs.mode == RenderMode::Mosaic) {
        // The set skips list entry 0 and drops repeated pictures, so each file is prepared once.
        const std::set<int> distinct(plan.RenderPicture.begin() + 1, plan.RenderPicture.end());
        std::vector<int> pictures;
        for (const int picture : distinct) {
            if (picture > 0 && picture <= inputs.library.LibraryCount) {
                pictures.push_back(picture);
                // The keys are inserted before the threads start, so the map's tree never changes
                // while they run and at() only reads it.
                prepared[picture];
            }
        }
        ParallelFor(static_cast<int>(pictures.size()), inputs.threads, [&](int item) {
            const int picture = pictures[static_cast<size_t>(item)];
            // Distinct keys of a map filled beforehand: no two threads touch
            // the same entry.
            prepared.at(picture) =
                tiles.Get(inputs.library.LibraryFiles[static_cast<size_t>(picture)], grid);
        });
    }

    // A black tile stands in when the first position's picture could not be prepared.
    cv::Mat tile(grid.CellHeight, grid.CellWidth, CV_8UC3, cv::Scalar::all(0));
    int previous = -1;
    for (int m = 1; m <= cells; ++m) {
        const int cell = plan.RenderCell[static_cast<size_t>(m)];
        const int picture = plan.RenderPicture[static_cast<size_t>(m)];
        const int column = grid.ColumnOf(cell);
        const int row = grid.RowOf(cell);
        // A tile is looked up only when the picture changes; an absent or empty tile leaves the
        // previous one in place.
        if (inputs.mode == RenderMode::Mosaic && picture != previous && picture > 0) {
            const auto it = prepared.find(picture);
            if (it != prepared.end() && !it->second.empty()) {
                tile = it->second;
            }
        }
        previous = picture;
        // Each position draws a column and then a row from the generator, so the draws used depend
        // on the number of cells.
        if (inputs.mode == RenderMode::Scramble) {
            const int randomColumn = inputs.random.Random(grid.Columns);
            const int randomRow = inputs.random.Random(grid.Rows);
            tile = inputs.stretchedSource(cv::Rect(randomColumn * grid.CellWidth,
                                                   randomRow * grid.CellHeight, grid.CellWidth,
                                                   grid.CellHeight));
        } else if (inputs.mode == RenderMode::NoMosaic) {
            tile = inputs.stretchedSource(cv::Rect(column * grid.CellWidth, row * grid.CellHeight,
                                                   grid.CellWidth, grid.CellHeight));
        }
        const cv::Rect target(column * grid.CellWidth, row * grid.CellHeight, grid.CellWidth,
                              grid.CellHeight);
        // Visibility is indexed by cell number, not by list position.
        const bool visible = plan.CellVisible[static_cast<size_t>(cell)] == 1;
        if (visible) {
            tile.copyTo(mosaic(target));
        }
        TPlaced& entry = placedTiles[static_cast<size_t>(m)];
        entry.X = column;
        entry.Y = row;
        entry.Index = cell;
        entry.Tile = picture > 0 && picture <= inputs.library.LibraryCount
                         ? inputs.library.LibraryFiles[static_cast<size_t>(picture)]
                         : std::string();
        entry.Alpha = !visible;
        entry.New = 0;
        // Progress is reported every tenth position only, so 95 cells report at 10 through 90 and
        // not at 95.
        if (m % 10 == 0) {
            inputs.reporter.Progress(m, cells);
            inputs.reporter.KeepAlive();
        }
    }
    return mosaic;
}

}  // namespace tesselux
