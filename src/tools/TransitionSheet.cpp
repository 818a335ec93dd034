/*
 * Draws the two built-in test pictures and lays out a contact sheet of transition effects.
 * BuiltInPicture fills every pixel from a position-based colour ramp, then draws a shape and a
 * large letter over it. ContactSheet shrinks both inputs to thumbnail size once. For each effect
 * in the range it renders three frames at the fixed progress steps and copies them into a grid
 * cell under a text label. The constants below fix the whole sheet geometry.
 */
#include <algorithm>
#include <string>

#include <opencv2/imgproc.hpp>

#include "media/transitions/Transition.h"
#include "tools/TransitionTool.h"

namespace tesselux {

namespace {

// Thumbnail size in pixels, a 16:9 shape.
constexpr int kThumbWidth = 160;
constexpr int kThumbHeight = 90;
// Space in pixels between thumbnails and around every cell.
constexpr int kGap = 6;
// Height of the text strip above each row of three thumbnails.
constexpr int kLabelHeight = 18;
// Effects per sheet row.
constexpr int kAcross = 4;
// Progress values of the three thumbnails; ContactSheet's inner loop runs exactly three times, so
// this array and that loop must keep the same length.
constexpr double kSteps[] = {0.25, 0.5, 0.75};

}  // namespace

// `which` 0 gives the sky scene; any other value gives the stripes, since every test compares
// against 0. The CV_8UC3 matrix starts uninitialised, and the loops then write every pixel.
cv::Mat BuiltInPicture(int which, cv::Size size) {
    cv::Mat picture(size, CV_8UC3);
    const int w = size.width;
    const int h = size.height;
    for (int y = 0; y < h; ++y) {
        auto* row = picture.ptr<cv::Vec3b>(y);
        for (int x = 0; x < w; ++x) {
            // fx and fy ramp from 0 to 255 across the width and height, for example x = 639 of 640
            // gives 255. max(1, ...) keeps a one-pixel side from dividing by zero. Colours are in
            // OpenCV's BGR order. The stripes are w/16 pixels wide along x + y, 40 for w = 640,
            // and at least 1 when the picture is narrower than 16 pixels.
            const int fx = 255 * x / std::max(1, w - 1);
            const int fy = 255 * y / std::max(1, h - 1);
            // A sky over a meadow, or warm diagonal stripes.
            row[x] = which == 0 ? (y < h * 2 / 3 ? cv::Vec3b(230, 150 + fy / 4, 60 + fy / 3)
                                                 : cv::Vec3b(40, 140 + fx / 4, 50))
                                : (((x + y) / std::max(1, w / 16)) % 2 == 0
                                       ? cv::Vec3b(40, 60 + fy / 3, 200)
                                       : cv::Vec3b(20, 170, 240 - fx / 5));
        }
    }
    // Shape size: one eighth of the shorter side, at least 1; 640x360 gives 45.
    const int unit = std::max(1, std::min(w, h) / 8);
    // Dark ink on the light scene, white ink on the stripes.
    const cv::Scalar ink = which == 0 ? cv::Scalar(30, 30, 30) : cv::Scalar(255, 255, 255);
    if (which == 0) {
        cv::circle(picture, {w * 3 / 4, h / 4}, unit, cv::Scalar(80, 230, 255), cv::FILLED,
                   cv::LINE_AA);
    } else {
        // Square outline of side 2*unit near the top-left corner; its line width is unit/6 but
        // never below 1.
        cv::rectangle(picture, {w / 10, h / 10}, {w / 10 + 2 * unit, h / 10 + 2 * unit},
                      cv::Scalar(240, 240, 240), std::max(1, unit / 6), cv::LINE_AA);
    }
    // A big letter at the left shows which way a picture moves or turns.
    const double scale = std::max(0.3, 4.0 * unit / 30.0);
    // Text baseline at (w/8, 3h/4). The stroke width is unit/5, at least 1; with unit 45 the scale
    // above is 6.0 and the width 9.
    cv::putText(picture, which == 0 ? "A" : "B", {w / 8, h * 3 / 4}, cv::FONT_HERSHEY_DUPLEX, scale,
                ink, std::max(1, unit / 5), cv::LINE_AA);
    return picture;
}

// Expects first <= last, which ParseRange ensures for the command line.
cv::Mat ContactSheet(const cv::Mat& from, const cv::Mat& to, int first, int last) {
    // Inclusive count, so 5 to 9 gives 5 effects.
    const int count = last - first + 1;
    // 3*160 + 4*6 = 504 pixels per cell, so the sheet is 2016 wide.
    const int cellWidth = 3 * kThumbWidth + 4 * kGap;
    // 18 + 90 + 6 = 114 pixels per cell row.
    const int cellHeight = kLabelHeight + kThumbHeight + kGap;
    // Rounds up: 10 effects give (10 + 3) / 4 = 3 rows.
    const int rows = (count + kAcross - 1) / kAcross;
    // The extra kGap is the bottom margin under the last row; the background is dark grey.
    cv::Mat sheet(rows * cellHeight + kGap, kAcross * cellWidth, CV_8UC3, cv::Scalar(48, 48, 48));
    const cv::Size thumb(kThumbWidth, kThumbHeight);
    // Both thumbnails are fitted once, outside the loop, and every effect reuses them.
    const cv::Mat small = transitions::FitToFrame(from, thumb, {0, 0, 0});
    const cv::Mat smallTo = transitions::FitToFrame(to, thumb, {0, 0, 0});
    cv::Mat frame;
    for (int i = 0; i < count; ++i) {
        const int effect = first + i;
        // Column i % 4, row i / 4; i = 5 gives column 1 and row 1, so the corner is (510, 120).
        const cv::Point corner((i % kAcross) * cellWidth + kGap, (i / kAcross) * cellHeight + kGap);
        const std::string label =
            std::to_string(effect) + " " + std::string(transitions::EffectName(effect));
        // Baseline 12 pixels below the cell top, inside the label strip.
        cv::putText(sheet, label, corner + cv::Point(0, kLabelHeight - 6), cv::FONT_HERSHEY_SIMPLEX,
                    0.45, cv::Scalar(255, 255, 255), 1, cv::LINE_AA);
        for (int s = 0; s < 3; ++s) {
            // The fourth value fills the slot OneFrame fills from --seed; here it is fixed at 1.
            // `frame` is reused across calls.
            transitions::RenderFrame(effect, {small, smallTo, kSteps[s], 1, {0, 0, 0}}, frame);
            // Thumbnail s sits s*(160 + 6) pixels right of the cell's left edge, just under the
            // label.
            const cv::Rect place(corner.x + s * (kThumbWidth + kGap), corner.y + kLabelHeight,
                                 kThumbWidth, kThumbHeight);
            // The frame must come out at thumbnail size and type. Otherwise copyTo reallocates the
            // temporary ROI header and nothing lands on the sheet.
            frame.copyTo(sheet(place));
        }
    }
    return sheet;
}

}  // namespace tesselux
