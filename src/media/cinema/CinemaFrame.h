#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "media/cinema/CinemaMenu.h"
#include "media/cinema/CinemaPaths.h"

namespace tesselux {

// Everything one run needs to draw its frames, made once when the run
// starts: the tiles already at their on-screen size, so a frame is one
// rectangle copy per tile at the size the view shows.
struct CinemaScene {
    CinemaGeometry geometry;  // mosaic pixels
    int family = 0;
    bool bob = false;
    PathArgs args;
    CinemaPositions home;
    CinemaPositions far;
    // The tiles drawn, in picture order (masked-out cells left out).
    std::vector<int> drawn;

    // The saved picture at frame size (32-bit, opaque), the scale from mosaic
    // to frame pixels, and the size of one tile there (rounded up, so tiles
    // at home leave no gap).
    cv::Mat tiles;
    double scale = 1.0;
    int tileWidth = 0;
    int tileHeight = 0;
    cv::Scalar background;  // B, G, R, 255
};

// What a run's preparation starts from, gathered on the interface thread.
struct SceneInputs {
    CinemaGeometry geometry;
    int columns = 0;
    int rows = 0;
    // Per tile 1..columns*rows (entry 0 unused): its cell (column, row) and
    // whether its cell is masked out.
    std::vector<cv::Point> cells;
    std::vector<bool> maskedOut;
    CinemaPath path;
    PathArgs args;
    cv::Mat picture;  // the saved picture, the mosaic's size
    cv::Size frameSize;
    std::uint32_t background = 0;
    // The mask picture for the mask entries (any format the program reads).
    std::string maskFile;
    std::uint32_t seed = 0;
};

// The far points of every tile and the tiles at frame size. A mask entry
// whose mask cannot be read, or has no dark pixel to aim at, falls back to
// "Random linear"; `maskFellBack` says so.
std::shared_ptr<CinemaScene> BuildCinemaScene(const SceneInputs& in, bool* maskFellBack = nullptr);

// Scales `picture` (24- or 32-bit, the mosaic's size) to `frameSize` (empty:
// the mosaic's own size) and fills in the scene's tile fields.
void PrepareSceneTiles(CinemaScene& scene, const cv::Mat& picture, cv::Size frameSize,
                       std::uint32_t backgroundColour);

// One frame at progress x into `frame` (made or reused at the scene's size,
// 32-bit): the background, then every drawn tile at its path position,
// later tiles over earlier ones, clipped to the frame.
void DrawCinemaFrame(const CinemaScene& scene, float x, cv::Mat& frame);

}  // namespace tesselux
