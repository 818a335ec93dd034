/*
 * Builds the table of numbered transition effects once, renders one frame of a chosen effect, and
 * letterboxes pictures to a frame size. Effects() creates the table on first use. Each entry first
 * gets its name, then the basic, pattern and shape families fill in its render function and
 * parameters. RenderFrame checks its inputs, handles the two end points itself and hands every
 * in-between frame to the chosen entry. FitToFrame prepares pictures of any size into the 8-bit,
 * three-channel frames that RenderFrame requires.
 */
#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "media/transitions/Transition.h"

namespace tesselux::transitions {

namespace {

EffectTable MakeTable() {
    EffectTable table;
    const auto& names = EffectNames();
    for (int i = 0; i < kEffectCount; ++i) {
        table[i].name = names[i];
    }
    AddBasicEffects(table);
    AddPatternEffects(table);
    AddShapeEffects(table);
    // A family that forgot an entry is a programming error, found at the first use.
    for (const Effect& effect : table) CV_Assert(effect.render != nullptr);
    return table;
}

}  // namespace

const EffectTable& Effects() {
    // A function-local static is built once, on the first call, and C++ makes that initialisation
    // thread-safe.
    static const EffectTable table = MakeTable();
    return table;
}

bool IsEffect(int effect) { return effect >= 1 && effect <= kEffectCount; }

std::string_view EffectName(int effect) {
    // Effect numbers are 1-based while the table is 0-based. Out-of-range numbers get an empty
    // name.
    return IsEffect(effect) ? EffectNames()[effect - 1] : std::string_view{};
}

void RenderFrame(int effect, const FrameRequest& request, cv::Mat& out) {
    CV_Assert(IsEffect(effect));
    CV_Assert(request.from.type() == CV_8UC3 && request.to.type() == CV_8UC3);
    CV_Assert(request.from.size() == request.to.size());
    // Render functions only ever see 0 < progress < 1. The end points just copy the old or new
    // picture, so a progress of 1.3 returns a copy of `to`.
    const double progress = std::clamp(request.progress, 0.0, 1.0);
    if (progress <= 0.0) {
        request.from.copyTo(out);
        return;
    }
    if (progress >= 1.0) {
        request.to.copyTo(out);
        return;
    }
    out.create(request.from.size(), CV_8UC3);
    // The clamped copy is passed on, so renderers never see the raw progress.
    const FrameRequest clamped{request.from, request.to, progress, request.seed,
                               request.background};
    const Effect& chosen = Effects()[effect - 1];
    chosen.render(clamped, chosen.parameters, out);
}

cv::Mat FitToFrame(const cv::Mat& picture, cv::Size size, cv::Vec3b background) {
    cv::Mat frame(size, CV_8UC3, cv::Scalar(background[0], background[1], background[2]));
    if (picture.empty() || size.width <= 0 || size.height <= 0) return frame;
    cv::Mat colour;
    if (picture.channels() == 1) {
        cv::cvtColor(picture, colour, cv::COLOR_GRAY2BGR);
    } else if (picture.channels() == 4) {
        cv::cvtColor(picture, colour, cv::COLOR_BGRA2BGR);
    } else {
        colour = picture;
    }
    // The picture is scaled uniformly to the largest size that fits and centred. For example,
    // 1920x1080 into 640x480 gives scale 1/3, a 640x360 picture at offset (0, 60).
    const double scale = std::min(static_cast<double>(size.width) / colour.cols,
                                  static_cast<double>(size.height) / colour.rows);
    const int width = std::clamp(static_cast<int>(colour.cols * scale + 0.5), 1, size.width);
    const int height = std::clamp(static_cast<int>(colour.rows * scale + 0.5), 1, size.height);
    const cv::Rect target((size.width - width) / 2, (size.height - height) / 2, width, height);
    // The resize writes straight into the centred region of the background frame. Area
    // interpolation is used when shrinking and cubic interpolation when enlarging.
    cv::resize(colour, frame(target), target.size(), 0, 0,
               scale < 1.0 ? cv::INTER_AREA : cv::INTER_CUBIC);
    return frame;
}

}  // namespace tesselux::transitions
