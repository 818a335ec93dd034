#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace tesselux {

class RandomGenerator;

// The geometry of the cinema's flight: where each tile flies to (its far
// point) and where it is at a given progress. Pure functions: nothing here
// draws, times or keeps state.

// One tile's end of the path. `Random` and `Angle` are the tile's phase byte
// and angle, drawn once per run.
struct CinemaPoint {
    int X = 0;
    int Y = 0;
    std::uint8_t Random = 0;
    int Angle = 0;
};

// Entries 1..cells, entry 0 unused (the same numbering as the placed tiles).
using CinemaPositions = std::vector<CinemaPoint>;

struct CinemaGeometry {
    int W = 0;   // mosaic width
    int H = 0;   // mosaic height
    int CW = 0;  // cell width
    int CH = 0;  // cell height
};

inline constexpr int kStartPatternCount = 10;
inline constexpr int kPathFamilyCount = 7;

// -1 when Random(100) <= 50, else +1.
int RandomSign(RandomGenerator& random);

// Start pattern 0..9: writes far.X and far.Y from the home point.
void StartPattern(int pattern, const CinemaGeometry& g, const CinemaPoint& home, CinemaPoint& far,
                  RandomGenerator& random);

// Wave (family 2) and Vibrate (family 6) replace the pattern's far point by a
// small jitter around home; other families leave it alone.
void Jitter(int family, const CinemaGeometry& g, const CinemaPoint& home, CinemaPoint& far,
            RandomGenerator& random);

// A mask picture fitted to the mosaic: scaled uniformly and centred on white
// bands, then resized to W x H by nearest pixel. Returns the red channel
// (8-bit, W x H); a 4-channel picture is laid on white first, so its
// transparent parts count as outside.
cv::Mat FitMaskToMosaic(const cv::Mat& mask, int W, int H);

// A pixel of the fitted mask is inside when its red is below this.
inline constexpr int kMaskInsideBelow = 225;

// Sends the tiles into the mask's dark area (`fitted` from FitMaskToMosaic).
// Each tile draws random points until one is inside; after `retriesPerTile`
// misses it takes a uniformly chosen inside point instead (the same law, at
// bounded cost). False, with `far` untouched, when the area away from a
// one-cell border holds no inside pixel at all: the caller falls back.
bool MaskScatter(const cv::Mat& fitted, const CinemaGeometry& g, int columns, int rows,
                 CinemaPositions& far, RandomGenerator& random, int retriesPerTile = 4096);

struct PathArgs {
    int W = 0;
    int H = 0;
    int halfDuration = 0;  // seconds, for Vibrate
    int frameRate = 0;     // frames per second, for Vibrate
};

// The tile's top-left at progress x (0: home, 1: far end) on path family 0..6.
cv::Point PathPosition(int family, float x, const CinemaPoint& home, const CinemaPoint& far,
                       const PathArgs& args);
// The bobbing path of the "Exploding from centre - Pendulum" entry.
cv::Point PathBob(float x, const CinemaPoint& home, const CinemaPoint& far, int W, int H);

}  // namespace tesselux
