#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <opencv2/core.hpp>

#include "common/PhotoStatus.h"

namespace tesselux {

class BackgroundWork;

// What the live cycle knows of each guest's photo, for the upload service:
// waiting (seen in the booth folder, or in the moderation queue), declined,
// or placed, with its tile's label and a JPEG of the mosaic around the tile
// with the tile outlined. The cycle tells it on the interface thread; any
// thread may ask (StatusOf is safe from the service's threads). The crop is
// made once per placement on a worker; until it is ready the status is
// Placed with the label and no crop.
class PhotoWhereabouts final : public PhotoStatusSource {
public:
    explicit PhotoWhereabouts(BackgroundWork& work);
    ~PhotoWhereabouts() override;

    std::optional<PhotoStatus> StatusOf(const std::string& boothFileName) const override;

    // Interface thread. A booth file (by name) seen waiting; a name seen
    // again after its photo was placed or declined starts anew.
    void Arrived(const std::string& boothName);
    void Declined(const std::string& boothName);
    // The booth photo went into the library under `libraryName`.
    void TakenIn(const std::string& boothName, const std::string& libraryName);
    // A photo landed in cell (column, row) of the mosaic, whose cells are
    // cellWidth x cellHeight pixels; only photos taken in from the booth
    // folder are known. The part of `mosaic` around the cell is copied here.
    void Landed(const std::string& libraryName, int column, int row, const cv::Mat& mosaic,
                int cellWidth, int cellHeight);

    // The crop's largest side; a larger part of the mosaic is scaled down.
    static constexpr int kCropMaxSide = 480;
    // Cells shown on each side of the tile.
    static constexpr int kCellsAround = 3;
    // Crops kept at most (a few tens of kB each); older ones are dropped.
    static constexpr std::size_t kMaxCrops = 1000;

private:
    struct State;
    BackgroundWork& work_;
    std::shared_ptr<State> state_;
};

// The JPEG shown to a guest: `area` (the mosaic around the tile) with the
// tile's rectangle (in `area`'s pixels) outlined, scaled to at most
// `maxSide` pixels. Safe on any thread.
std::vector<unsigned char> OutlinedCropJpeg(const cv::Mat& area, const cv::Rect& tile, int maxSide);

}  // namespace tesselux
