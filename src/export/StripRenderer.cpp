/*
 * Draws the export one strip at a time, where a strip is one row of cells at tileWidth pixels per
 * cell. RenderStrip renders the columns in parallel. For each cell, RenderCell takes the picture
 * that PreparedPicture scaled to Span cells, cuts out the cell's part, and applies corrections and
 * gray. When the picture is unreadable, it falls back to the screen copy or the background colour.
 * Tinted cells then take the colour pass, using the mask and blurred source resampled to the strip
 * by ScaledBand. The prepared pictures sit in a byte-limited, least-recently-used cache shared
 * between threads under a mutex.
 */
#include "export/StripRenderer.h"

#include <algorithm>
#include <vector>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "common/Rounding.h"
#include "engine/library/JpegFile.h"
#include "engine/render/BoothCorrections.h"
#include "engine/render/Colour.h"
#include "engine/render/Finishing.h"
#include "engine/render/PictureOps.h"
#include "engine/render/TileRender.h"

namespace tesselux {
namespace {

// A picture file (JPEG at the largest reduction that still covers the
// wanted size, or any other format whole), upright, 24-bit.
cv::Mat ReadCovering(const std::string& path, float ratio, int width, int height) {
    // The JPEG path is tried first, with a callback that picks the decode size; when it gives
    // nothing, the whole file is read and decoded upright.
    JpegPicture jpeg =
        ReadJpeg(path, [&](int w, int h) { return CropCovers(w, h, ratio, width, height); });
    if (!jpeg.bitmap.empty()) {
        return To24Bit(jpeg.bitmap);
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, bytes) || bytes.empty()) {
        return {};
    }
    const cv::Mat picture = DecodeUpright(bytes);
    return picture.empty() ? cv::Mat() : To24Bit(picture);
}

}  // namespace

// Keeps the cell's aspect: 40x30 cells at tile width 256 give round(256 * 30 / 40) = 192. The
// result is at least 1.
int ExportTileHeight(const CellGrid& grid, int tileWidth) {
    return std::max(1, Round(static_cast<double>(tileWidth) * grid.CellHeight / grid.CellWidth));
}

StripRenderer::StripRenderer(const LoadedMosaic& kept, int tileWidth, cv::Mat screen)
    : kept_(kept),
      tileWidth_(tileWidth),
      tileHeight_(ExportTileHeight(kept.Mosaic.Grid, tileWidth)),
      screen_(std::move(screen)) {}

cv::Size StripRenderer::Size() const {
    const CellGrid& grid = kept_.Mosaic.Grid;
    // 100 columns of 256-pixel tiles give a width of 25600.
    return {grid.Columns * tileWidth_, grid.Rows * tileHeight_};
}

cv::Mat StripRenderer::ScaledBand(const cv::Mat& bitmap, int row) const {
    const CellGrid& grid = kept_.Mosaic.Grid;
    const double sx = static_cast<double>(tileWidth_) / grid.CellWidth;
    const double sy = static_cast<double>(tileHeight_) / grid.CellHeight;
    // Export pixel (x, y + top) samples the mosaic at its centre's place, the
    // same mapping for every strip.
    const double top = static_cast<double>(row) * tileHeight_;
    // Maps each export pixel centre back into the mosaic: x_mosaic = (x + 0.5) / sx - 0.5, with y
    // offset by the strip's top, so neighbouring strips join without a seam. With sx = 256 / 40 =
    // 6.4, export x = 0 samples -0.42, which BORDER_REPLICATE fills from the edge.
    // WARP_INVERSE_MAP is needed because the matrix maps output to input.
    const cv::Matx23d toMosaic(1.0 / sx, 0.0, 0.5 / sx - 0.5, 0.0, 1.0 / sy,
                               (top + 0.5) / sy - 0.5);
    cv::Mat band;
    cv::warpAffine(bitmap, band, toMosaic, cv::Size(Size().width, tileHeight_),
                   cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
    return band;
}

cv::Mat StripRenderer::PreparedPicture(const std::string& file, int span) const {
    // The span is part of the key, because one file is prepared at a different size for each block
    // size.
    const std::string key = std::to_string(span) + ":" + file;
    {
        const std::lock_guard lock(cacheMutex_);
        const auto found = cache_.find(key);
        if (found != cache_.end()) {
            // Marks the entry most recently used; splice keeps the iterator stored in the cache
            // valid.
            uses_.splice(uses_.begin(), uses_, found->second.use);
            return found->second.picture;
        }
    }
    // The lock is released while decoding, so several threads can load pictures at once. Two
    // threads may prepare the same file; the count check below keeps only the first.
    const CellGrid& grid = kept_.Mosaic.Grid;
    const int width = tileWidth_ * span;
    const int height = tileHeight_ * span;
    cv::Mat picture = ReadCovering(file, grid.ShapeRatio, width, height);
    // Failures are not cached, so every later request reads the file again.
    if (picture.empty()) {
        return {};
    }
    CropToRatio(picture, grid.ShapeRatio);
    Resample(picture, width, height, ResampleKind::Linear);
    const std::size_t bytes = picture.total() * picture.elemSize();
    const std::lock_guard lock(cacheMutex_);
    // Pictures larger than a quarter of the budget are returned but not cached. Otherwise the
    // least recently used entries, taken from the back of uses_, are evicted until the new one
    // fits.
    if (cache_.count(key) == 0 && bytes <= kExportCacheBytes / 4) {
        while (cachedBytes_ + bytes > kExportCacheBytes && !uses_.empty()) {
            const auto oldest = cache_.find(uses_.back());
            cachedBytes_ -= oldest->second.picture.total() * oldest->second.picture.elemSize();
            cache_.erase(oldest);
            uses_.pop_back();
        }
        uses_.push_front(key);
        cache_[key] = Cached{picture, uses_.begin()};
        cachedBytes_ += bytes;
    }
    return picture;
}

// fromFile is set only when the cell came from its own picture; RenderStrip tints only those
// cells.
cv::Mat StripRenderer::RenderCell(const KeptCell& cell, int column, int row, bool& fromFile) const {
    const CellGrid& grid = kept_.Mosaic.Grid;
    const cv::Vec3b back = PixelOf(kept_.Mosaic.BackColour);
    cv::Mat tile;
    fromFile = false;
    if (cell.Origin != CellOrigin::Empty) {
        tile = PreparedPicture(cell.File, cell.Span);
        if (!tile.empty()) {
            // Cuts this cell's part out of the block: with span 2, part (1,0) and 256x192 tiles,
            // Rect(256, 0, 256, 192) of a 512x384 picture. The clone keeps corrections and gray
            // from altering the cached picture.
            tile = tile(cv::Rect(cell.PartColumn * tileWidth_, cell.PartRow * tileHeight_,
                                 tileWidth_, tileHeight_))
                       .clone();
            if (cell.Corrected) {
                ApplyBoothCorrections(tile, kept_.Mosaic.Corrections);
            }
            if (cell.Gray) {
                ToGray(tile);
            }
            fromFile = true;
            return tile;
        }
        if (warn) {
            warn("cell " + std::to_string(column + 1) + "," + std::to_string(row + 1) + ": " +
                 cell.File + " is missing or unreadable; drawn from the screen copy");
        }
        if (!screen_.empty()) {
            // The cell's rectangle in screen pixels is clipped to the screen, so an edge cell
            // outside it gives an empty tile and falls to the background.
            tile = screen_(cv::Rect(column * grid.CellWidth, row * grid.CellHeight, grid.CellWidth,
                                    grid.CellHeight) &
                           cv::Rect(0, 0, screen_.cols, screen_.rows))
                       .clone();
            if (!tile.empty()) {
                Resample(tile, tileWidth_, tileHeight_, ResampleKind::Linear);
                return To24Bit(tile);
            }
        }
    }
    // Used for empty cells, and for cells with neither a readable picture nor a usable screen
    // copy.
    return cv::Mat(tileHeight_, tileWidth_, CV_8UC3, cv::Scalar(back[0], back[1], back[2]));
}

cv::Mat StripRenderer::RenderStrip(int row) const {
    const CellGrid& grid = kept_.Mosaic.Grid;
    cv::Mat strip(tileHeight_, Size().width, CV_8UC3);
    // Checked across the whole mosaic, so the bands are prepared for every strip whenever any cell
    // is tinted.
    const bool anyTint = std::any_of(kept_.Mosaic.Cells.begin(), kept_.Mosaic.Cells.end(),
                                     [](const KeptCell& cell) { return cell.Tinted; });
    cv::Mat mask;
    cv::Mat blurred;
    if (anyTint && !kept_.BlurredSource.empty()) {
        blurred = ScaledBand(kept_.BlurredSource, row);
        // Without a mask, the whole band counts as opaque white.
        mask = kept_.Mask.empty() ? cv::Mat(blurred.size(), CV_8UC4, cv::Scalar::all(255))
                                  : ScaledBand(kept_.Mask, row);
    }
    // Each column writes only its own rectangle of the strip, so the strip needs no lock; the
    // cache and the warnings lock themselves.
    cv::parallel_for_(cv::Range(0, grid.Columns), [&](const cv::Range& columns) {
        for (int column = columns.start; column < columns.end; ++column) {
            const KeptCell& cell = kept_.Mosaic.Cell(column, row);
            bool fromFile = false;
            cv::Mat tile = RenderCell(cell, column, row, fromFile);
            if (fromFile && cell.Tinted && !blurred.empty()) {
                // The tile's x offset into the bands is its column times the tile width; y is 0
                // because each band covers exactly this strip.
                TintTile(tile, column * tileWidth_, 0, mask, blurred, cell.Tint);
            }
            tile.copyTo(strip(cv::Rect(column * tileWidth_, 0, tileWidth_, tileHeight_)));
        }
    });
    return strip;
}

}  // namespace tesselux
