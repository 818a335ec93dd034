/*
 * Whole-frame composition shared by the effect families: a per-pixel blend of two 8-bit
 * three-channel frames by a one-channel mask, split over rows with parallel_for_, and a
 * single-weight blend through cv::addWeighted.
 */
#include "media/transitions/Compose.h"

#include <opencv2/core.hpp>

namespace tesselux::transitions {

void ComposeByMask(const cv::Mat& from, const cv::Mat& to, const cv::Mat& mask, cv::Mat& out) {
    CV_Assert(from.type() == CV_8UC3 && to.type() == CV_8UC3 && mask.type() == CV_8UC1);
    CV_Assert(from.size() == to.size() && from.size() == mask.size());
    // Reallocates only when `out` differs in size or type, so a reused frame buffer is kept.
    out.create(from.size(), CV_8UC3);
    cv::parallel_for_(cv::Range(0, from.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const auto* a = from.ptr<std::uint8_t>(y);
            const auto* b = to.ptr<std::uint8_t>(y);
            const auto* m = mask.ptr<std::uint8_t>(y);
            auto* o = out.ptr<std::uint8_t>(y);
            for (int x = 0; x < from.cols; ++x) {
                // With from 0, to 255 and a weight of 128 the sum is 32640 + 127, which divides
                // down to 128.
                const int w = m[x];
                for (int c = 0; c < 3; ++c) {
                    const int i = 3 * x + c;
                    // Exact at 0 and 255; rounded in between.
                    o[i] = static_cast<std::uint8_t>((a[i] * (255 - w) + b[i] * w + 127) / 255);
                }
            }
        }
    });
}

void Blend(const cv::Mat& from, const cv::Mat& to, double weight, cv::Mat& out) {
    cv::addWeighted(from, 1.0 - weight, to, weight, 0.0, out);
}

}  // namespace tesselux::transitions
