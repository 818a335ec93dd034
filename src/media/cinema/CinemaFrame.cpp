/*
 * Prepares a cinema run's scene once and then draws its frames. BuildCinemaScene puts each tile's
 * home at its cell, draws its far point from a generator seeded with in.seed, and applies the
 * entry's start pattern and jitter; mask entries then pass the far points to MaskScatter, or run
 * start pattern 0 on every tile when that fails. PrepareSceneTiles scales the picture to frame
 * size once, so DrawCinemaFrame only copies each drawn tile's rectangle from its home to its path
 * position at progress x.
 */
#include "media/cinema/CinemaFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "common/Random.h"
#include "common/Rounding.h"
#include "media/cinema/CinemaMenu.h"

namespace tesselux {

std::shared_ptr<CinemaScene> BuildCinemaScene(const SceneInputs& in, bool* maskFellBack) {
    auto scene = std::make_shared<CinemaScene>();
    const CinemaGeometry& g = in.geometry;
    scene->geometry = g;
    scene->family = in.path.family;
    scene->bob = in.path.index == kBobEntry;
    scene->args = in.args;
    const int n = in.columns * in.rows;
    // Tiles are numbered from 1, so both lists hold n+1 points with entry 0 unused.
    scene->home.assign(static_cast<std::size_t>(n) + 1, {});
    scene->far.assign(static_cast<std::size_t>(n) + 1, {});
    RandomGenerator random(in.seed);
    const bool maskEntry = in.path.index == kSelectedMaskEntry || in.path.index == kRandomMaskEntry;
    // Stops at n or at the end of in.cells, whichever comes first; tiles past the cells keep zero
    // points and are never drawn.
    for (int i = 1; i <= n && i < static_cast<int>(in.cells.size()); ++i) {
        CinemaPoint& home = scene->home[i];
        CinemaPoint& far = scene->far[i];
        home.X = in.cells[i].x * g.CW;
        home.Y = in.cells[i].y * g.CH;
        // Every tile takes its values from the one generator in tile order, so changing the number
        // or order of draws changes all later tiles for the same seed.
        far.Random = static_cast<std::uint8_t>(random.Random(255));
        far.Angle = random.Random(360);
        if (in.path.pattern >= 0 && in.path.pattern < kStartPatternCount) {
            StartPattern(in.path.pattern, g, home, far, random);
        }
        Jitter(in.path.family, g, home, far, random);
        // A maskedOut list shorter than n counts the missing tiles as drawn.
        if (i >= static_cast<int>(in.maskedOut.size()) || !in.maskedOut[i]) {
            scene->drawn.push_back(i);
        }
    }
    bool fellBack = false;
    if (maskEntry) {
        cv::Mat fitted;
        std::error_code error;
        // A missing or unreadable mask file leaves fitted empty, which is still handed to
        // MaskScatter, whose failure starts the fallback below.
        if (!in.maskFile.empty() && std::filesystem::is_regular_file(in.maskFile, error)) {
            const cv::Mat mask = cv::imread(in.maskFile, cv::IMREAD_UNCHANGED);
            fitted = FitMaskToMosaic(mask, g.W, g.H);
        }
        if (!MaskScatter(fitted, g, in.columns, in.rows, scene->far, random)) {
            fellBack = true;
            // The fallback covers every tile 1..n, drawn or not, and runs after the jitter above.
            for (int i = 1; i <= n; ++i) {
                StartPattern(0, g, scene->home[i], scene->far[i], random);
            }
        }
    }
    // Written only when the caller asked for it.
    if (maskFellBack) {
        *maskFellBack = fellBack;
    }
    PrepareSceneTiles(*scene, in.picture, in.frameSize, in.background);
    return scene;
}

void PrepareSceneTiles(CinemaScene& scene, const cv::Mat& picture, cv::Size frameSize,
                       std::uint32_t backgroundColour) {
    const CinemaGeometry& g = scene.geometry;
    // An empty frame size means the mosaic's own size, which gives scale 1.
    if (frameSize.width <= 0 || frameSize.height <= 0) {
        frameSize = cv::Size(g.W, g.H);
    }
    // Example: a mosaic 1000 wide shown 500 wide gives scale 0.5; a zero mosaic width gives 1.0.
    scene.scale = g.W > 0 ? static_cast<double>(frameSize.width) / g.W : 1.0;
    cv::Mat scaled;
    if (picture.size() == frameSize) {
        scaled = picture;
    } else {
        // Area averaging when shrinking, linear when enlarging; only the width decides.
        cv::resize(picture, scaled, frameSize, 0, 0,
                   frameSize.width < picture.cols ? cv::INTER_AREA : cv::INTER_LINEAR);
    }
    // Three channels gain an opaque alpha; a four-channel picture is cloned so the scene owns its
    // pixels even when scaled shares them with the caller's picture.
    if (scaled.channels() == 3) {
        cv::cvtColor(scaled, scene.tiles, cv::COLOR_BGR2BGRA);
    } else {
        scene.tiles = scaled.clone();
    }
    // Rounded up so neighbouring tiles overlap rather than leave a gap, e.g. CW 40 at scale 0.33
    // gives 13.2, so 14; never below 1.
    scene.tileWidth = std::max(1, static_cast<int>(std::ceil(g.CW * scene.scale)));
    scene.tileHeight = std::max(1, static_cast<int>(std::ceil(g.CH * scene.scale)));
    // 0x00BBGGRR.
    scene.background = cv::Scalar((backgroundColour >> 16) & 0xFF, (backgroundColour >> 8) & 0xFF,
                                  backgroundColour & 0xFF, 255);
}

void DrawCinemaFrame(const CinemaScene& scene, float x, cv::Mat& frame) {
    const cv::Mat& tiles = scene.tiles;
    if (tiles.empty()) {
        return;
    }
    // Reuses the caller's buffer when its size and type already match.
    frame.create(tiles.size(), CV_8UC4);
    frame.setTo(scene.background);
    const double s = scene.scale;
    const int fw = frame.cols;
    const int fh = frame.rows;
    for (const int i : scene.drawn) {
        const CinemaPoint& home = scene.home[i];
        const CinemaPoint& far = scene.far[i];
        // The bob entry moves over the mosaic's size; every other entry follows its family's path.
        const cv::Point at = scene.bob ? PathBob(x, home, far, scene.geometry.W, scene.geometry.H)
                                       : PathPosition(scene.family, x, home, far, scene.args);
        // Source and target rectangles at frame size, clipped on both sides.
        int sx = Round(home.X * s);
        int sy = Round(home.Y * s);
        int tx = Round(at.x * s);
        int ty = Round(at.y * s);
        // The width is also limited by the tile picture to the right of the source.
        int w = std::min(scene.tileWidth, tiles.cols - sx);
        int h = std::min(scene.tileHeight, tiles.rows - sy);
        // Clipping at the left moves the source by the same amount, e.g. tx -5 with w 14 gives w
        // 9, sx plus 5 and tx 0.
        if (tx < 0) {
            w += tx;
            sx -= tx;
            tx = 0;
        }
        if (ty < 0) {
            h += ty;
            sy -= ty;
            ty = 0;
        }
        // Then the right and bottom edges of the frame clip the tile.
        w = std::min(w, fw - tx);
        h = std::min(h, fh - ty);
        // A tile wholly outside the frame is skipped.
        if (w <= 0 || h <= 0) {
            continue;
        }
        // One row copy per tile row at 4 bytes per pixel; tiles later in drawn overwrite earlier
        // ones where they overlap.
        const std::size_t bytes = static_cast<std::size_t>(w) * 4;
        for (int row = 0; row < h; ++row) {
            std::memcpy(frame.ptr<std::uint8_t>(ty + row) + static_cast<std::size_t>(tx) * 4,
                        tiles.ptr<std::uint8_t>(sy + row) + static_cast<std::size_t>(sx) * 4,
                        bytes);
        }
    }
}

}  // namespace tesselux
