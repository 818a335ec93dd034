/*
 * Turns a photo file into what a placement needs: a reduced copy, a layer bitmap (the cropped
 * photo in its frame, or the whole photo on a background), the colours of the framed picture and a
 * cell-sized photo. PreparePhoto does this in one pass, reading through ReadPhoto and building the
 * layer with FramedAtStartSize or WholeAtStartSize, then LayerBitmap. PhotoPrefetch keeps two
 * slots and runs PreparePhoto as background work, each slot keyed by path and by settings compared
 * with SameAs. Take hands over a matching slot's result, waiting for it if needed, and otherwise
 * prepares the photo on the calling thread.
 */
#include "dynamics/live/PhotoPreparation.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "common/BackgroundWork.h"
#include "common/Rounding.h"
#include "engine/library/JpegFile.h"
#include "engine/render/Colour.h"
#include "engine/render/PictureOps.h"

namespace tesselux {

// The frame is compared by its pixel buffer pointer, not its pixels, which works because a new
// frame is always a new bitmap. Corrections count only when Correct is on, and BackColour only
// when WholePhoto is on.
bool PhotoSettings::SameAs(const PhotoSettings& other) const {
    return ShapeRatio == other.ShapeRatio && Start.Width == other.Start.Width &&
           Start.Height == other.Start.Height && CellWidth == other.CellWidth &&
           CellHeight == other.CellHeight && MaskIndex == other.MaskIndex &&
           FrameBorder == other.FrameBorder && FramedPhoto.data == other.FramedPhoto.data &&
           Correct == other.Correct && (!Correct || Corrections == other.Corrections) &&
           ForceGray == other.ForceGray && WholePhoto == other.WholePhoto &&
           (!WholePhoto || BackColour == other.BackColour);
}

// The longer side becomes kLargestPhoto and the other keeps the aspect ratio. With 1200, a
// 4000x3000 photo becomes 1200 x Round(3000/4000*1200) = 1200x900. Sizes that are not positive
// pass through unchanged.
cv::Size ReducedPhotoSize(int width, int height) {
    if (width <= kLargestPhoto || width <= 0 || height <= 0) {
        return {width, height};
    }
    if (height < width) {
        return {kLargestPhoto, Round(static_cast<double>(height) / width * kLargestPhoto)};
    }
    return {Round(static_cast<double>(width) / height * kLargestPhoto), kLargestPhoto};
}

namespace {

// Decodes the photo upright, letting the JPEG decoder skip what the
// 1200-pixel reduction would throw away anyway: a 12-megapixel photo then
// decodes in a quarter of the time.
cv::Mat ReadPhoto(const std::string& path, std::string& problem) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, bytes) || bytes.empty()) {
        problem = "cannot read " + path;
        return {};
    }
    int reduction = 1;
    const JpegProbe probe = ProbeJpeg(bytes);
    // Picks the largest decoder factor whose rounded-up longest side still reaches kLargestPhoto,
    // so the later resample only shrinks. For a longest side of 4000 with 1200: 4000/8=500 and
    // 4000/4=1000 are too small, 4000/2=2000 fits, so the reduction is 2.
    if (probe.problem.empty() && probe.UprightWidth() > kLargestPhoto) {
        const int longest = std::max(probe.width, probe.height);
        for (const int factor : {8, 4, 2}) {
            if ((longest + factor - 1) / factor >= kLargestPhoto) {
                reduction = factor;
                break;
            }
        }
    }
    const cv::Mat photo = DecodeUpright(bytes, reduction);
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
        // Forces the alpha of every pixel to fully opaque.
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
    // With no mask, or a frame bitmap that is not exactly the start size, the photo is simply
    // resampled to the start size and no frame is drawn.
    if (settings.MaskIndex == 0 || settings.FramedPhoto.size() != cv::Size(width, height)) {
        Resample(photo, width, height, ResampleKind::Linear);
        return photo;
    }
    // The photo is resampled one pixel short of the start size. With a border, it is cut to the
    // inner rectangle and clipped to its own bounds, then pasted at (border, border) onto a 24-bit
    // copy of the frame, clipped to the frame.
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

namespace {

// The inner part of the start size a frame leaves for the photo, as
// FramedAtStartSize draws it; all of it without a frame.
cv::Rect PhotoArea(const PhotoSettings& settings, int width, int height) {
    const int border = settings.FrameBorder;
    if (settings.MaskIndex == 0 || settings.FramedPhoto.size() != cv::Size(width, height)) {
        return {0, 0, width, height};
    }
    // The same inner rectangle FramedAtStartSize cuts. When the border leaves no room, the whole
    // start size is used instead.
    const cv::Rect inner(border, border, width - 2 * border - 1, height - 2 * border - 1);
    return inner.width > 0 && inner.height > 0 ? inner : cv::Rect(0, 0, width, height);
}

}  // namespace

cv::Mat WholeAtStartSize(const cv::Mat& photo, const PhotoSettings& settings,
                         cv::Rect2d& landingCrop) {
    const int width = std::max(1, settings.Start.Width);
    const int height = std::max(1, settings.Start.Height);
    const cv::Vec3b back = PixelOf(settings.BackColour);
    const cv::Scalar backColour(back[0], back[1], back[2]);
    const cv::Rect area = PhotoArea(settings, width, height);
    // Without a frame the canvas is plain background. With a frame it is a clone, so filling the
    // photo area never writes into the shared settings.FramedPhoto.
    cv::Mat canvas = area.width == width && area.height == height
                         ? cv::Mat(height, width, CV_8UC3, backColour)
                         : To24Bit(settings.FramedPhoto).clone();
    canvas(area).setTo(backColour);
    // The whole area is the landing crop when there is no photo to fit.
    landingCrop = cv::Rect2d(area.x, area.y, area.width, area.height);
    if (photo.empty()) {
        return canvas;
    }
    // The photo is fitted inside the area and centred. Example: area 300x200 and photo 1200x900
    // give fit = min(0.25, 0.222) = 0.222, so the photo is 267x200, placed 16 pixels in from the
    // area's left.
    const double fit = std::min(static_cast<double>(area.width) / photo.cols,
                                static_cast<double>(area.height) / photo.rows);
    const int fittedWidth = std::clamp(Round(photo.cols * fit), 1, area.width);
    const int fittedHeight = std::clamp(Round(photo.rows * fit), 1, area.height);
    cv::Mat fitted = To24Bit(photo);
    Resample(fitted, fittedWidth, fittedHeight, ResampleKind::Linear);
    const cv::Rect place(area.x + (area.width - fittedWidth) / 2,
                         area.y + (area.height - fittedHeight) / 2, fittedWidth, fittedHeight);
    fitted.copyTo(canvas(place));

    // The crop CropToRatio makes of the photo, in the canvas's pixels.
    const double ratio = settings.ShapeRatio;
    const double aspect = static_cast<double>(photo.cols) / photo.rows;
    double cropWidth = photo.cols;
    double cropHeight = photo.rows;
    // A wider photo loses width and a taller one loses height. With ratio 1 and a 1200x900 photo,
    // cropWidth = 900, and the crop is then scaled into canvas pixels by fittedWidth / 1200 and
    // fittedHeight / 900.
    if (aspect > ratio) {
        cropWidth = Round(ratio * photo.rows);
    } else if (aspect < ratio) {
        cropHeight = Round(photo.cols / ratio);
    }
    const double scaleX = static_cast<double>(fittedWidth) / photo.cols;
    const double scaleY = static_cast<double>(fittedHeight) / photo.rows;
    landingCrop = cv::Rect2d(place.x + (photo.cols - cropWidth) / 2 * scaleX,
                             place.y + (photo.rows - cropHeight) / 2 * scaleY, cropWidth * scaleX,
                             cropHeight * scaleY);
    return canvas;
}

cv::Mat LayerBitmap(cv::Mat picture) {
    // Only a longest side over kLargestLayerSide is shrunk. Smaller pictures keep their size and
    // are only widened to opaque 4 channels.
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
    // Reduced holds the photo after the size reduction and before any crop or correction.
    const cv::Size reduced = ReducedPhotoSize(photo.cols, photo.rows);
    if (reduced != photo.size()) {
        Resample(photo, reduced.width, reduced.height, ResampleKind::Linear);
        prepared.WasReduced = true;
    }
    prepared.Reduced = photo.clone();

    // The corrections and the gray work pixel by pixel: on the whole photo
    // they give its crop the same pixels as on the crop alone.
    cv::Mat whole;
    // In whole-photo mode the corrections and gray run before the crop, so the shown whole photo
    // and the cropped photo get the same pixels. Otherwise they run on the crop alone.
    if (settings.WholePhoto) {
        if (settings.Correct) {
            ApplyBoothCorrections(photo, settings.Corrections);
        }
        if (settings.ForceGray) {
            ToGray(photo);
        }
        whole = photo.clone();
    }
    CropToRatio(photo, settings.ShapeRatio);
    if (!settings.WholePhoto && settings.Correct) {
        ApplyBoothCorrections(photo, settings.Corrections);
    }
    if (!settings.WholePhoto && settings.ForceGray) {
        ToGray(photo);
    }
    const int width = std::max(1, settings.Start.Width);
    const int height = std::max(1, settings.Start.Height);
    // A copy of the cropped photo at start size, taken before framing. It is resampled to cell
    // size at the end.
    cv::Mat start = photo.clone();
    Resample(start, width, height, ResampleKind::Linear);

    const cv::Mat layer = FramedAtStartSize(photo, settings);
    // The colours always come from the framed crop, even when the layer shows the whole photo.
    prepared.Colours = MeasureRegions(layer).Colours;
    if (settings.WholePhoto) {
        const cv::Mat shown = WholeAtStartSize(whole, settings, prepared.LandingCrop);
        prepared.Layer = LayerBitmap(shown);
        // The layer may hold fewer pixels than the start size.
        const double scale = static_cast<double>(prepared.Layer.cols) / shown.cols;
        const cv::Rect2d& crop = prepared.LandingCrop;
        prepared.LandingCrop =
            cv::Rect2d(crop.x * scale, crop.y * scale, crop.width * scale, crop.height * scale);
    } else {
        prepared.Layer = LayerBitmap(layer);
    }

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
    bool done = false;
    PreparedPhoto result;
};

// Dropping the slots releases only this object's references. A running job keeps its slot alive
// through its own captured pointer until it finishes.
PhotoPrefetch::~PhotoPrefetch() {
    // A preparation still running owns its slot through its own pointer.
    for (auto& slot : slots_) {
        slot.reset();
    }
}

void PhotoPrefetch::Request(const std::string& path, const PhotoSettings& settings,
                            std::function<void()> ready) {
    // A repeated request with the same path and settings starts no new job. `ready` runs at once
    // even if that preparation is still running, and Take then waits for it.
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
    // Two slots are filled in turn, so a third request replaces the older one. A replaced slot's
    // job still runs to its end, but its result is never taken.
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
            // If preparing throws, `done` is still set before the rethrow, so a waiting Take wakes
            // up and receives the empty default result.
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
            // The slot is emptied before waiting, so each prepared result is handed out once, and
            // a second Take for the same photo prepares it afresh. The wait blocks the calling
            // thread until the worker sets `done`.
            const std::shared_ptr<Slot> taken = std::exchange(slot, nullptr);
            std::unique_lock lock(taken->mutex);
            taken->ready.wait(lock, [&] { return taken->done; });
            ++hits_;
            return std::move(taken->result);
        }
    }
    // On a miss the photo is prepared on the calling thread, so the caller pays the full
    // preparation time.
    ++misses_;
    return PreparePhoto(path, settings);
}

}  // namespace tesselux
