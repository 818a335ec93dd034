#include "engine/bestfit/TileLooks.h"

#include <opencv2/imgproc.hpp>

#include "engine/library/JpegFile.h"
#include "engine/library/LibraryRecords.h"
#include "engine/render/ParallelFor.h"
#include "engine/render/PictureOps.h"

namespace tesselux {

namespace {

// Enough pixels for nine region means; the decode stops at this size.
constexpr int kLookSide = 48;

}  // namespace

bool LookOf(const cv::Mat& picture, float shapeRatio, RegionColours& colours) {
    cv::Mat cropped = picture;
    CropToRatio(cropped, shapeRatio);
    if (cropped.cols < 3 || cropped.rows < 3) {
        return false;
    }
    cv::Mat regions;
    cv::resize(cropped, regions, cv::Size(3, 3), 0, 0, cv::INTER_AREA);
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            const cv::Vec3b bgr = regions.at<cv::Vec3b>(y, x);
            colours.Red[x][y] = bgr[2];
            colours.Green[x][y] = bgr[1];
            colours.Blue[x][y] = bgr[0];
        }
    }
    return true;
}

bool MeasureTileLook(const std::string& path, float shapeRatio, RegionColours& colours) {
    const JpegPicture picture = ReadJpeg(
        path, [](int width, int height) { return width >= kLookSide && height >= kLookSide; });
    return !picture.bitmap.empty() && LookOf(picture.bitmap, shapeRatio, colours);
}

bool TileLookMemo::Find(const std::string& path, std::uintmax_t size,
                        std::filesystem::file_time_type time, float shapeRatio,
                        RegionColours& colours) const {
    const std::lock_guard lock(mutex_);
    const auto it = entries_.find(path);
    if (it == entries_.end() || it->second.size != size || it->second.time != time ||
        it->second.shapeRatio != shapeRatio) {
        return false;
    }
    colours = it->second.colours;
    return true;
}

std::vector<RegionColours> TileLookMemo::Looks(const LibraryRecords& library, float shapeRatio,
                                               int threads, EngineReporter& reporter) {
    const int count = library.LibraryCount;
    std::vector<RegionColours> looks(static_cast<size_t>(count) + 1);
    ParallelFor(
        count, threads,
        [&](int item) {
            const int picture = item + 1;
            const std::string& path = library.LibraryFiles[static_cast<size_t>(picture)];
            RegionColours& look = looks[static_cast<size_t>(picture)];
            std::error_code error;
            const std::uintmax_t size = std::filesystem::file_size(path, error);
            const auto time = error ? std::filesystem::file_time_type()
                                    : std::filesystem::last_write_time(path, error);
            if (error) {
                look = library.ColoursOf(picture);
                return;
            }
            if (Find(path, size, time, shapeRatio, look)) {
                return;
            }
            if (!MeasureTileLook(path, shapeRatio, look)) {
                look = library.ColoursOf(picture);
                return;
            }
            const std::lock_guard lock(mutex_);
            entries_[path] = Entry{size, time, shapeRatio, look};
        },
        [&reporter](int) { reporter.KeepAlive(); });
    return looks;
}

void TileLookMemo::Keep(const std::string& path, float shapeRatio, const RegionColours& colours) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const auto time =
        error ? std::filesystem::file_time_type() : std::filesystem::last_write_time(path, error);
    if (error) {
        return;
    }
    const std::lock_guard lock(mutex_);
    entries_[path] = Entry{size, time, shapeRatio, colours};
}

void TileLookMemo::Clear() {
    const std::lock_guard lock(mutex_);
    entries_.clear();
}

TileLookMemo& TileLookMemo::Shared() {
    static TileLookMemo memo;
    return memo;
}

}  // namespace tesselux
