/*
 * Turns a photo file into the pictures a placement needs: a reduced copy, the framed start-size
 * layer with its region colours, and the cell-size picture. ReadPhoto decodes at a JPEG reduction,
 * ReducedPhotoSize caps the size, and PreparePhoto crops, corrects and frames. PhotoPrefetch runs
 * PreparePhoto on BackgroundWork in two alternating slots keyed by path and settings. Take waits
 * for a matching slot's result, or prepares on the calling thread when no slot matches.
 */
#include "dynamics/PhotoPreparation.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "common/BackgroundWork.h"
#include "common/Rounding.h"
#include "engine/JpegFile.h"
#include "engine/PictureOps.h"

namespace tesselux {

bool PhotoSettings::SameAs(const PhotoSettings& other) const {
    // The frame is compared by its pixel buffer, not by its content, and the corrections count
    // only while correcting is on.
    return ShapeRatio == other.ShapeRatio && Start.Width == other.Start.Width &&
           Start.Height == other.Start.Height && CellWidth == other.CellWidth &&
           CellHeight == other.CellHeight && MaskIndex == other.MaskIndex &&
           FrameBorder == other.FrameBorder && FramedPhoto.data == other.FramedPhoto.data &&
           Correct == other.Correct && (!Correct || Corrections == other.Corrections) &&
           ForceGray == other.ForceGray;
}

cv::Size ReducedPhotoSize(int width, int height) {
    // Only the width is tested, so a portrait 1000x1600 stays as it is. With kLargestPhoto at
    // 1200, a 4000x3000 photo becomes 1200x900, its longest side taken to the limit.
    if (width <= kLargestPhoto || width <= 0 || height <= 0) {
        return {width, height};
    }
    if (height < width) {
        return {kLargestPhoto, Round(static_cast<double>(height) / width * kLargestPhoto)};
    }
    return {Round(static_cast<double>(width) / height * kLargestPhoto), kLargestPhoto};
}

namespace {

// Decodes the photo, letting the JPEG decoder skip what the 1200-pixel
// reduction would throw away anyway: a 12-megapixel photo then decodes in a
// quarter of the time.
cv::Mat ReadPhoto(const std::string& path, std::string& problem) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, bytes) || bytes.empty()) {
        problem = "cannot read " + path;
        return {};
    }
    int flags = cv::IMREAD_COLOR;
    const JpegProbe probe = ProbeJpeg(bytes);
    // Picks the largest factor of 8, 4 or 2 that still leaves the longest side at least
    // kLargestPhoto. A 4000-pixel side gives 500 at 8 and 1000 at 4, so it decodes at half, 2000.
    if (probe.problem.empty() && probe.width > kLargestPhoto) {
        const int longest = std::max(probe.width, probe.height);
        if ((longest + 7) / 8 >= kLargestPhoto) {
            flags = cv::IMREAD_REDUCED_COLOR_8;
        } else if ((longest + 3) / 4 >= kLargestPhoto) {
            flags = cv::IMREAD_REDUCED_COLOR_4;
        } else if ((longest + 1) / 2 >= kLargestPhoto) {
            flags = cv::IMREAD_REDUCED_COLOR_2;
        }
    }
    cv::Mat photo;
    try {
        photo = cv::imdecode(bytes, flags);
    } catch (const cv::Exception& error) {
        problem = error.what();
        return {};
    }
    if (photo.empty()) {
        problem = "cannot decode " + path;
    }
    return photo;
}

cv::Mat Opaque32(const cv::Mat& bitmap) {
    cv::Mat wide;
    if (bitmap.channels() == 4) {
        // The layer is opaque: whatever the photo's own alpha held is not shown.
        wide = bitmap.clone();
        wide.forEach<cv::Vec4b>([](cv::Vec4b& pixel, const int*) { pixel[3] = 255; });
    } else {
        cv::cvtColor(bitmap, wide, cv::COLOR_BGR2BGRA);
    }
    return wide;
}

}  // namespace

cv::Mat FramedAtStartSize(cv::Mat photo, const PhotoSettings& settings) {
    const int width = std::max(1, settings.Start.Width);
    const int height = std::max(1, settings.Start.Height);
    const int border = settings.FrameBorder;
    // Without a mask, or with a frame that is not of start size, the photo is only resampled to
    // start size.
    if (settings.MaskIndex == 0 || settings.FramedPhoto.size() != cv::Size(width, height)) {
        Resample(photo, width, height, ResampleKind::Linear);
        return photo;
    }
    // Example: start 200x150, border 10. The photo goes to 199x149, its inner 179x129 from (10,10)
    // is kept and pasted at (10,10), and 11 pixels of frame show on the right and bottom.
    Resample(photo, width - 1, height - 1, ResampleKind::Linear);
    if (border > 0) {
        const cv::Rect inner(border, border, width - 2 * border - 1, height - 2 * border - 1);
        photo = inner.width > 0 && inner.height > 0
                    ? photo(inner & cv::Rect(0, 0, photo.cols, photo.rows))
                    : cv::Mat();
    }
    cv::Mat framed = To24Bit(settings.FramedPhoto);
    if (!photo.empty()) {
        const cv::Rect place = cv::Rect(border, border, photo.cols, photo.rows) &
                               cv::Rect(0, 0, framed.cols, framed.rows);
        photo(cv::Rect(0, 0, place.width, place.height)).copyTo(framed(place));
    }
    return framed;
}

cv::Mat LayerBitmap(cv::Mat picture) {
    // Scales so the longer side is at most kLargestLayerSide, never below one pixel per side.
    const double fit =
        static_cast<double>(kLargestLayerSide) / std::max(picture.cols, picture.rows);
    if (fit < 1.0) {
        Resample(picture, std::max(1, Round(picture.cols * fit)),
                 std::max(1, Round(picture.rows * fit)), ResampleKind::Linear);
    }
    return Opaque32(picture);
}

PreparedPhoto PreparePhoto(const std::string& path, const PhotoSettings& settings) {
    PreparedPhoto prepared;
    prepared.Path = path;
    cv::Mat photo = ReadPhoto(path, prepared.Problem);
    if (photo.empty()) {
        return prepared;
    }
    const cv::Size reduced = ReducedPhotoSize(photo.cols, photo.rows);
    if (reduced != photo.size()) {
        Resample(photo, reduced.width, reduced.height, ResampleKind::Linear);
        prepared.WasReduced = true;
    }
    // Kept before cropping and corrections: this is the picture written back to the library as the
    // reduced copy.
    prepared.Reduced = photo.clone();

    CropToRatio(photo, settings.ShapeRatio);
    if (settings.Correct) {
        ApplyBoothCorrections(photo, settings.Corrections);
    }
    if (settings.ForceGray) {
        ToGray(photo);
    }
    const int width = std::max(1, settings.Start.Width);
    const int height = std::max(1, settings.Start.Height);
    cv::Mat start = photo.clone();
    Resample(start, width, height, ResampleKind::Linear);

    const cv::Mat layer = FramedAtStartSize(photo, settings);
    // The colours FindReplacement matches are measured on the framed layer at start size, frame
    // included.
    prepared.Colours = MeasureRegions(layer).Colours;
    prepared.Layer = LayerBitmap(layer);

    // The cell picture comes from the unframed start-size copy.
    Resample(start, settings.CellWidth, settings.CellHeight, ResampleKind::Linear);
    prepared.CellPhoto = To24Bit(start);
    return prepared;
}

// One photo being prepared or ready. The worker fills it; the interface
// thread waits on it only when a placement needs it before it is done.
struct PhotoPrefetch::Slot {
    std::string path;
    PhotoSettings settings;
    std::mutex mutex;
    std::condition_variable ready;
    // Set under the mutex once result holds the outcome, which is empty on failure; Take waits on
    // ready until then.
    bool done = false;
    PreparedPhoto result;
};

PhotoPrefetch::~PhotoPrefetch() {
    // A preparation still running owns its slot through its own pointer.
    for (auto& slot : slots_) {
        slot.reset();
    }
}

void PhotoPrefetch::Request(const std::string& path, const PhotoSettings& settings,
                            std::function<void()> ready) {
    // An identical request is already pending or done: ready is called at once and nothing new
    // starts.
    for (const auto& slot : slots_) {
        if (slot && slot->path == path && slot->settings.SameAs(settings)) {
            if (ready) {
                ready();
            }
            return;
        }
    }
    auto slot = std::make_shared<Slot>();
    slot->path = path;
    // The frame is shared, not copied: building a frame always makes a new
    // bitmap, so the one held here never changes under the worker.
    slot->settings = settings;
    // The two slots are taken in turn, so a third request replaces the oldest; that slot's worker
    // keeps its own pointer.
    slots_[next_] = slot;
    next_ = 1 - next_;
    work_.Run(
        [slot] {
            PreparedPhoto result;
            // Done even when preparing fails, so a placement that waits for
            // it goes on (without the photo) instead of waiting for ever.
            const auto finish = [&] {
                const std::lock_guard lock(slot->mutex);
                slot->result = std::move(result);
                slot->done = true;
                slot->ready.notify_all();
            };
            try {
                result = PreparePhoto(slot->path, slot->settings);
            } catch (...) {
                finish();
                throw;
            }
            finish();
        },
        std::move(ready));
}

PreparedPhoto PhotoPrefetch::Take(const std::string& path, const PhotoSettings& settings) {
    for (auto& slot : slots_) {
        if (slot && slot->path == path && slot->settings.SameAs(settings)) {
            // The slot leaves the list, so each prepared photo is handed out once; a later Take
            // for it prepares again.
            const std::shared_ptr<Slot> taken = std::exchange(slot, nullptr);
            std::unique_lock lock(taken->mutex);
            taken->ready.wait(lock, [&] { return taken->done; });
            ++hits_;
            return std::move(taken->result);
        }
    }
    ++misses_;
    // No match: this counts as a miss and the photo is prepared here, on the calling thread.
    return PreparePhoto(path, settings);
}

}  // namespace tesselux
