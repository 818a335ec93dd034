/*
 * Keeps a status record per booth file name behind a mutex, and builds the outlined crop of a
 * placed photo on a worker. Arrived, Declined, TakenIn and Landed write records from the interface
 * thread, while StatusOf reads them from any thread. TakenIn links a library name to its booth
 * name, which Landed needs in order to find the record. Each landing gets a new placement number,
 * and the worker stores its crop only if the record still carries that number.
 */
#include "dynamics/moderation/PhotoWhereabouts.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "common/BackgroundWork.h"
#include "dynamics/moderation/TileLabels.h"

namespace tesselux {

// Held by a shared_ptr so that a worker task's captured copy keeps the state alive even after
// PhotoWhereabouts is destroyed.
struct PhotoWhereabouts::State {
    mutable std::mutex mutex;
    struct Record {
        PhotoStatus status;
        std::uint64_t placement = 0;  // which placement its crop belongs to
    };
    std::unordered_map<std::string, Record> byBooth;
    // Maps library name to booth name; TakenIn fills it and Landed reads it.
    std::unordered_map<std::string, std::string> boothOfLibrary;
    // Counts landings. The pre-increment makes the first placement 1, so placement 0 in a record
    // matches no landing.
    std::uint64_t placements = 0;
    // The crops kept, oldest first: past kMaxCrops the oldest gives its
    // crop up (its label stays), so a long show's memory stays bounded.
    std::deque<std::pair<std::string, std::uint64_t>> crops;
};

PhotoWhereabouts::PhotoWhereabouts(BackgroundWork& work)
    : work_(work), state_(std::make_shared<State>()) {}

PhotoWhereabouts::~PhotoWhereabouts() = default;

std::optional<PhotoStatus> PhotoWhereabouts::StatusOf(const std::string& boothFileName) const {
    std::lock_guard lock(state_->mutex);
    const auto it = state_->byBooth.find(boothFileName);
    if (it == state_->byBooth.end()) {
        return std::nullopt;
    }
    return it->second.status;
}

void PhotoWhereabouts::Arrived(const std::string& boothName) {
    std::lock_guard lock(state_->mutex);
    // operator[] adds a default record for a name not seen before.
    auto& record = state_->byBooth[boothName];
    // Only a record that is still waiting and has no label is kept as it is. A placed or declined
    // record, or one with a label, is replaced by a default record.
    if (record.status.state != PhotoStatus::State::Waiting || !record.status.label.empty()) {
        record = {};  // booths restart their numbering: this is a new photo
    }
}

void PhotoWhereabouts::Declined(const std::string& boothName) {
    std::lock_guard lock(state_->mutex);
    // Placement 0 matches no landing, so a crop still being made for an earlier placement is
    // dropped when it finishes.
    state_->byBooth[boothName] = {PhotoStatus{PhotoStatus::State::Declined, {}, {}}, 0};
}

void PhotoWhereabouts::TakenIn(const std::string& boothName, const std::string& libraryName) {
    std::lock_guard lock(state_->mutex);
    state_->boothOfLibrary[libraryName] = boothName;
    // try_emplace adds an empty record only when the name is unknown, and leaves an existing
    // status alone.
    state_->byBooth.try_emplace(boothName);
}

void PhotoWhereabouts::Landed(const std::string& libraryName, int column, int row,
                              const cv::Mat& mosaic, int cellWidth, int cellHeight) {
    std::uint64_t placement = 0;
    std::string boothName;
    {
        std::lock_guard lock(state_->mutex);
        const auto booth = state_->boothOfLibrary.find(libraryName);
        if (booth == state_->boothOfLibrary.end()) {
            return;  // a library picture, not a guest's photo
        }
        boothName = booth->second;
        // The status is set under the lock before the crop exists, so StatusOf reports Placed with
        // the label and no crop until the worker stores it.
        placement = ++state_->placements;
        auto& record = state_->byBooth[boothName];
        record.status = {PhotoStatus::State::Placed, TileLabel(column, row), {}};
        record.placement = placement;
    }
    // With no pixels or no cell size, the status simply stays without a crop.
    if (mosaic.empty() || cellWidth <= 0 || cellHeight <= 0) {
        return;
    }
    const cv::Rect tile(column * cellWidth, row * cellHeight, cellWidth, cellHeight);
    // Asks for a window of 2*kCellsAround+1 cells each way, centred on the tile. With 3 cells
    // around and 40x30 cells, a tile at column 0, row 2 asks for 280x210 at (-120,-30).
    const cv::Rect wanted(tile.x - kCellsAround * cellWidth, tile.y - kCellsAround * cellHeight,
                          (2 * kCellsAround + 1) * cellWidth, (2 * kCellsAround + 1) * cellHeight);
    // Clipped to the mosaic, that example becomes 160x180 at (0,0), so a tile near an edge gets an
    // off-centre crop.
    const cv::Rect area = wanted & cv::Rect(0, 0, mosaic.cols, mosaic.rows);
    if (area.empty()) {
        return;
    }
    // A copy of a few cells: the mosaic is painted into by later landings.
    cv::Mat copy = mosaic(area).clone();
    work_.Run(
        [state = state_, copy = std::move(copy), tile = tile - area.tl(), boothName, placement] {
            std::vector<unsigned char> jpeg = OutlinedCropJpeg(copy, tile, kCropMaxSide);
            std::lock_guard lock(state->mutex);
            const auto it = state->byBooth.find(boothName);
            // A record whose placement has changed since, through a later landing or a decline, no
            // longer wants this crop.
            if (it == state->byBooth.end() || it->second.placement != placement) {
                return;
            }
            it->second.status.cropJpeg = std::move(jpeg);
            state->crops.emplace_back(boothName, placement);
            // Evicts from the oldest entry. An entry whose record has since moved to another
            // placement has no crop to clear here, but it still leaves the deque.
            while (state->crops.size() > kMaxCrops) {
                const auto& [oldest, itsPlacement] = state->crops.front();
                const auto old = state->byBooth.find(oldest);
                if (old != state->byBooth.end() && old->second.placement == itsPlacement) {
                    old->second.status.cropJpeg.clear();
                    // clear alone keeps the capacity; shrink_to_fit asks for the buffer's memory
                    // back.
                    old->second.status.cropJpeg.shrink_to_fit();
                }
                state->crops.pop_front();
            }
        },
        {});
}

std::vector<unsigned char> OutlinedCropJpeg(const cv::Mat& area, const cv::Rect& tile,
                                            int maxSide) {
    cv::Mat picture;
    // Converts four-channel and grey pictures to three-channel BGR, and clones any other channel
    // count. In each case the drawing below works on a new matrix, not on the caller's area.
    if (area.channels() == 4) {
        cv::cvtColor(area, picture, cv::COLOR_BGRA2BGR);
    } else if (area.channels() == 1) {
        cv::cvtColor(area, picture, cv::COLOR_GRAY2BGR);
    } else {
        picture = area.clone();
    }
    double scale = 1.0;
    const int side = std::max(picture.cols, picture.rows);
    // Scales so that the larger side becomes maxSide. A 700x700 area with maxSide 480 uses a scale
    // of about 0.686.
    if (side > maxSide) {
        scale = static_cast<double>(maxSide) / side;
        cv::resize(picture, picture, cv::Size(), scale, scale, cv::INTER_AREA);
    }
    // The tile rectangle is scaled along with the picture and truncated; its width and height stay
    // at least 1.
    const cv::Rect shown(static_cast<int>(tile.x * scale), static_cast<int>(tile.y * scale),
                         std::max(1, static_cast<int>(tile.width * scale)),
                         std::max(1, static_cast<int>(tile.height * scale)));
    // Dark and light rings: the outline shows on any mosaic.
    const int thickness = std::max(2, std::min(shown.width, shown.height) / 12);
    // The dark ring is two pixels thicker, so a rim of it shows on each side of the light one. A
    // 40-pixel tile gets a light ring of 3 on a dark ring of 5.
    cv::rectangle(picture, shown, cv::Scalar(0, 0, 0), thickness + 2);
    cv::rectangle(picture, shown, cv::Scalar(255, 255, 255), thickness);
    std::vector<unsigned char> jpeg;
    // Encoded at JPEG quality 85.
    cv::imencode(".jpg", picture, jpeg, {cv::IMWRITE_JPEG_QUALITY, 85});
    return jpeg;
}

}  // namespace tesselux
