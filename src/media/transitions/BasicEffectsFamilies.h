#pragma once

#include "media/transitions/Transition.h"

// The families of effects 1..96; what each reads from EffectParameters is
// said beside it. Sides and anchors are numbered as in BasicEffectsDraw.h.
namespace tesselux::transitions::basic {

// variant: 0 cross fade, 1 fade out (the old picture darkens to the
// background, the new one comes up at the end), 2 fade in (the reverse),
// 3 out then in, through the background at half way.
void Fade(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);

// The new picture uncovered in place inside a rectangle pinned at anchor
// `direction` whose sizes named by `count` (kGrowX, kGrowY) grow with the
// progress; variant 1: the old picture inside a shrinking one instead.
void RectWipe(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);

// A wipe with a wide soft edge entering from side `direction` (0..3).
void SoftWipe(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);

// A growing disc centred on anchor `direction`.
void CurvedWipe(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);

// variant 0: single points, 1: boxes; in an order drawn from the seed.
void RandomReveal(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);

// `count` bars across the side `direction` (0..3: left and right give
// horizontal bars, top and bottom vertical ones). variant 0: all from that
// side, sliding in, staggered; 1: every other bar from that side, then the
// rest from the opposite one; 2: alternating sides at once; 3: shreds, many
// thin strips torn in at random times.
void Bars(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);

// The new picture slides in from side `direction` (0..7) over the old one.
void SlideIn(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);

// Both pictures move towards the side opposite `direction` (0..3).
void Push(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);

// The old picture slides away from side `direction` (0..3), uncovering the new one.
void SlideOut(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);

// The new picture scaled into a rectangle pinned at anchor `direction`
// growing along `count` (kGrowX, kGrowY); variant 1 (shrink): the old picture
// scaled into a shrinking one over the new.
void Expand(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);

// The new picture scaled in from side `direction` (0..3), or its halves from
// both sides (4: left and right, 5: top and bottom); variant 1 squeezes the
// old picture into the rest, variant 0 leaves it in place.
void Squeeze(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);

// The new picture closes in from a close-up while the old one shrinks into the centre.
void ZoomIn(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);

// `count` strips of the new picture fly in one after another and stack up
// from side `direction` (0..3).
void BuildUp(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);

// The new picture unrolls like a carpet from side `direction` (0..3).
void Unroll(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);

// Each quarter of the frame does its own effect towards the centre:
// variant 0 wipe, 1 expand, 2 slide.
void Quarters(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);

}  // namespace tesselux::transitions::basic
