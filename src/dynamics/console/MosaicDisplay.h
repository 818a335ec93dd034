#pragma once

#include <cstdint>
#include <functional>

#include <opencv2/core.hpp>

namespace tesselux {

// The bitmap layer over the mosaic that carries every shown or flying photo:
// drawn stretched into `rect` (mosaic pixels, fractional), with `alpha` as
// its master opacity (0..1).
struct PhotoLayer {
    cv::Mat bitmap;  // 24-bit or 32-bit
    // Whoever draws into `bitmap` in place counts this up, so the view knows
    // its prepared copy is stale; a new bitmap is noticed by itself.
    std::uint64_t revision = 0;
    cv::Rect2d rect;
    // The part of `bitmap` drawn into `rect` (bitmap pixels); empty: all of it.
    cv::Rect2d source;
    double alpha = 1.0;
    bool visible = false;
    // A 32-bit bitmap whose every alpha is 255: the view shows its pixels as
    // they are, without a converted copy.
    bool opaque = false;
};

// The audience's picture: the mosaic scaled into the view with its aspect
// ratio kept, on the background colour, with the photo layer above it.
class MosaicDisplay {
public:
    virtual ~MosaicDisplay() = default;

    // A new mosaic (24-bit). The view keeps sharing the pixels, so later
    // changes need only `MosaicChanged`.
    virtual void ShowMosaic(const cv::Mat& mosaic) = 0;
    // Part of the shown mosaic was painted over (mosaic pixels).
    virtual void MosaicChanged(const cv::Rect& area) = 0;
    // 0x00BBGGRR.
    virtual void SetBackground(std::uint32_t colour) = 0;
    virtual void SetPhotoLayer(const PhotoLayer& layer) = 0;
    // Outlines one area of the mosaic (mosaic pixels) over everything else,
    // so an operator and a guest see where a photo is; empty: no outline.
    virtual void SetHighlight(const cv::Rect& /*area*/) {}
    // What the view shows now, at the mosaic's own size, as a 24-bit bitmap.
    virtual cv::Mat Snapshot() const = 0;

    // The picture the view shows, at the mosaic's own size, sharing the
    // view's pixels where it can (read only: the view may paint into them
    // later). The cinema takes it once per run.
    virtual cv::Mat ShownPicture() const { return Snapshot(); }
    // The size the mosaic is shown at on screen; empty when unknown (a
    // display without a screen), where the mosaic's own size serves.
    virtual cv::Size ShownSize() const { return {}; }

    // Makes ahead, on any thread, what the view needs to show a mosaic (its
    // display-sized copy), so a mosaic built on a worker is swapped in without
    // a pause. Asked on the interface thread; unset when nothing is gained.
    using MosaicPreparer = std::function<cv::Mat(const cv::Mat& mosaic)>;
    virtual MosaicPreparer PrepareAhead() const { return {}; }
    // Shows a mosaic with what the preparer made for it; the view makes its
    // copy afresh when that no longer fits (it was resized meanwhile).
    virtual void ShowPreparedMosaic(const cv::Mat& mosaic, const cv::Mat& /*prepared*/) {
        ShowMosaic(mosaic);
    }
};

}  // namespace tesselux
