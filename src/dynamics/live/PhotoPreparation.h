#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <opencv2/core.hpp>

#include "engine/library/RegionAnalysis.h"
#include "engine/placement/CellGrid.h"
#include "engine/render/BoothCorrections.h"

namespace tesselux {

class BackgroundWork;

// A photo wider than this is reduced before anything else is done with it.
inline constexpr int kLargestPhoto = 1200;
// The layer's bitmap is drawn stretched to its rectangle, so it never needs
// more pixels than a screen has; a larger start size is kept as the
// rectangle, not as pixels.
inline constexpr int kLargestLayerSide = 2048;

// Everything the preparation of a fly-in photo depends on. Two preparations
// with equal settings give the same pixels, so a photo prepared ahead of its
// placement is used only while these still hold.
struct PhotoSettings {
    float ShapeRatio = 0.67f;
    StartTile Start;
    int CellWidth = 0;
    int CellHeight = 0;
    int MaskIndex = 0;    // 0: no frame
    int FrameBorder = 0;
    cv::Mat FramedPhoto;  // the frame at start size (read only here)
    bool Correct = false;  // the booth colour corrections apply
    BoothCorrections Corrections;
    bool ForceGray = false;
    // Shown whole (fitted on the background colour) and cropped to the
    // cell's shape only in flight; otherwise cropped before it is shown.
    bool WholePhoto = false;
    std::uint32_t BackColour = 0;  // 0x00BBGGRR, around a whole photo

    bool SameAs(const PhotoSettings& other) const;
};

// A fly-in photo ready for the screen.
struct PreparedPhoto {
    std::string Path;
    std::string Problem;  // why the file could not be read; the bitmaps are then empty
    cv::Mat Reduced;      // the photo as read, reduced to 1200 pixels when wider
    bool WasReduced = false;
    cv::Mat CellPhoto;    // the unframed photo at cell size, for the landing
    cv::Mat Layer;        // what flies: framed or not, 32-bit opaque
    // For a whole photo: the part of Layer that lands in the cell (its
    // crop), in Layer's pixels. Empty when Layer is that crop already.
    cv::Rect2d LandingCrop;
    RegionColours Colours;  // the 3 x 3 colours of the photo as it lands (framed)
};

// Reads a photo file (JPEG decoded at the reduction its use needs, PNG, BMP)
// and makes every bitmap of its fly-in. Safe to call on any thread.
PreparedPhoto PreparePhoto(const std::string& path, const PhotoSettings& settings);

// The picture as it is shown at start size: framed when a frame is chosen
// (drawn into the frame's centre), else scaled to the start size. 24-bit.
cv::Mat FramedAtStartSize(cv::Mat photo, const PhotoSettings& settings);

// A whole (uncropped) photo at start size: fitted, centred, on the
// background colour, inside the frame when one is chosen. `landingCrop`
// receives where the photo's centred crop to the cell's shape lies in it.
cv::Mat WholeAtStartSize(const cv::Mat& photo, const PhotoSettings& settings,
                         cv::Rect2d& landingCrop);

// A picture as the photo layer carries it: at most kLargestLayerSide on its
// long side, 32-bit opaque.
cv::Mat LayerBitmap(cv::Mat picture);

// The reduction of a photo wider than 1200 pixels: its longer side becomes
// 1200 (for a landscape photo the width, otherwise the height).
cv::Size ReducedPhotoSize(int width, int height);

// Prepares the next photos ahead of their placements, off the interface
// thread, so the first frame of a fade-in costs no more than any other.
class PhotoPrefetch {
public:
    explicit PhotoPrefetch(BackgroundWork& work) : work_(work) {}
    ~PhotoPrefetch();

    PhotoPrefetch(const PhotoPrefetch&) = delete;
    PhotoPrefetch& operator=(const PhotoPrefetch&) = delete;

    // Starts preparing `path` unless it is prepared or being prepared with
    // these settings already. The newest request replaces the oldest of the
    // two kept. `ready`, when set, runs on the interface thread once the
    // photo is prepared (at once when it was asked for already).
    void Request(const std::string& path, const PhotoSettings& settings,
                 std::function<void()> ready = {});

    // The photo prepared with these settings, waiting for a preparation
    // under way; prepared here when none was asked for or the settings have
    // changed since.
    PreparedPhoto Take(const std::string& path, const PhotoSettings& settings);

    // How many Take calls found their photo prepared ahead (for the
    // simulation's report and the benchmarks).
    int Hits() const { return hits_; }
    int Misses() const { return misses_; }

private:
    struct Slot;
    BackgroundWork& work_;
    std::shared_ptr<Slot> slots_[2];
    int next_ = 0;
    int hits_ = 0;
    int misses_ = 0;
};

}  // namespace tesselux
