/*
 * Measures how library pictures look when cropped to the tile shape and remembers those looks in
 * memory and in an optional file. Looks is the entry point: it reads the named file once, then on
 * worker threads takes each picture's current memo entry, else decodes and measures it, else falls
 * back to the library analysis' colours; a look the file lacks makes it call Save. Keep seeds the
 * memo from elsewhere and KeepIn switches files. Entries, the file name and the read flag share
 * one mutex, while file reading, measuring and writing run outside it.
 */
#include "engine/bestfit/TileLooks.h"

#include <atomic>

#include <opencv2/imgproc.hpp>

#include "engine/bestfit/TileLookFile.h"

#include "engine/library/JpegFile.h"
#include "engine/library/LibraryRecords.h"
#include "engine/render/ParallelFor.h"
#include "engine/render/PictureOps.h"

namespace tesselux {

namespace {

// Enough pixels for nine region means; the decode stops at this size.
constexpr int kLookSide = 48;

bool SameColours(const RegionColours& a, const RegionColours& b) {
    return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
}

}  // namespace

bool LookOf(const cv::Mat& picture, float shapeRatio, RegionColours& colours) {
    cv::Mat cropped = picture;
    CropToRatio(cropped, shapeRatio);
    // Fewer than 3 pixels either way after cropping cannot give nine regions.
    if (cropped.cols < 3 || cropped.rows < 3) {
        return false;
    }
    cv::Mat regions;
    // INTER_AREA down to 3 × 3 averages each region's pixels; a 48 × 48 crop gives nine 16 × 16
    // means.
    cv::resize(cropped, regions, cv::Size(3, 3), 0, 0, cv::INTER_AREA);
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            // Mat indexing is (row, column), so region column x, row y is at(y, x); channels come
            // in BGR order.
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

TileLookMemo::TileLookMemo(LookMeasure measure) : measure_(std::move(measure)) {}

bool TileLookMemo::Find(const std::string& path, std::uintmax_t size,
                        std::filesystem::file_time_type time, float shapeRatio,
                        RegionColours& colours, bool& inFile) const {
    const std::lock_guard lock(mutex_);
    const auto it = entries_.find(path);
    // A look counts only if size, time stamp and shape ratio all match exactly; any edit,
    // replacement or new tile shape makes the caller measure again.
    if (it == entries_.end() || it->second.size != size || it->second.time != time ||
        it->second.shapeRatio != shapeRatio) {
        return false;
    }
    colours = it->second.colours;
    inFile = it->second.inFile;
    return true;
}

void TileLookMemo::ReadFileOnce(EngineReporter& reporter) {
    std::string file;
    {
        const std::lock_guard lock(mutex_);
        // fileRead_ is set before the read, so a missing or unusable file is tried once per name
        // given to KeepIn, not at every call; with no file named the memo is memory only.
        if (fileRead_ || file_.empty()) {
            return;
        }
        fileRead_ = true;
        file = file_;
    }
    // Read without the lock so other threads can use the memo meanwhile.
    TileLookRead read = ReadTileLooks(file);
    if (read.outcome == TileLookRead::Outcome::Invalid) {
        reporter.Log("Warning: the tile looks file " + file + " cannot be used (" + read.problem +
                     "); the looks are measured again");
        return;
    }
    const std::lock_guard lock(mutex_);
    for (StoredLook& look : read.file.looks) {
        Entry stored{
            look.size,
            std::filesystem::file_time_type(std::filesystem::file_time_type::duration(look.time)),
            read.file.shapeRatio, look.colours, true};
        // try_emplace leaves an existing entry untouched, so a look measured or kept earlier in
        // this run stays.
        auto [it, added] = entries_.try_emplace(std::move(look.path), stored);
        // A look measured in this run wins; the file holds it if it is the same.
        Entry& held = it->second;
        if (!added && held.size == stored.size && held.time == stored.time &&
            held.shapeRatio == stored.shapeRatio && SameColours(held.colours, stored.colours)) {
            held.inFile = true;
        }
    }
}

std::vector<RegionColours> TileLookMemo::Looks(const LibraryRecords& library, float shapeRatio,
                                               int threads, EngineReporter& reporter) {
    ReadFileOnce(reporter);
    const int count = library.LibraryCount;
    std::vector<RegionColours> looks(static_cast<size_t>(count) + 1);
    // Set when any answered look is missing from the file, either newly measured or held in memory
    // only; only then is the file rewritten.
    std::atomic<bool> fileLacks = false;
    ParallelFor(
        count, threads,
        [&](int item) {
            const int picture = item + 1;
            const std::string& path = library.LibraryFiles[static_cast<size_t>(picture)];
            RegionColours& look = looks[static_cast<size_t>(picture)];
            std::error_code error;
            const std::uintmax_t size = std::filesystem::file_size(path, error);
            // Either failing call leaves `error` set, and the picture takes the library analysis'
            // colours without being measured or remembered.
            const auto time = error ? std::filesystem::file_time_type()
                                    : std::filesystem::last_write_time(path, error);
            if (error) {
                look = library.ColoursOf(picture);
                return;
            }
            bool inFile = false;
            if (Find(path, size, time, shapeRatio, look, inFile)) {
                if (!inFile) {
                    fileLacks = true;
                }
                return;
            }
            // An unreadable picture also takes the library colours and is not stored, so it is
            // tried again at the next call and never marks the file as lacking.
            if (!measure_(path, shapeRatio, look)) {
                look = library.ColoursOf(picture);
                return;
            }
            fileLacks = true;
            const std::lock_guard lock(mutex_);
            // Stored with inFile false; Save marks it once the file holds it.
            entries_[path] = Entry{size, time, shapeRatio, look, false};
        },
        [&reporter](int) { reporter.KeepAlive(); });
    if (fileLacks) {
        // Save writes every look held for the library at this shape, not only the new ones, so
        // looks already in the file stay in it.
        const std::string problem = Save(library, shapeRatio);
        if (!problem.empty()) {
            reporter.Log("Warning: the tile looks file cannot be written (" + problem + ")");
        }
    }
    return looks;
}

void TileLookMemo::Keep(const std::string& path, float shapeRatio, const RegionColours& colours) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The same rule as in Looks: a path that cannot be sized or timed is not kept.
    const auto time =
        error ? std::filesystem::file_time_type() : std::filesystem::last_write_time(path, error);
    if (error) {
        return;
    }
    const std::lock_guard lock(mutex_);
    entries_[path] = Entry{size, time, shapeRatio, colours, false};
}

void TileLookMemo::KeepIn(const std::string& file) {
    const std::lock_guard lock(mutex_);
    // Naming the same file again keeps fileRead_ and the inFile marks; a new name clears both,
    // since nothing is known of the new file's contents.
    if (file == file_) {
        return;
    }
    file_ = file;
    fileRead_ = false;
    for (auto& [path, entry] : entries_) {
        entry.inFile = false;
    }
}

std::string TileLookMemo::Save(const LibraryRecords& library, float shapeRatio) {
    TileLookFile out;
    out.shapeRatio = shapeRatio;
    std::string file;
    {
        const std::lock_guard lock(mutex_);
        // No file named: nothing to write, reported as success.
        if (file_.empty()) {
            return {};
        }
        file = file_;
        for (int picture = 1; picture <= library.LibraryCount; ++picture) {
            const std::string& path = library.LibraryFiles[static_cast<size_t>(picture)];
            const auto it = entries_.find(path);
            // Only entries at this exact shape ratio are written; looks for other shapes stay in
            // memory.
            if (it != entries_.end() && it->second.shapeRatio == shapeRatio) {
                out.looks.push_back(StoredLook{path, it->second.size,
                                               it->second.time.time_since_epoch().count(),
                                               it->second.colours});
            }
        }
    }
    // Written outside the lock; the snapshot in `out` is what lands on disk.
    std::string problem = WriteTileLooks(file, out);
    if (!problem.empty()) {
        return file + ": " + problem;
    }
    const std::lock_guard lock(mutex_);
    // If KeepIn named another file during the write, the marks would describe the wrong file, so
    // none are set.
    if (file != file_) {
        return {};
    }
    for (const StoredLook& look : out.looks) {
        // Unless replaced while the file was written.
        const auto it = entries_.find(look.path);
        // Marked only if the entry still equals what was written, so a look replaced during the
        // write stays unsaved and makes the next call save again.
        if (it != entries_.end() && it->second.size == look.size &&
            it->second.time.time_since_epoch().count() == look.time &&
            it->second.shapeRatio == shapeRatio && SameColours(it->second.colours, look.colours)) {
            it->second.inFile = true;
        }
    }
    return {};
}

void TileLookMemo::Clear() {
    const std::lock_guard lock(mutex_);
    // Only entries are cleared; the file name and read flag stay, so the file is not read again
    // until KeepIn names another.
    entries_.clear();
}

TileLookMemo& TileLookMemo::Shared() {
    // Built once on first use, with MeasureTileLook as its measure.
    static TileLookMemo memo;
    return memo;
}

}  // namespace tesselux
