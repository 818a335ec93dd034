#include "media/transitions/BasicEffectsDraw.h"
#include "media/transitions/BasicEffectsFamilies.h"
#include "media/transitions/Transition.h"

namespace tesselux::transitions {

namespace {

using namespace basic;

struct Entry {
    RenderFunction render;
    EffectParameters parameters;  // direction, variant, count
};

constexpr int kXY = kGrowX | kGrowY;
// Anchors and sides as numbered in BasicEffectsDraw.h.
constexpr int kTopLeft = 0, kTop = 1, kTopRight = 2, kLeft = 3, kCentre = 4, kRight = 5,
              kBottomLeft = 6, kBottom = 7, kBottomRight = 8;

// Effects 1..96 in table order.
const Entry kBasic[] = {
    {Fade, {0, 0, 0}},  // Cross Fade
    {Fade, {0, 1, 0}},
    {Fade, {0, 2, 0}},
    {Fade, {0, 3, 0}},               // Fade Out then In
    {RectWipe, {kLeft, 0, kGrowX}},  // Wipe Left to Right
    {SoftWipe, {0, 0, 0}},
    {RectWipe, {kRight, 0, kGrowX}},
    {SoftWipe, {1, 0, 0}},
    {RectWipe, {kTop, 0, kGrowY}},
    {SoftWipe, {2, 0, 0}},
    {RectWipe, {kBottom, 0, kGrowY}},
    {SoftWipe, {3, 0, 0}},
    {SlideIn, {4, 0, 0}},  // Slide from Top Left
    {SlideIn, {5, 0, 0}},
    {SlideIn, {6, 0, 0}},
    {SlideIn, {7, 0, 0}},
    {Push, {0, 0, 0}},  // Push Left to Right
    {SlideOut, {0, 0, 0}},
    {Push, {1, 0, 0}},
    {SlideOut, {1, 0, 0}},
    {Push, {2, 0, 0}},
    {SlideOut, {2, 0, 0}},
    {Push, {3, 0, 0}},
    {SlideOut, {3, 0, 0}},
    {RandomReveal, {0, 0, 0}},  // Random Points
    {RandomReveal, {0, 1, 0}},
    {RectWipe, {kCentre, 0, kXY}},  // Wipe Out from Center
    {RectWipe, {kCentre, 1, kXY}},
    {Expand, {kCentre, 0, kXY}},  // Expand Out from Center
    {ZoomIn, {0, 0, 0}},
    {Expand, {kLeft, 0, kGrowX}},  // Expand from Left
    {Expand, {kRight, 0, kGrowX}},
    {Expand, {kTop, 0, kGrowY}},
    {Expand, {kBottom, 0, kGrowY}},
    {Expand, {kTopLeft, 0, kXY}},  // Expand from Top Left
    {Expand, {kTopRight, 0, kXY}},
    {Expand, {kBottomLeft, 0, kXY}},
    {Expand, {kBottomRight, 0, kXY}},
    {Squeeze, {0, 1, 0}},  // Expand in from Left
    {Squeeze, {1, 1, 0}},
    {Squeeze, {2, 1, 0}},
    {Squeeze, {3, 1, 0}},
    {Squeeze, {4, 1, 0}},  // Expand in to Vertical Center
    {Squeeze, {5, 1, 0}},
    {Squeeze, {4, 0, 0}},  // Expand in from Sides
    {Squeeze, {5, 0, 0}},
    {Expand, {kCentre, 0, kGrowY}},  // Expand out from Horizon
    {Expand, {kCentre, 0, kGrowX}},
    {RectWipe, {kTopLeft, 0, kXY}},  // Wipe from Top Left
    {RectWipe, {kTopRight, 0, kXY}},
    {RectWipe, {kBottomLeft, 0, kXY}},
    {RectWipe, {kBottomRight, 0, kXY}},
    {RectWipe, {kCentre, 1, kGrowY}},  // Wipe in from Top and Bottom
    {RectWipe, {kCentre, 0, kGrowY}},
    {RectWipe, {kCentre, 1, kGrowX}},
    {RectWipe, {kCentre, 0, kGrowX}},
    {BuildUp, {0, 0, 8}},  // Build up from Left
    {BuildUp, {1, 0, 8}},
    {BuildUp, {2, 0, 8}},
    {BuildUp, {3, 0, 8}},
    {Unroll, {0, 0, 0}},  // Unroll from Left
    {Unroll, {1, 0, 0}},
    {Unroll, {2, 0, 0}},
    {Unroll, {3, 0, 0}},
    {SlideIn, {0, 0, 0}},  // Slide in from Left
    {SlideIn, {1, 0, 0}},
    {SlideIn, {2, 0, 0}},
    {SlideIn, {3, 0, 0}},
    {Expand, {kTopLeft, 1, kXY}},  // Shrink to Top Left
    {Expand, {kTopRight, 1, kXY}},
    {Expand, {kBottomLeft, 1, kXY}},
    {Expand, {kBottomRight, 1, kXY}},
    {Expand, {kCentre, 1, kXY}},
    {Quarters, {0, 0, 0}},  // Quarters Wipe in to Center
    {Quarters, {0, 1, 0}},
    {Quarters, {0, 2, 0}},
    {CurvedWipe, {kLeft, 0, 0}},  // Curved Wipe from Left
    {CurvedWipe, {kRight, 0, 0}},
    {CurvedWipe, {kTop, 0, 0}},
    {CurvedWipe, {kBottom, 0, 0}},
    {CurvedWipe, {kTopLeft, 0, 0}},
    {CurvedWipe, {kTopRight, 0, 0}},
    {CurvedWipe, {kBottomLeft, 0, 0}},
    {CurvedWipe, {kBottomRight, 0, 0}},
    {Bars, {0, 0, 12}},  // Bars in from Left
    {Bars, {1, 0, 12}},
    {Bars, {2, 0, 16}},
    {Bars, {3, 0, 16}},
    {Bars, {0, 1, 12}},  // Bars Left then Right
    {Bars, {1, 1, 12}},
    {Bars, {2, 1, 16}},
    {Bars, {3, 1, 16}},
    {Bars, {0, 2, 12}},  // Bars from both Sides
    {Bars, {2, 2, 16}},
    {Bars, {0, 3, 60}},  // Shredded from Left
    {Bars, {1, 3, 60}},
};
static_assert(std::size(kBasic) == 96);

}  // namespace

void AddBasicEffects(EffectTable& table) {
    for (size_t i = 0; i < std::size(kBasic); ++i) {
        table[i].render = kBasic[i].render;
        table[i].parameters = kBasic[i].parameters;
    }
}

}  // namespace tesselux::transitions
