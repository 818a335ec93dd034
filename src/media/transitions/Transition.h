#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <opencv2/core.hpp>

// Picture transitions: each effect is a pure function of the picture faded
// from, the picture faded to and the progress, at any frame size. No Qt.
namespace tesselux::transitions {

constexpr int kEffectCount = 240;

// Everything an effect needs for one frame.
struct FrameRequest {
    const cv::Mat& from;  // CV_8UC3, the frame's size
    const cv::Mat& to;    // CV_8UC3, same size as `from`
    double progress = 0;  // 0 shows `from`, 1 shows `to`
    // Random effects draw from this seed only, so a run repeats exactly.
    std::uint32_t seed = 0;
    cv::Vec3b background{0, 0, 0};  // BGR: what "Fade Out then In" passes through
};

// What distinguishes the members of a family (a direction, a count, a
// variant); each family says what its fields mean.
struct EffectParameters {
    int direction = 0;
    int variant = 0;
    int count = 0;
};

// Writes the frame into `out`, which arrives allocated as CV_8UC3 at the
// frame's size. Called only for 0 < progress < 1.
using RenderFunction = void (*)(const FrameRequest& request, const EffectParameters& parameters,
                                cv::Mat& out);

struct Effect {
    std::string_view name;
    RenderFunction render = nullptr;
    EffectParameters parameters;
};

using EffectTable = std::array<Effect, kEffectCount>;

// The 240 effects: effect k (1..240) at index k - 1.
const EffectTable& Effects();
const std::array<std::string_view, kEffectCount>& EffectNames();

// 1..240 are effects; anything else has no name.
bool IsEffect(int effect);
std::string_view EffectName(int effect);

// One frame of effect `effect` (1..240). Progress is clamped to 0..1; at 0 the
// frame is exactly `from`, at 1 exactly `to`. `out` is (re)allocated as needed.
void RenderFrame(int effect, const FrameRequest& request, cv::Mat& out);

// A picture fitted into a frame of `size` as the interlude view shows it:
// aspect ratio kept, centred on `background`. Always CV_8UC3.
cv::Mat FitToFrame(const cv::Mat& picture, cv::Size size, cv::Vec3b background);

// Each family file fills its own range of the table.
void AddBasicEffects(EffectTable& table);    // effects 1..96
void AddPatternEffects(EffectTable& table);  // effects 97..180
void AddShapeEffects(EffectTable& table);    // effects 181..240

}  // namespace tesselux::transitions
