#include "media/recording/FrameCompositor.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace tesselux {

namespace {

int RoundEdge(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

cv::Mat ComposeFrame(const cv::Mat& mosaic, const PhotoLayer& layer) {
    cv::Mat frame;
    if (mosaic.empty()) {
        return frame;
    }
    if (mosaic.channels() == 4) {
        cv::cvtColor(mosaic, frame, cv::COLOR_BGRA2BGR);
    } else {
        frame = mosaic.clone();
    }
    const double alpha = std::clamp(layer.alpha, 0.0, 1.0);
    if (!layer.visible || layer.bitmap.empty() || alpha <= 0) {
        return frame;
    }
    const cv::Rect target(cv::Point(RoundEdge(layer.rect.x), RoundEdge(layer.rect.y)),
                          cv::Point(RoundEdge(layer.rect.x + layer.rect.width),
                                    RoundEdge(layer.rect.y + layer.rect.height)));
    const cv::Rect shown = target & cv::Rect(0, 0, frame.cols, frame.rows);
    if (target.width <= 0 || target.height <= 0 || shown.empty()) {
        return frame;
    }
    cv::Rect source(0, 0, layer.bitmap.cols, layer.bitmap.rows);
    if (layer.source.width > 0 && layer.source.height > 0) {
        source &= cv::Rect(RoundEdge(layer.source.x), RoundEdge(layer.source.y),
                           RoundEdge(layer.source.width), RoundEdge(layer.source.height));
        if (source.empty()) {
            return frame;
        }
    }
    cv::Mat stretched;
    const bool shrinking = target.width < source.width && target.height < source.height;
    cv::resize(layer.bitmap(source), stretched, target.size(), 0, 0,
               shrinking ? cv::INTER_AREA : cv::INTER_LINEAR);
    const cv::Mat part = stretched(shown - target.tl());
    cv::Mat under = frame(shown);
    const bool perPixel = part.channels() == 4 && !layer.opaque;
    if (!perPixel) {
        cv::Mat colour;
        if (part.channels() == 4) {
            cv::cvtColor(part, colour, cv::COLOR_BGRA2BGR);
        } else {
            colour = part;
        }
        cv::addWeighted(colour, alpha, under, 1.0 - alpha, 0.0, under);
        return frame;
    }
    for (int y = 0; y < part.rows; ++y) {
        const auto* over = part.ptr<cv::Vec4b>(y);
        auto* out = under.ptr<cv::Vec3b>(y);
        for (int x = 0; x < part.cols; ++x) {
            const double a = alpha * over[x][3] / 255.0;
            for (int c = 0; c < 3; ++c) {
                out[x][c] = cv::saturate_cast<std::uint8_t>(over[x][c] * a + out[x][c] * (1 - a));
            }
        }
    }
    return frame;
}

}  // namespace tesselux
