#include "media/transitions/PatternEffectsDrawing.h"
#include "media/transitions/PatternEffectsFamilies.h"
#include "media/transitions/Transition.h"

namespace tesselux::transitions {

namespace {

using namespace pattern;

struct Entry {
    int effect;
    RenderFunction render;
    EffectParameters parameters;
};

// Shred layers (RenderShreds): 1 from the left, 2 from the right, 3 from the
// top, 4 from the bottom, 5 out from the vertical centre line, 6 in to it,
// 7 out from the horizon, 8 in to it.
// Crisscross bar codes (RenderCrisscross): 1 even bars from the far side, 2 odd
// bars from the far side, 4 odd bars late, 8 bounce back from the far side.
constexpr int kNear = 4;             // all bars from the near side, odd ones late
constexpr int kFar = 1 | 2 | 4;      // all from the far side, odd ones late
constexpr int kBoth = 2;             // alternately from either side, together
constexpr int kNearThenFar = 2 | 4;  // alternately, the near side first
constexpr int kFarThenNear = 1 | 4;  // alternately, the far side first
constexpr int kBounceNear = 8;
constexpr int kBounceFar = 8 | 1;

constexpr Entry kEntries[] = {
    {97, RenderShreds, {3, 0, 0}},
    {98, RenderShreds, {4, 0, 0}},
    {99, RenderShreds, {3, 1, 0}},
    {100, RenderShreds, {3, 2, 0}},
    {101, RenderShreds, {4, 1, 0}},
    {102, RenderShreds, {4, 2, 0}},
    {103, RenderShreds, {7, 1, 0}},
    {104, RenderShreds, {7, 2, 0}},
    {105, RenderShreds, {3, 5, 0}},
    {106, RenderShreds, {4, 5, 0}},
    {107, RenderShreds, {7, 5, 0}},
    {108, RenderShreds, {8, 6, 0}},
    {109, RenderShreds, {8, 0, 0}},
    {110, RenderShreds, {6, 0, 0}},
    {111, RenderShreds, {7, 0, 0}},
    {112, RenderShreds, {5, 0, 0}},
    {113, RenderExpandingShapes, {0, 0, 0}},
    {114, RenderExpandingShapes, {0, 1, 0}},
    {115, RenderExpandingShapes, {0, 2, 0}},
    {116, RenderExpandingShapes, {0, 3, 0}},
    {117, RenderCircularWipe, {0, 0, 0}},
    {118, RenderCircularWipe, {0, 1, 0}},
    // Horizontal bars' code, vertical bars' code.
    {119, RenderCrisscross, {kNear, kNear, 0}},
    {120, RenderCrisscross, {kFar, kNear, 0}},
    {121, RenderCrisscross, {kNear, kFar, 0}},
    {122, RenderCrisscross, {kFar, kFar, 0}},
    {123, RenderCrisscross, {kBounceNear, kBounceNear, 0}},
    {124, RenderCrisscross, {kBounceFar, kBounceNear, 0}},
    {125, RenderCrisscross, {kBounceNear, kBounceFar, 0}},
    {126, RenderCrisscross, {kBounceFar, kBounceFar, 0}},
    {127, RenderCrisscross, {kBoth, kNear, 0}},
    {128, RenderCrisscross, {kBoth, kFar, 0}},
    {129, RenderCrisscross, {kNear, kBoth, 0}},
    {130, RenderCrisscross, {kBoth, kBoth, 0}},
    {131, RenderCrisscross, {kFar, kBoth, 0}},
    {132, RenderCrisscross, {kNearThenFar, kFarThenNear, 0}},
    {133, RenderDiagonalWipe, {0, 0, 0}},
    {134, RenderDiagonalWipe, {1, 0, 0}},
    {135, RenderDiagonalWipe, {2, 0, 0}},
    {136, RenderDiagonalWipe, {3, 0, 0}},
    {137, RenderSweep, {0, 0, 0}},
    {138, RenderSweep, {1, 0, 0}},
    {139, RenderSweep, {0, 1, 0}},
    {140, RenderSweep, {1, 1, 0}},
    // The list names the starburst twice: the second has more, finer rays.
    {141, RenderRotatingShape, {0, 2, 12}},
    {142, RenderRotatingShape, {0, 2, 20}},
    {143, RenderRotatingShape, {0, 0, 0}},
    {144, RenderRotatingShape, {1, 0, 0}},
    {145, RenderRotatingShape, {0, 1, 0}},
    {146, RenderRotatingShape, {1, 1, 0}},
    {147, RenderSpeckledWipe, {kFromLeft, 0, 0}},
    {148, RenderSpeckledWipe, {kFromRight, 0, 0}},
    {149, RenderSpeckledWipe, {kFromTop, 0, 0}},
    {150, RenderSpeckledWipe, {kFromBottom, 0, 0}},
    // Travel: 0 left, 1 right, 2 up, 3 down.
    {151, RenderPushAndSlideOut, {0, 0, 0}},
    {152, RenderPushAndSlideOut, {1, 0, 0}},
    {153, RenderPushAndSlideOut, {2, 0, 0}},
    {154, RenderPushAndSlideOut, {3, 0, 0}},
    {155, RenderPushAndSqueeze, {0, 0, 0}},
    {156, RenderPushAndSqueeze, {1, 0, 0}},
    {157, RenderPushAndSqueeze, {2, 0, 0}},
    {158, RenderPushAndSqueeze, {3, 0, 0}},
    {159, RenderBlinds, {0, 0, 0}},
    {160, RenderBlinds, {1, 0, 0}},
    {161, RenderUnevenBlinds, {kFromLeft, 0, 0}},
    {162, RenderUnevenBlinds, {kFromRight, 0, 0}},
    {163, RenderUnevenBlinds, {kFromTop, 0, 0}},
    {164, RenderUnevenBlinds, {kFromBottom, 0, 0}},
    {165, RenderRandomBars, {kFromLeft, 0, 0}},
    {166, RenderRandomBars, {kFromRight, 0, 0}},
    {167, RenderRandomBars, {kFromTop, 0, 0}},
    {168, RenderRandomBars, {kFromBottom, 0, 0}},
    {169, RenderSpiral, {0, 0, 0}},
    {170, RenderSpiral, {1, 0, 0}},
    {171, RenderArrowWipe, {kFromLeft, 0, 0}},
    {172, RenderArrowWipe, {kFromRight, 0, 0}},
    {173, RenderArrowWipe, {kFromTop, 0, 0}},
    {174, RenderArrowWipe, {kFromBottom, 0, 0}},
    {175, RenderBowTie, {0, 0, 0}},
    {176, RenderBowTie, {0, 1, 0}},
    {177, RenderDiagonalCross, {0, 0, 0}},
    {178, RenderDiagonalCross, {0, 1, 0}},
    {179, RenderZigzag, {0, 0, 0}},
    {180, RenderZigzag, {0, 1, 0}},
};

static_assert(std::size(kEntries) == 84, "effects 97..180, one entry each");

}  // namespace

// Effects 97..180.
void AddPatternEffects(EffectTable& table) {
    for (const Entry& entry : kEntries) {
        Effect& effect = table[entry.effect - 1];
        effect.render = entry.render;
        effect.parameters = entry.parameters;
    }
}

}  // namespace tesselux::transitions
