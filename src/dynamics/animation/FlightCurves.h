#pragma once

namespace tesselux {

// The flying paths of a placement, in the order of the "Flying path" list.
enum class PathKind { Linear = 0, Wobble = 1, Spiral = 2 };

// Where a flight starts and ends (top-left corners, mosaic pixels) and how it
// bends on the way.
struct FlightPath {
    int StartX = 0;  // FlightStartX: the photo centred at start size
    int StartY = 0;
    int TargetX = 0;  // TargetCellX: the top-left pixel of the cell
    int TargetY = 0;
    PathKind Kind = PathKind::Linear;
    int WobbleSignX = 0;  // +1 or -1; 0 before the first draw makes "Wobble" straight
    int WobbleSignY = 0;
    bool SlowStart = true;  // CBSlow: a logistic start and finish
};

// The photo's side during a flight: from just under the start size `b` at
// t = 0 down to the cell size `a` at t = 1, falling exponentially.
int FlightSize(int a, int b, float t);

// How far a whole photo has gone from showing all of itself (0) to showing
// only its crop to the cell's shape (1): the share of the size curve's fall
// behind it, so the crop closes in as the photo shrinks.
double CropProgress(float t);

struct FlightPoint {
    float x = 0;
    float y = 0;
};

// The photo's top-left corner after `elapsedMs` of a flight lasting
// `durationMs` (in a fly-out, the remaining time): at the start corner at
// 0, at the target at the full duration.
FlightPoint FlightPosition(double elapsedMs, double durationMs, const FlightPath& path);

}  // namespace tesselux
