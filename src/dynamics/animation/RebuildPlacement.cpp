#include "dynamics/animation/RebuildPlacement.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include <opencv2/imgproc.hpp>

#include "common/BackgroundWork.h"
#include "common/Rounding.h"
#include "config/texts/DateFormat.h"
#include "engine/library/JpegFile.h"
#include "engine/render/BoothCorrections.h"
#include "engine/render/Colour.h"
#include "engine/render/Finishing.h"
#include "engine/render/PictureOps.h"
#include "engine/render/TileRender.h"

namespace tesselux {

namespace {

// Bicubic resampling on the library's fast kernel; a much larger picture is
// first averaged down to twice the size, which the cubic kernel would have
// smoothed away anyway.
cv::Mat Bicubic(const cv::Mat& picture, int width, int height) {
    cv::Mat source = picture;
    if (source.cols > 2 * width || source.rows > 2 * height) {
        cv::resize(picture, source,
                   cv::Size(std::min(picture.cols, 2 * width), std::min(picture.rows, 2 * height)),
                   0, 0, cv::INTER_AREA);
    }
    cv::Mat scaled;
    cv::resize(source, scaled, cv::Size(width, height), 0, 0, cv::INTER_CUBIC);
    return scaled;
}

bool SameBitmap(const cv::Mat& a, const cv::Mat& b) {
    if (a.size() != b.size() || a.type() != b.type()) {
        return false;
    }
    return a.empty() || cv::norm(a, b, cv::NORM_INF) == 0;
}

}  // namespace

bool RebuildBlockJob::SameAs(const RebuildBlockJob& other) const {
    return Tiles == other.Tiles && Side == other.Side && Photo.SameAs(other.Photo) &&
           BackColour == other.BackColour && MaskAtStart == other.MaskAtStart &&
           BlockInMask == other.BlockInMask && SameBitmap(BlockMask, other.BlockMask);
}

RebuildPixels PrepareRebuildBlock(const RebuildBlockJob& job) {
    RebuildPixels pixels;
    const int side = std::max(1, job.Side);
    const int startWidth = std::max(1, job.Photo.Start.Width);
    const int startHeight = std::max(1, job.Photo.Start.Height);
    // The layer never carries more than kLargestLayerSide pixels on its long
    // side: the block is drawn at that size at most, not at a start size of
    // several thousand pixels.
    const double fit =
        std::min(1.0, static_cast<double>(kLargestLayerSide) / std::max(startWidth, startHeight));
    const int width = std::max(1, Round(startWidth * fit));
    const int height = std::max(1, Round(startHeight * fit));
    const cv::Vec3b back = PixelOf(job.BackColour);
    cv::Mat block(height, width, CV_8UC3, cv::Scalar(back[0], back[1], back[2]));
    // Each tile fills the span from its own left edge to the next tile's, so
    // the parts meet exactly: parts of one rounded size left a background
    // line wherever the rounded edges drifted apart (a 6 x 6 block at
    // 998 pixels: 166 + 166 against an edge at 333).
    const auto edge = [side](int length, int index) {
        return Round(static_cast<double>(index) * length / side);
    };
    const float shape = job.Photo.ShapeRatio;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const size_t at = static_cast<size_t>(i * side + j);
            if (at >= job.Tiles.size() || job.Tiles[at].empty()) {
                continue;
            }
            const cv::Rect place(edge(width, i), edge(height, j),
                                 edge(width, i + 1) - edge(width, i),
                                 edge(height, j + 1) - edge(height, j));
            if (place.width <= 0 || place.height <= 0) {
                continue;
            }
            // Only the part's size is needed: a large picture decodes reduced.
            JpegPicture picture = ReadJpeg(job.Tiles[at], [&](int w, int h) {
                return CropCovers(w, h, shape, place.width, place.height);
            });
            if (picture.bitmap.empty()) {
                continue;
            }
            pixels.TileSizes.push_back(picture.bitmap.size());
            CropToRatio(picture.bitmap, shape);
            Bicubic(To24Bit(picture.bitmap), place.width, place.height).copyTo(block(place));
        }
    }
    cv::Mat landing = block.clone();
    Resample(landing, side * job.Grid.CellWidth, side * job.Grid.CellHeight, ResampleKind::Linear);
    pixels.BlockPhoto = To24Bit(landing);

    cv::Mat shown = block;
    if (job.Photo.MaskIndex != 0) {
        // Colour corrections come with the frame only, as for the cell fill.
        if (job.Photo.Correct) {
            ApplyBoothCorrections(shown, job.Photo.Corrections);
        }
        shown = FramedAtStartSize(shown, job.Photo);
    }
    pixels.Layer = LayerBitmap(shown);
    if (job.MaskAtStart) {
        pixels.OpaquePixels = MaskBlockLayer(pixels.Layer, job.BlockInMask.x, job.BlockInMask.y,
                                             side - 1, job.Grid, job.BlockMask, job.BackColour);
        pixels.Opaque = false;
    }
    return pixels;
}

std::vector<int> EntriesByCell(const PlacedTileList& placedTiles, int cells) {
    std::vector<int> entries(static_cast<size_t>(std::max(0, cells)) + 1, 0);
    for (size_t m = 1; m < placedTiles.size(); ++m) {
        const int cell = placedTiles[m].Index;
        if (cell >= 1 && cell <= cells) {
            entries[static_cast<size_t>(cell)] = static_cast<int>(m);
        }
    }
    return entries;
}

bool ShowsSource(const cv::Mat& sourceMask, const cv::Rect& area) {
    if (sourceMask.empty() || sourceMask.type() != CV_8UC4) {
        return true;  // no mask: everything is opaque
    }
    const cv::Rect inside = area & cv::Rect(0, 0, sourceMask.cols, sourceMask.rows);
    for (int y = inside.y; y < inside.y + inside.height; ++y) {
        const auto* line = sourceMask.ptr<cv::Vec4b>(y);
        for (int x = inside.x; x < inside.x + inside.width; ++x) {
            if (line[x] == cv::Vec4b(255, 255, 255, 255)) {
                return true;
            }
        }
    }
    return false;
}

std::string SnapshotPath(const std::string& picturesFolder, TimeStampMs now) {
    return picturesFolder + "/Tesselux_" + FormatLocalTime(now, "hh_mm") + ".jpg";
}

struct RebuildAhead::Slot {
    RebuildBlockJob job;
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    RebuildPixels pixels;
};

void RebuildAhead::Request(const RebuildBlockJob& job) {
    if (slot_ && slot_->job.SameAs(job)) {
        return;
    }
    auto slot = std::make_shared<Slot>();
    slot->job = job;
    slot_ = slot;
    work_.Run(
        [slot] {
            RebuildPixels pixels;
            // Done even when drawing fails, so a placement that waits for it
            // goes on (with nothing to show) instead of waiting for ever.
            const auto finish = [&] {
                const std::lock_guard lock(slot->mutex);
                slot->pixels = std::move(pixels);
                slot->done = true;
                slot->ready.notify_all();
            };
            try {
                pixels = PrepareRebuildBlock(slot->job);
            } catch (...) {
                finish();
                throw;
            }
            finish();
        },
        {});
}

RebuildPixels RebuildAhead::Take(const RebuildBlockJob& job) {
    if (const std::shared_ptr<Slot> slot = std::exchange(slot_, nullptr);
        slot && slot->job.SameAs(job)) {
        std::unique_lock lock(slot->mutex);
        slot->ready.wait(lock, [&] { return slot->done; });
        ++hits_;
        return std::move(slot->pixels);
    }
    ++misses_;
    return PrepareRebuildBlock(job);
}

}  // namespace tesselux
