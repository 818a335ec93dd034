#pragma once

#include <opencv2/core.hpp>

#include "media/transitions/Transition.h"

// The render functions of effects 181..240, one per family; the table in
// ShapeEffects.cpp gives each effect its parameters.
namespace tesselux::transitions::shapes {

// variant: an Outline. direction: 0 grows from the centre, 1 shrinks to it,
// 2 in and out at once. count: degrees the shape turns on the way.
void ShapeWipe(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);
// variant: an Outline; shapes pop up at seeded places and times.
void RandomShapes(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);
// variant: an Outline; a grid of shapes grows at once.
void ExpandingShapes(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);
// direction: 0 closes on the horizon, 1 on the vertical centre.
void ZigzagWipe(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);
void DiagonalBoxes(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);
void RandomBigBoxes(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);
void PuzzlePieces(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);
// direction: 0 from left, 1 from right, 2 from top, 3 from bottom.
void SoftWipe(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);
// variant: 0 a full sweep, 1 a sweep whose radius grows.
void Sweep(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);

// variant: 0 a fold parallel to the side, 1 a corner fold. direction: 1
// plays the turn backwards, laying the new picture down as the page.
void PageFlip(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);
// direction: 0 from left, 1 from right, 2 from top, 3 from bottom.
void CubeRotate(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);
void CubeRotate3D(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);
// direction: 0 the new picture twists in, 1 the old one twists out. count:
// tiles across (1 for a single twist).
void Twist(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);
// count: rows. variant: 0 one Pacman runs the rows in turn, 1 one per row at
// once. direction: 0 starts from the left, 1 from the right.
void Pacman(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);

}  // namespace tesselux::transitions::shapes
