/*
 * Writes an export picture through libvips, fed with rows rendered strip by strip. WriteExport
 * declares a 3-band sRGB image whose generate callback calls StripSource::Fill, and the saver
 * (dzsave, tiffsave or jpegsave) pulls rows as it needs them. StripSource renders each strip
 * through the StripRenderer, converts it from BGR to RGB, keeps the last few, reports progress and
 * checks for cancellation. A render error or a cancel stops generation. TIFF and JPEG are written
 * to a temporary path that is renamed only on success.
 */
#include "export/ExportWriter.h"

#include <vips/vips.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <utility>

#include "engine/library/SafeWrite.h"

namespace tesselux {
namespace {

namespace fs = std::filesystem;

// A few strips are kept, so the rows of a request that spans two strips,
// and the neighbours the pyramid's shrink reads, are drawn once.
constexpr size_t kStripsKept = 4;
constexpr int kTiffTile = 256;
// With an overlap of 1 on each side, a 254-pixel Deep Zoom tile gives inner tile files 256 pixels
// wide.
constexpr int kDeepZoomTile = 254;

bool StartVips() {
    // A function-local static runs VIPS_INIT once, even across threads. A failure is remembered
    // and not retried.
    static const bool started = VIPS_INIT("tesselux-export") == 0;
    return started;
}

// Reads and clears the libvips error buffer and trims trailing newlines and spaces; an empty
// buffer gives a generic message.
std::string VipsProblem() {
    std::string text = vips_error_buffer();
    vips_error_clear();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text.empty() ? "libvips failed" : text;
}

// Hands libvips the strips it asks for.
class StripSource {
public:
    StripSource(const StripRenderer& renderer, const ExportProgress& progress)
        : renderer_(renderer), progress_(progress) {}

    bool Cancelled() const { return cancelled_; }
    const std::string& Problem() const { return problem_; }

    // Copies the rows of `area` (export pixels) into the region.
    int Fill(VipsRegion* region) {
        // A strip is TileHeight rows tall. With tile height 100, row 250 is row 50 of strip 2. The
        // lock is held for the whole fill because every libvips thread shares this source and its
        // kept strips. Cancellation is checked once per fill, before any row.
        const VipsRect& area = region->valid;
        const int tileHeight = renderer_.TileHeight();
        const std::lock_guard lock(mutex_);
        if (progress_.cancelled && progress_.cancelled()) {
            cancelled_ = true;
            return -1;
        }
        for (int y = area.top; y < area.top + area.height; ++y) {
            const cv::Mat* strip = StripLocked(y / tileHeight);
            if (!strip) {
                return -1;
            }
            const cv::Mat line = strip->row(y % tileHeight);
            auto* to = VIPS_REGION_ADDR(region, area.left, y);
            // Three bytes per pixel: area.width pixels starting at column area.left.
            std::memcpy(to, line.ptr(0, area.left), static_cast<size_t>(area.width) * 3);
        }
        return 0;
    }

private:
    // A linear search, because at most four strips are kept. A strip that is not kept is rendered,
    // and a renderer exception becomes problem_ with a null result.
    const cv::Mat* StripLocked(int row) {
        for (const auto& [number, strip] : strips_) {
            if (number == row) {
                return &strip;
            }
        }
        cv::Mat strip;
        try {
            strip = renderer_.RenderStrip(row);
        } catch (const std::exception& failure) {
            problem_ = failure.what();
            return nullptr;
        }
        // BGR to the RGB order libvips writes.
        cv::Mat rgb;
        cv::cvtColor(strip, rgb, cv::COLOR_BGR2RGB);
        strips_.emplace_back(row, std::move(rgb));
        // The oldest strip is dropped, so a strip asked for again later is rendered again.
        if (strips_.size() > kStripsKept) {
            strips_.pop_front();
        }
        // Progress counts only the highest strip reached, so a re-rendered strip is not reported
        // again. The callback runs under the lock, on a libvips thread.
        if (row + 1 > done_) {
            done_ = row + 1;
            if (progress_.progress) {
                progress_.progress(done_, renderer_.Strips());
            }
        }
        // Pushing and popping at the ends of a deque leave references to the other elements valid;
        // Fill uses this pointer for a single row, under the lock.
        return &strips_.back().second;
    }

    const StripRenderer& renderer_;
    const ExportProgress& progress_;
    std::mutex mutex_;
    std::deque<std::pair<int, cv::Mat>> strips_;
    int done_ = 0;
    bool cancelled_ = false;
    std::string problem_;
};

// Every sequence is the same StripSource, which is why its work is serialised by its mutex.
void* StartSequence(VipsImage*, void* source, void*) { return source; }

// A non-zero result sets stop, so libvips ends the pipeline and the saver fails.
int Generate(VipsRegion* region, void* sequence, void*, void*, gboolean* stop) {
    auto* source = static_cast<StripSource*>(sequence);
    const int result = source->Fill(region);
    if (result != 0) {
        *stop = TRUE;
    }
    return result;
}

int StopSequence(void*, void*, void*) { return 0; }

// Owns one reference of a libvips image.
struct ImageRef {
    // Releases the image on every return path. It is declared after the StripSource in
    // WriteExport, so it is destroyed first.
    VipsImage* image = nullptr;
    ~ImageRef() {
        if (image) {
            g_object_unref(image);
        }
    }
};

}  // namespace

// The product is taken in long long at 3 bytes per pixel against 3500 MiB. Example: 40000 x 30000
// is 3.6e9 bytes, classic TIFF; 40000 x 31000 is 3.72e9 bytes, BigTIFF.
bool NeedsBigTiff(long long width, long long height) {
    // Deflate rarely grows pixels, but a file of nearly 4 GiB uncompressed is
    // written as BigTIFF rather than risk a broken classic one.
    return width * height * 3 > 3500LL * 1024 * 1024;
}

std::string WriteExport(const StripRenderer& renderer, const ExportTarget& target,
                        const ExportProgress& progress) {
    if (!StartVips()) {
        return "libvips could not start: " + VipsProblem();
    }
    const cv::Size size = renderer.Size();
    // The JPEG side limit is checked before any strip is rendered.
    if (target.Kind == ExportKind::Jpeg && std::max(size.width, size.height) > 65500) {
        return "a JPEG holds at most 65500 pixels a side; this export is " +
               std::to_string(size.width) + " x " + std::to_string(size.height) +
               ": write a TIFF or use a smaller tile width";
    }
    StripSource source(renderer, progress);
    ImageRef picture{vips_image_new()};
    // The DPI is raised to at least 1 and given in pixels per millimetre, so 300 DPI gives about
    // 11.81.
    const double pixelsPerMm = std::max(1, target.Dpi) / 25.4;
    vips_image_init_fields(picture.image, size.width, size.height, 3, VIPS_FORMAT_UCHAR,
                           VIPS_CODING_NONE, VIPS_INTERPRETATION_sRGB, pixelsPerMm, pixelsPerMm);
    // FATSTRIP asks libvips for wide, short regions, close to the strips the renderer draws.
    if (vips_image_pipelinev(picture.image, VIPS_DEMAND_STYLE_FATSTRIP, nullptr) != 0 ||
        vips_image_generate(picture.image, StartSequence, Generate, StopSequence, &source,
                            nullptr) != 0) {
        return VipsProblem();
    }

    int result = 0;
    std::string written;
    // The pyramid is written straight to target.Path, with JPEG tiles at quality 85.
    if (target.Kind == ExportKind::DeepZoom) {
        result =
            vips_dzsave(picture.image, target.Path.c_str(), "layout", VIPS_FOREIGN_DZ_LAYOUT_DZ,
                        "tile_size", kDeepZoomTile, "overlap", 1, "suffix", ".jpg[Q=85]", nullptr);
    } else {
        // Written beside the target and renamed when complete, so a failed or
        // cancelled export never leaves half a picture under the real name.
        written = TemporaryPathFor(target.Path);
        if (target.Kind == ExportKind::Tiff) {
            result = vips_tiffsave(picture.image, written.c_str(), "tile", TRUE, "tile_width",
                                   kTiffTile, "tile_height", kTiffTile, "compression",
                                   VIPS_FOREIGN_TIFF_COMPRESSION_LZW, "predictor",
                                   VIPS_FOREIGN_TIFF_PREDICTOR_HORIZONTAL, "bigtiff",
                                   NeedsBigTiff(size.width, size.height) ? TRUE : FALSE, "resunit",
                                   VIPS_FOREIGN_TIFF_RESUNIT_INCH, nullptr);
        } else {
            result =
                vips_jpegsave(picture.image, written.c_str(), "Q", target.JpegQuality, nullptr);
        }
    }
    // A cancel or render error makes the saver fail as well, so those are reported before the
    // generic libvips message.
    std::string problem;
    if (source.Cancelled()) {
        problem = "cancelled";
    } else if (!source.Problem().empty()) {
        problem = source.Problem();
    } else if (result != 0) {
        problem = VipsProblem();
    }
    // Any message left in the buffer is cleared, so the next export does not report it.
    vips_error_clear();
    if (!written.empty()) {
        std::error_code error;
        if (problem.empty()) {
            // The temporary file is renamed only when nothing went wrong; after any problem, the
            // rename included, it is removed.
            fs::rename(written, target.Path, error);
            if (error) {
                problem =
                    "cannot rename " + written + " to " + target.Path + ": " + error.message();
            }
        }
        if (!problem.empty()) {
            fs::remove(written, error);
        }
    }
    return problem;
}

}  // namespace tesselux
