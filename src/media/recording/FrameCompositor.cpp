/*
 * Builds each recorded frame the way the view shows it. RecordingFrameSize picks the picture size,
 * and LayoutFrame centres the fitted mosaic in it. FrameBackdrop paints the background colour with
 * the scaled mosaic on top. DrawPhotoLayer then blends the photo layer over a copy of that
 * backdrop using the same layout's origin and scale.
 */
#include "media/recording/FrameCompositor.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "dynamics/console/ViewFit.h"

namespace tesselux {

namespace {

// std::nearbyint uses the current rounding mode, which by default rounds halves to even: 2.5 gives
// 2 and 3.5 gives 4.
int RoundEdge(double value) { return static_cast<int>(std::nearbyint(value)); }

// 1921 becomes 1920, and 1 or 0 becomes 2, the smallest side allowed.
int EvenDown(int side) { return std::max(2, side - side % 2); }

}  // namespace

// A view always wins, so 1366x767 records as 1366x766. A 1000x800 mosaic already fits full HD and
// is kept as it is.
cv::Size RecordingFrameSize(cv::Size mosaic, cv::Size view) {
    if (view.width > 0 && view.height > 0) {
        return {EvenDown(view.width), EvenDown(view.height)};
    }
    if (mosaic.empty()) {
        return {};
    }
    const cv::Size fullHd(kHeadlessFrameWidth, kHeadlessFrameHeight);
    const cv::Size fitted = mosaic.width <= fullHd.width && mosaic.height <= fullHd.height
                                ? mosaic
                                : FitMosaic(mosaic, fullHd, 1.0).size;
    return {EvenDown(fitted.width), EvenDown(fitted.height)};
}

// When the fit is empty, the layout keeps scale 0 and an empty area, and DrawPhotoLayer skips on
// that scale. Example: a 1000x800 fit in a 1920x1080 frame is placed at (460, 140).
FrameLayout LayoutFrame(cv::Size frame, cv::Size mosaic, double fill) {
    FrameLayout layout;
    layout.frame = frame;
    const MosaicFit fit = FitMosaic(mosaic, frame, fill);
    if (fit.size.empty()) {
        return layout;
    }
    // Whole-pixel offsets: the view's half pixel is below what an encoder keeps.
    layout.mosaicArea =
        cv::Rect((frame.width - fit.size.width) / 2, (frame.height - fit.size.height) / 2,
                 fit.size.width, fit.size.height);
    layout.scale = fit.scale;
    return layout;
}

// Scalar channels follow BGR order, so 0x000000FF gives Scalar(0, 0, 255), which is red. A mosaic
// area that reaches outside the frame leaves the plain background.
cv::Mat FrameBackdrop(const cv::Mat& mosaic, const FrameLayout& layout, std::uint32_t background) {
    cv::Mat frame(
        layout.frame, CV_8UC3,
        cv::Scalar((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF));
    const cv::Rect area = layout.mosaicArea & cv::Rect(cv::Point(), layout.frame);
    if (mosaic.empty() || area.empty() || area != layout.mosaicArea) {
        return frame;
    }
    cv::Mat colour;
    if (mosaic.channels() == 4) {
        cv::cvtColor(mosaic, colour, cv::COLOR_BGRA2BGR);
    } else {
        colour = mosaic;
    }
    cv::Mat place = frame(area);
    if (colour.size() == area.size()) {
        colour.copyTo(place);
    } else {
        // INTER_AREA is used when shrinking; INTER_LINEAR is used when the mosaic is enlarged.
        cv::resize(colour, place, area.size(), 0, 0,
                   layout.scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    }
    return frame;
}

void DrawPhotoLayer(cv::Mat& frame, const PhotoLayer& layer, const FrameLayout& layout) {
    const double alpha = std::clamp(layer.alpha, 0.0, 1.0);
    if (!layer.visible || layer.bitmap.empty() || alpha <= 0 || layout.scale <= 0) {
        return;
    }
    const cv::Point2d origin(layout.mosaicArea.x, layout.mosaicArea.y);
    const double s = layout.scale;
    // Both corners are rounded, not the width. With an origin of 460, rect.x 10, width 20.5 and
    // scale 2, the left edge is 480, the right edge is 521, and the width is 41.
    const cv::Rect target(
        cv::Point(RoundEdge(origin.x + layer.rect.x * s), RoundEdge(origin.y + layer.rect.y * s)),
        cv::Point(RoundEdge(origin.x + (layer.rect.x + layer.rect.width) * s),
                  RoundEdge(origin.y + (layer.rect.y + layer.rect.height) * s)));
    const cv::Rect shown = target & cv::Rect(0, 0, frame.cols, frame.rows);
    if (target.width <= 0 || target.height <= 0 || shown.empty()) {
        return;
    }
    cv::Rect source(0, 0, layer.bitmap.cols, layer.bitmap.rows);
    if (layer.source.width > 0 && layer.source.height > 0) {
        // The crop is clipped to the bitmap; a crop entirely outside it draws nothing.
        source &= cv::Rect(RoundEdge(layer.source.x), RoundEdge(layer.source.y),
                           RoundEdge(layer.source.width), RoundEdge(layer.source.height));
        if (source.empty()) {
            return;
        }
    }
    cv::Mat stretched;
    if (source.size() == target.size()) {
        // A picture made at the size it is shown (the cinema's frames).
        stretched = layer.bitmap(source);
    } else {
        // Area resampling is used only when both sides shrink.
        const bool shrinking = target.width < source.width && target.height < source.height;
        cv::resize(layer.bitmap(source), stretched, target.size(), 0, 0,
                   shrinking ? cv::INTER_AREA : cv::INTER_LINEAR);
    }
    // The visible slice of the stretched picture, moved from frame coordinates into the target's
    // own.
    const cv::Mat part = stretched(shown - target.tl());
    cv::Mat under = frame(shown);
    // Without per-pixel alpha, the layer's alpha channel is dropped and only its overall opacity
    // applies.
    const bool perPixel = part.channels() == 4 && !layer.opaque;
    if (!perPixel) {
        cv::Mat colour;
        if (part.channels() == 4) {
            cv::cvtColor(part, colour, cv::COLOR_BGRA2BGR);
        } else {
            colour = part;
        }
        if (alpha >= 1.0) {
            colour.copyTo(under);
        } else {
            cv::addWeighted(colour, alpha, under, 1.0 - alpha, 0.0, under);
        }
        return;
    }
    for (int y = 0; y < part.rows; ++y) {
        const auto* over = part.ptr<cv::Vec4b>(y);
        auto* out = under.ptr<cv::Vec3b>(y);
        for (int x = 0; x < part.cols; ++x) {
            // With an opacity of 0.5 and pixel alpha 255, a is 0.5, giving half layer and half
            // backdrop. The frame is read as 3-channel, as FrameBackdrop makes it.
            const double a = alpha * over[x][3] / 255.0;
            for (int c = 0; c < 3; ++c) {
                out[x][c] = cv::saturate_cast<std::uint8_t>(over[x][c] * a + out[x][c] * (1 - a));
            }
        }
    }
}

}  // namespace tesselux
