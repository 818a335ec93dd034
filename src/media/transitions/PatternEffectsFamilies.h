/*
 * Declares the render functions of the three pattern families. Each function reads the old and new
 * pictures from the request and writes the finished frame into out. The shape effects draw into
 * the thread's mask from MaskFor and end with Compose. The motion effects copy shifted or resized
 * pictures straight into out.
 */
#pragma once

#include "media/transitions/Transition.h"

// The render functions of the pattern families; PatternEffects.cpp puts them
// in the table with the parameters that make each effect. Each function says
// what its parameters mean.
namespace tesselux::transitions::pattern {

// Strips and bars (PatternEffectsBands.cpp).
void RenderShreds(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);
void RenderCrisscross(const FrameRequest& request, const EffectParameters& parameters,
                      cv::Mat& out);
void RenderBlinds(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);
void RenderUnevenBlinds(const FrameRequest& request, const EffectParameters& parameters,
                        cv::Mat& out);
void RenderRandomBars(const FrameRequest& request, const EffectParameters& parameters,
                      cv::Mat& out);
void RenderSpeckledWipe(const FrameRequest& request, const EffectParameters& parameters,
                        cv::Mat& out);

// Shapes drawn as polygons and circles (PatternEffectsShapes.cpp).
void RenderExpandingShapes(const FrameRequest& request, const EffectParameters& parameters,
                           cv::Mat& out);
// The radius runs to the half diagonal plus one, so at full progress the circle covers every
// corner.
void RenderCircularWipe(const FrameRequest& request, const EffectParameters& parameters,
                        cv::Mat& out);
// The triangle's legs reach 2p of each side, so at p = 1 it covers the frame.
void RenderDiagonalWipe(const FrameRequest& request, const EffectParameters& parameters,
                        cv::Mat& out);
// The pie's radius is four half diagonals, so its arc always stays beyond the frame.
void RenderSweep(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);
void RenderRotatingShape(const FrameRequest& request, const EffectParameters& parameters,
                         cv::Mat& out);
// With 20 cells at progress 0.5, step is 10.5: cell 9 is at 0.75 and cell 10 at 0.25.
void RenderSpiral(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);
// The tip travels along + depth + kOutside, so by the end the arrow's back corners also pass the
// far edge.
void RenderArrowWipe(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);
void RenderBowTie(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);
void RenderDiagonalCross(const FrameRequest& request, const EffectParameters& parameters,
                         cv::Mat& out);
// At progress 0, open is -amplitude, so the band starts closed.
void RenderZigzag(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out);

// Moving pictures (PatternEffectsMotion.cpp).
void RenderPushAndSlideOut(const FrameRequest& request, const EffectParameters& parameters,
                           cv::Mat& out);
// Once moved reaches length, no room is left and the old picture is no longer drawn.
void RenderPushAndSqueeze(const FrameRequest& request, const EffectParameters& parameters,
                          cv::Mat& out);

}  // namespace tesselux::transitions::pattern
