/*
 * Builds the picture library: lists the .jpg files of a folder into 1-based LibraryRecords,
 * measures each picture's regions or takes them from a cache, drops files that cannot be used, and
 * sorts the records by key. AnalyseLibrary is the entry: with a cache file present it lists the
 * folder when needed, loads the cache and re-measures turned photos; otherwise, or when the cache
 * cannot be used, MeasureLibrary measures every picture in parallel and saves the cache with the
 * tile looks beside it. MeasurementMemo keeps results per path, and its entries with cell size and
 * shape ratio 0 mark files that failed to decode.
 */
#include "engine/library/Library.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

#include "common/FileSearch.h"
#include "engine/bestfit/TileLookFile.h"
#include "engine/bestfit/TileLooks.h"
#include "engine/library/JpegFile.h"
#include "engine/library/LibraryCache.h"
#include "engine/render/ParallelFor.h"
#include "engine/render/PictureOps.h"

namespace fs = std::filesystem;

namespace tesselux {

namespace {

// Compared without regard to case, so photo.JPG counts; .jpeg does not.
bool HasJpgExtension(const std::string& name) {
    if (name.size() < 5) {  // a bare ".jpg" is a hidden name, not a picture
        return false;
    }
    std::string extension = name.substr(name.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".jpg";
}

// Entries that cannot be examined go to the reporter like every other line of
// the listing: on the thread that lists, which may be the build worker.
std::vector<std::string> ListJpgFiles(const std::string& folder, EngineReporter& reporter) {
    // Only regular files with the extension are kept, in the order ListFolder returns them.
    std::vector<std::string> names;
    const SkippedEntryReport skipped = [&reporter](const std::string& line) { reporter.Log(line); };
    for (const FolderEntry& entry : ListFolder(folder, skipped)) {
        if (entry.isRegularFile && HasJpgExtension(entry.name)) {
            names.push_back(entry.name);
        }
    }
    // A folder already ending in '/' gets no second slash; an empty folder gives paths that start
    // with '/'.
    std::string prefix = folder;
    if (prefix.empty() || prefix.back() != '/') {
        prefix += '/';
    }
    for (auto& name : names) {
        name = prefix + name;
    }
    return names;
}

std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }

void LogSkipped(EngineReporter& reporter, const std::string& path, const std::string& problem) {
    reporter.Log("Warning: library picture " + FileName(path) + " skipped (" + problem + ")");
}

void WarnNoLibrary(EngineReporter& reporter, const TextLookup& text) {
    // The two texts become one warning, joined by a \r\n line break.
    reporter.Warning(text(106) + "\r\n" + text(107));
}

// "Library loaded (1000 pictures)": the pictures in use, bad files dropped.
void LogLibraryLoaded(EngineReporter& reporter, const TextLookup& text, int count) {
    reporter.Log(text(164) + " (" + std::to_string(count) + " " + text(kPicturesTextKey) + ")");
}

// Keeps the pictures whose entry in `keep` is true, in their order.
void KeepPictures(LibraryRecords& library, const std::vector<bool>& keep) {
    // Compacts in place: kept never runs ahead of picture, so each copy reads a slot not yet
    // overwritten. keep = {-, true, false, true} moves picture 3 to slot 2 and Resize(2) drops the
    // rest; keep needs LibraryCount + 1 entries, index 0 unused.
    int kept = 0;
    for (int picture = 1; picture <= library.LibraryCount; ++picture) {
        if (!keep[picture]) {
            continue;
        }
        ++kept;
        library.LibraryFiles[kept] = library.LibraryFiles[picture];
        library.LibraryRed[kept] = library.LibraryRed[picture];
        library.LibraryGreen[kept] = library.LibraryGreen[picture];
        library.LibraryBlue[kept] = library.LibraryBlue[picture];
        library.LibraryKey[kept] = library.LibraryKey[picture];
    }
    library.Resize(kept);
}

}  // namespace

PictureMeasurement MeasureLibraryPicture(const std::string& path, int cellSize, float shapeRatio) {
    PictureMeasurement result;
    // A cell size below 1 is treated as 1; covers accepts any reduction that still leaves both
    // upright sides at least that large, so the decode is as small as that allows.
    const int side = std::max(cellSize, 1);
    JpegPicture picture =
        ReadJpeg(path, [side](int width, int height) { return width >= side && height >= side; });
    if (!picture.problem.empty()) {
        result.problem = picture.problem;
        return result;
    }
    // The tile's own look for Best fit, from the same decode.
    RegionColours look;
    // The look comes from the decoded bitmap before it is resampled; a failed LookOf keeps no look
    // but does not fail the measurement.
    if (LookOf(picture.bitmap, shapeRatio, look)) {
        TileLookMemo::Shared().Keep(path, shapeRatio, look);
    }
    // Square first, then cropped: the measurement sees the same distorted
    // square as it always has, while the rendering crops before scaling.
    Resample(picture.bitmap, side, side, ResampleKind::Linear);
    CropToRatio(picture.bitmap, shapeRatio);
    result.measured = MeasureRegions(picture.bitmap);
    return result;
}

// An entry counts only while the file's size and write time match those stored, so a replaced
// picture is measured again. The file is queried before locking, and a file that cannot be queried
// is never found.
bool MeasurementMemo::Find(const std::string& path, int cellSize, float shapeRatio,
                           PictureMeasurement& found) const {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error) {
        return false;
    }
    const auto time = fs::last_write_time(path, error);
    if (error) {
        return false;
    }
    const std::lock_guard lock(mutex_);
    const auto it = entries_.find(path);
    if (it == entries_.end() || it->second.size != size || it->second.time != time ||
        it->second.cellSize != cellSize || it->second.shapeRatio != shapeRatio) {
        return false;
    }
    found = it->second.measurement;
    return true;
}

void MeasurementMemo::Clear() {
    const std::lock_guard lock(mutex_);
    entries_.clear();
}

void MeasurementMemo::Keep(const std::string& path, int cellSize, float shapeRatio,
                           const PictureMeasurement& measurement) {
    // A file whose size or time cannot be read is not kept, since Find could never match it; a
    // second Keep for a path replaces the first.
    std::error_code error;
    Entry entry;
    entry.size = fs::file_size(path, error);
    if (error) {
        return;
    }
    entry.time = fs::last_write_time(path, error);
    if (error) {
        return;
    }
    entry.cellSize = cellSize;
    entry.shapeRatio = shapeRatio;
    entry.measurement = measurement;
    const std::lock_guard lock(mutex_);
    entries_[path] = std::move(entry);
}

bool ListLibrary(LibraryRecords& library, const std::string& folder, bool dropBadFiles,
                 EngineReporter& reporter, const TextLookup& text, const MeasurementMemo* memo,
                 std::vector<std::string>* turned) {
    // Beyond kMaxPictures, the later files in listing order are left out with one warning. Without
    // dropBadFiles the listing is taken as it is and no load line is logged.
    reporter.Status(text(139) + "...");
    std::vector<std::string> files = ListJpgFiles(folder, reporter);
    const int found = static_cast<int>(files.size());
    const int count = std::min(found, LibraryRecords::kMaxPictures);
    files.resize(static_cast<size_t>(count));
    library.Resize(count);
    for (int picture = 1; picture <= count; ++picture) {
        // Records are numbered from 1, the listed files from 0.
        library.LibraryFiles[picture] = files[static_cast<size_t>(picture) - 1];
    }
    char line[256];
    if (found > count) {
        std::snprintf(line, sizeof line,
                      "Warning: the library holds %d pictures; the first %d are used, %d left out",
                      found, count, found - count);
        reporter.Log(line);
    }
    if (dropBadFiles) {
        // Each file is read whole and probed but not decoded; the byte buffer is reused from file
        // to file.
        std::vector<bool> keep(static_cast<size_t>(count) + 1, true);
        std::vector<std::uint8_t> bytes;
        for (int picture = 1; picture <= count; ++picture) {
            const std::string& path = library.LibraryFiles[picture];
            JpegProbe probe;
            std::string problem = CheckLibraryFile(path, bytes, &probe);
            // Turned photos are collected only when they pass the check, for
            // RemeasureTurnedPictures.
            if (problem.empty() && probe.orientation != 1 && turned != nullptr) {
                turned->push_back(path);
            }
            PictureMeasurement known;
            if (problem.empty() && memo != nullptr && memo->Find(path, 0, 0, known)) {
                problem = known.problem;  // passed the check, but never decoded
            }
            if (!problem.empty()) {
                keep[picture] = false;
                LogSkipped(reporter, path, problem);
            }
        }
        KeepPictures(library, keep);
        LogLibraryLoaded(reporter, text, library.LibraryCount);
    }
    // An empty library, whether the folder held no .jpg files or every one was dropped, warns and
    // answers false.
    if (library.LibraryCount == 0) {
        WarnNoLibrary(reporter, text);
        return false;
    }
    return true;
}

bool MeasureLibrary(LibraryRecords& library, const LibrarySettings& settings,
                    EngineReporter& reporter, const TextLookup& text, MeasurementMemo* memo) {
    // The folder is listed without the bad-file pass: files that fail to read or decode are
    // dropped below from their measurement's problem.
    if (!ListLibrary(library, settings.LibraryFolder, false, reporter, text)) {
        return false;
    }
    const int count = library.LibraryCount;
    reporter.Status(text(118) + "...");
    reporter.Progress(0, count);

    // One slot per picture, index 0 unused, each written only by its own item.
    std::vector<PictureMeasurement> results(static_cast<size_t>(count) + 1);
    int shown = 0;
    ParallelFor(
        count, settings.Threads,
        [&](int item) {
            const int picture = item + 1;
            const std::string& path = library.LibraryFiles[picture];
            PictureMeasurement& result = results[static_cast<size_t>(picture)];
            // A memo hit for the current settings, or a kept failure under 0, 0, skips the decode.
            if (memo && (memo->Find(path, settings.CellSize, settings.ShapeRatio, result) ||
                         memo->Find(path, 0, 0, result))) {
                return;
            }
            result = MeasureLibraryPicture(path, settings.CellSize, settings.ShapeRatio);
            if (memo) {
                // A picture that cannot be decoded stays bad for the run at
                // any cell size, so the cache listing leaves it out as well.
                const bool bad = !result.problem.empty();
                memo->Keep(path, bad ? 0 : settings.CellSize, bad ? 0 : settings.ShapeRatio,
                           result);
            }
        },
        [&](int done) {
            // Progress moves in steps of ten: shown 17 then done 23 reports 20 and sets shown to
            // 23; KeepAlive runs on every call.
            if (done / 10 != shown / 10) {
                shown = done;
                reporter.Progress(done - done % 10, count);
            }
            reporter.KeepAlive();
        });

    std::vector<bool> keep(static_cast<size_t>(count) + 1, true);
    // Results are applied in picture order after the parallel part, so stored measurements and
    // skip lines follow the listing.
    for (int picture = 1; picture <= count; ++picture) {
        const PictureMeasurement& result = results[static_cast<size_t>(picture)];
        if (result.problem.empty()) {
            library.StoreMeasurement(picture, result.measured);
        } else {
            keep[picture] = false;
            LogSkipped(reporter, library.LibraryFiles[picture], result.problem);
        }
    }
    KeepPictures(library, keep);
    LogLibraryLoaded(reporter, text, library.LibraryCount);
    if (library.LibraryCount == 0) {
        WarnNoLibrary(reporter, text);
        return false;
    }
    // Sorting and the level table run on the compacted records, after every dropped picture is
    // gone.
    SortLibraryByKey(library);
    BuildLevelToRank(library);
    // Without a cache file neither the cache nor the tile looks are saved.
    if (!settings.CacheFile.empty()) {
        const std::string problem = SaveLibraryCache(settings.CacheFile, library);
        if (!problem.empty()) {
            reporter.Log("Warning: the library cache " + settings.CacheFile +
                         " cannot be written (" + problem + ")");
        }
        // The analysis has just seen every picture's tile look: kept beside
        // the cache, a later run's Best fit decodes nothing.
        TileLookMemo& looks = TileLookMemo::Shared();
        looks.KeepIn(TileLookFileFor(settings.CacheFile));
        const std::string looksProblem = looks.Save(library, settings.ShapeRatio);
        if (!looksProblem.empty()) {
            reporter.Log("Warning: the tile looks file cannot be written (" + looksProblem + ")");
        }
    }
    reporter.Progress(0, count);
    library.LibraryReady = true;
    return true;
}

namespace {

// Measures again the cached pictures named in `turned`; true (and the
// records re-sorted) when any measurement differed from the cache's.
bool RemeasureTurnedPictures(LibraryRecords& library, const LibrarySettings& settings,
                             const std::vector<std::string>& turned, EngineReporter& reporter,
                             MeasurementMemo* memo) {
    // Collects the record positions whose file is named in turned.
    std::vector<int> pictures;
    for (int picture = 1; picture <= library.LibraryCount; ++picture) {
        if (std::find(turned.begin(), turned.end(), library.LibraryFiles[picture]) !=
            turned.end()) {
            pictures.push_back(picture);
        }
    }
    if (pictures.empty()) {
        return false;
    }
    std::vector<PictureMeasurement> results(pictures.size());
    // Only memo hits for the current settings are used, and a failure is not kept, unlike in
    // MeasureLibrary.
    ParallelFor(static_cast<int>(pictures.size()), settings.Threads, [&](int item) {
        const std::string& path = library.LibraryFiles[pictures[static_cast<size_t>(item)]];
        PictureMeasurement& result = results[static_cast<size_t>(item)];
        if (memo && memo->Find(path, settings.CellSize, settings.ShapeRatio, result)) {
            return;
        }
        result = MeasureLibraryPicture(path, settings.CellSize, settings.ShapeRatio);
        if (memo && result.problem.empty()) {
            memo->Keep(path, settings.CellSize, settings.ShapeRatio, result);
        }
    });
    // The keys go back to picture order, so the sort below orders the library
    // exactly as a measurement of the whole library would.
    LibraryRecords measured = library;
    for (int rank = 1; rank <= library.LibraryCount; ++rank) {
        // LibraryOrder[rank] is the listing position of the picture at that rank, which receives
        // that rank's key.
        measured.LibraryKey[library.LibraryOrder[rank]] = library.LibraryKey[rank];
    }
    // The keys in picture order before any StoreMeasurement, to tell afterwards whether one
    // changed.
    const std::vector<int> keysByPicture = measured.LibraryKey;
    for (size_t item = 0; item < pictures.size(); ++item) {
        // A picture that cannot be decoded now keeps what the cache says.
        if (results[item].problem.empty()) {
            measured.StoreMeasurement(pictures[item], results[item].measured);
        }
    }
    // Equal keys and colours mean the cache was already right: nothing is sorted, and the caller
    // does not save.
    if (measured.LibraryKey == keysByPicture && measured.LibraryRed == library.LibraryRed &&
        measured.LibraryGreen == library.LibraryGreen &&
        measured.LibraryBlue == library.LibraryBlue) {
        return false;
    }
    SortLibraryByKey(measured);
    BuildLevelToRank(measured);
    // The library is replaced only when a measurement differed.
    library = std::move(measured);
    reporter.Log("The library cache held " + std::to_string(pictures.size()) +
                 " turned photos measured on their side; they were measured again");
    return true;
}

}  // namespace

bool AnalyseLibrary(LibraryRecords& library, const LibrarySettings& settings,
                    EngineReporter& reporter, const TextLookup& text, MeasurementMemo* memo) {
    // The tile look memo is pointed at the file beside the cache, or at none, before anything is
    // measured or loaded.
    TileLookMemo::Shared().KeepIn(settings.CacheFile.empty() ? std::string()
                                                             : TileLookFileFor(settings.CacheFile));
    std::error_code error;
    if (!settings.CacheFile.empty() && fs::is_regular_file(settings.CacheFile, error)) {
        // The cache names no files: it belongs to the listing in force. A
        // program that has not listed the library yet lists it first.
        // Only such a cache can come from an earlier program that measured
        // turned photos on their side (the console deletes the cache at every
        // start): their measurements are checked and mended.
        std::vector<std::string> turned;
        // A library already listed is used as it is; turned then stays empty and no photo is
        // re-measured.
        if (library.LibraryCount == 0 &&
            !ListLibrary(library, settings.LibraryFolder, true, reporter, text, memo, &turned)) {
            return false;
        }
        const CacheLoad load = LoadLibraryCache(settings.CacheFile, library);
        if (load.outcome == CacheLoad::Outcome::Loaded) {
            if (RemeasureTurnedPictures(library, settings, turned, reporter, memo)) {
                const std::string problem = SaveLibraryCache(settings.CacheFile, library);
                if (!problem.empty()) {
                    reporter.Log("Warning: the library cache " + settings.CacheFile +
                                 " cannot be written (" + problem + ")");
                }
            }
            return true;
        }
        // Any outcome other than Loaded falls through to a full measurement, which lists the
        // folder again.
        reporter.Log("Warning: the library cache " + settings.CacheFile + " cannot be used (" +
                     load.problem + "); the library is measured again");
    }
    // Also reached when no cache file is set or it is not a regular file.
    return MeasureLibrary(library, settings, reporter, text, memo);
}

}  // namespace tesselux
