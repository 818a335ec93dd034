#include "engine/render/TileFrame.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "common/Rounding.h"
#include "engine/render/PictureOps.h"
#include "engine/render/SourcePicture.h"

namespace tesselux {

namespace {

constexpr int kCustomFrame = 8;

// How a built-in frame is shaded: the gray at its outer edge and at the
// photo, and whether a fine line frames the photo.
struct FrameStyle {
    double outer;
    double inner;
    bool innerLine;
};

FrameStyle StyleFor(int thickness) {
    switch (thickness) {
        case 16:
            return {205.0, 250.0, true};  // Fragile: pale and light
        case 20:
            return {170.0, 245.0, true};  // Normal
        case 24:
            return {135.0, 240.0, true};  // Robust: deep bevel
        default:
            return {200.0, 235.0, false};  // Simple
    }
}

// Copies `from` of `picture` stretched onto `to` of `frame`, both clipped.
void Slice(const cv::Mat& picture, cv::Rect from, cv::Mat& frame, cv::Rect to) {
    from &= cv::Rect(0, 0, picture.cols, picture.rows);
    const cv::Rect inside = to & cv::Rect(0, 0, frame.cols, frame.rows);
    if (from.area() <= 0 || to.area() <= 0 || inside.area() <= 0) {
        return;
    }
    cv::Mat scaled;
    cv::resize(picture(from), scaled, to.size(), 0, 0,
               from.size() == to.size() ? cv::INTER_NEAREST : cv::INTER_LINEAR);
    scaled(inside - to.tl()).copyTo(frame(inside));
}

void NineSlice(const cv::Mat& picture, int f, int a, int b, cv::Mat& frame) {
    const int w = frame.cols;
    const int h = frame.rows;
    const auto rect = [](int left, int top, int right, int bottom) {
        return cv::Rect(left, top, right - left, bottom - top);
    };
    Slice(picture, rect(0, 0, f, f), frame, rect(0, 0, f, f));
    Slice(picture, rect(a, 0, b, f), frame, rect(w - f, 0, w, f));
    Slice(picture, rect(0, a, f, b), frame, rect(0, h - f, f, h));
    Slice(picture, rect(a, a, b, b), frame, rect(w - f, h - f, w, h));
    Slice(picture, rect(f, 0, a, f), frame, rect(f, 0, w - f, f));
    Slice(picture, rect(f, a, a, b), frame, rect(f, h - f, w - f, h));
    Slice(picture, rect(0, f, f, a), frame, rect(0, f, f, h - f));
    Slice(picture, rect(a, f, b, a), frame, rect(w - f, f, w, h - f));
}

// A custom frame over white where it is transparent.
cv::Mat OverWhite(const cv::Mat& picture) {
    if (picture.channels() != 4) {
        return To24Bit(picture);
    }
    cv::Mat result(picture.size(), CV_8UC3);
    for (int y = 0; y < picture.rows; ++y) {
        const auto* in = picture.ptr<cv::Vec4b>(y);
        auto* out = result.ptr<cv::Vec3b>(y);
        for (int x = 0; x < picture.cols; ++x) {
            const int alpha = in[x][3];
            for (int c = 0; c < 3; ++c) {
                out[x][c] =
                    static_cast<uchar>((in[x][c] * alpha + 255 * (255 - alpha) + 127) / 255);
            }
        }
    }
    return result;
}

}  // namespace

int FrameThickness(int maskIndex) {
    static constexpr int kThickness[] = {0, 16, 20, 24, 8, 4, 9, 12};
    return maskIndex >= 0 && maskIndex < 8 ? kThickness[maskIndex] : 0;
}

cv::Mat BuiltInFramePicture(int thickness) {
    if (thickness == 0) {
        thickness = 8;
    }
    if (thickness != 8 && thickness != 16 && thickness != 20 && thickness != 24) {
        return {};
    }
    const int f = thickness;
    const FrameStyle style = StyleFor(f);
    cv::Mat picture(3 * f, 3 * f, CV_8UC3, cv::Scalar::all(255));
    for (int y = 0; y < 3 * f; ++y) {
        for (int x = 0; x < 3 * f; ++x) {
            // Distance into the border from the outer edge, 0..f.
            const int depth = std::min({x, y, 3 * f - 1 - x, 3 * f - 1 - y});
            if (depth >= f) {
                continue;  // the white centre third
            }
            const double u = (depth + 0.5) / f;
            // A soft rise from the outer edge toward the photo, eased so the
            // outer edge reads as a gentle shadow.
            const double eased = 1.0 - (1.0 - u) * (1.0 - u);
            double gray = style.outer + (style.inner - style.outer) * eased;
            if (depth == 0) {
                gray -= 25.0;  // a fine dark outline holds the frame together
            }
            if (style.innerLine && depth == f - 1) {
                gray = style.outer + 10.0;  // a thin line around the photo
            }
            picture.at<cv::Vec3b>(y, x) =
                cv::Vec3b::all(static_cast<uchar>(std::clamp(Round(gray), 0, 255)));
        }
    }
    return picture;
}

FrameResult BuildTileFrame(int maskIndex, const StartTile& startTile,
                           const std::string& customFramePath, cv::Mat& framedPhoto,
                           int& frameBorder) {
    FrameResult result;
    frameBorder = 0;
    if (startTile.Width <= 0 || startTile.Height <= 0) {
        return result;
    }
    int f = FrameThickness(maskIndex);
    cv::Mat frame(startTile.Height, startTile.Width, CV_8UC3, cv::Scalar::all(255));
    cv::Mat picture = BuiltInFramePicture(f);
    int a = 2 * f;
    int b = 3 * f;
    if (maskIndex == kCustomFrame) {
        std::string why;
        const cv::Mat custom = ReadPictureFile(customFramePath, &why);
        if (custom.empty() || custom.depth() != CV_8U) {
            result.kind = FrameResult::Problem::Unreadable;
            result.reason = why;
            result.problem = "the frame picture " + customFramePath + " cannot be read" +
                             (why.empty() ? std::string() : " (" + why + ")");
            return result;
        }
        // The black interior is found on the colours as stored, before the
        // transparent parts are laid over white for drawing.
        const cv::Mat colours = To24Bit(custom);
        picture = OverWhite(custom);
        int left = -1;
        for (int y = 0; y < colours.rows; ++y) {
            const auto* line = colours.ptr<cv::Vec3b>(y);
            for (int x = 0; x < colours.cols && (left < 0 || x < left); ++x) {
                if (line[x] == cv::Vec3b(0, 0, 0)) {
                    left = x;
                }
            }
        }
        if (left < 0) {
            result.kind = FrameResult::Problem::NoBlackInterior;
            result.problem = "the frame picture " + customFramePath + " has no black interior";
            return result;
        }
        f = left + 1;
        b = picture.cols;
        a = b - f;
    }
    if (!picture.empty() && f > 0) {
        NineSlice(picture, f, a, b, frame);
    }
    framedPhoto = frame;
    frameBorder = f;
    return result;
}

}  // namespace tesselux
