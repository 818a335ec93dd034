/*
 * Turns a command line or a request into an export of the kept mosaic. ExportCommand parses
 * options into an ExportRequest and passes it to RunExport. RunExport loads the kept mosaic,
 * validates the request with CheckExportRequest, and builds a StripRenderer with the screen copy
 * as a fallback. It then either writes a TIFF or JPEG through WriteExport, or writes a deep-zoom
 * pyramid into a folder followed by a viewer page. Problems found before any writing are marked
 * BadRequest, so the command exits 2 for them and 1 when the writing itself fails.
 */
#include "export/MosaicExport.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <ostream>
#include <sstream>

#include <opencv2/imgcodecs.hpp>

#include "export/DeepZoomPage.h"

namespace tesselux {
namespace {

namespace fs = std::filesystem;

// Lowercases the extension, so "Mosaic.TIF" gives ".tif".
std::string LowerExtension(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Compares paths as the file system would resolve them.
bool SamePath(const std::string& a, const std::string& b) {
    // weakly_canonical resolves the existing part of a path, including ".." and links, even when
    // the target does not exist yet. If the first path cannot be resolved, plain string equality
    // decides; if only the second fails, the paths count as different.
    std::error_code error;
    const fs::path left = fs::weakly_canonical(a, error);
    if (error) {
        return a == b;
    }
    const fs::path right = fs::weakly_canonical(b, error);
    return !error && left == right;
}

// Any other extension, or none, answers nothing. Deep zoom is never chosen by extension.
std::optional<ExportKind> KindOf(const std::string& path) {
    const std::string extension = LowerExtension(path);
    if (extension == ".tif" || extension == ".tiff") {
        return ExportKind::Tiff;
    }
    if (extension == ".jpg" || extension == ".jpeg") {
        return ExportKind::Jpeg;
    }
    return std::nullopt;
}

// A deep-zoom folder is written only when it is new, empty or an earlier
// export (its page and pyramid), so nothing else is ever deleted.
std::optional<std::string> CheckDeepZoomFolder(const std::string& folder) {
    // A folder that does not exist passes; RunExport creates it.
    std::error_code error;
    if (!fs::exists(folder, error)) {
        return std::nullopt;
    }
    if (!fs::is_directory(folder, error)) {
        return folder + " exists and is not a folder";
    }
    // Only the viewer page, the viewer script folder and the pyramid's .dzi and _files entries are
    // allowed. Any other entry stops the export, because RunExport later removes the old pyramid.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name != "index.html" && name != "openseadragon" &&
            name != std::string(kPyramidName) + ".dzi" &&
            name != std::string(kPyramidName) + "_files") {
            return folder + " holds other files (" + name +
                   "): choose a new or empty folder, or an earlier deep-zoom export";
        }
    }
    return std::nullopt;
}

// A file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::optional<std::string> CheckExportRequest(const ExportRequest& request,
                                              const LoadedMosaic& kept) {
    const bool deepZoom = !request.DeepZoom.empty();
    // This is true both when both targets are given and when neither is, since in each case the
    // two sides agree.
    if (deepZoom == !request.Output.empty()) {
        return std::string("give either --output FILE or --deepzoom FOLDER");
    }
    // A tile width of 0 is allowed only for a deep zoom, where it means kDeepZoomTileWidth. With
    // --output, 0 fails the 8..4096 range.
    if (!deepZoom || request.TileWidth != 0) {
        if (request.TileWidth < kSmallestExportTile || request.TileWidth > kLargestExportTile) {
            return "the tile width must be " + std::to_string(kSmallestExportTile) + " to " +
                   std::to_string(kLargestExportTile) + " pixels per cell";
        }
    }
    if (request.Dpi < 1 || request.Dpi > 10000) {
        return std::string("the resolution must be 1 to 10000 dpi");
    }
    if (!deepZoom && !KindOf(request.Output)) {
        return "the output " + request.Output + " must end in .tif, .tiff, .jpg or .jpeg";
    }
    const std::string target = deepZoom ? request.DeepZoom : request.Output;
    const KeptMosaicFiles files = KeptMosaicFilesIn(request.Workspace);
    // The workspace folder itself and every cell's picture count as inputs; empty entries are
    // skipped in the loop below.
    std::vector<std::string> inputs = {files.Description,         files.Mask,
                                       files.BlurredSource,       files.Screen,
                                       kept.Mosaic.SourcePicture, request.Workspace};
    for (const KeptCell& cell : kept.Mosaic.Cells) {
        if (!cell.File.empty()) {
            inputs.push_back(cell.File);
        }
    }
    for (const std::string& input : inputs) {
        if (!input.empty() && SamePath(input, target)) {
            return target + " is one of the export's inputs and is never overwritten";
        }
    }
    // A deep-zoom target is checked as a folder; a file target only has to avoid being an existing
    // folder.
    if (deepZoom) {
        return CheckDeepZoomFolder(request.DeepZoom);
    }
    std::error_code error;
    if (fs::is_directory(request.Output, error)) {
        return request.Output + " is a folder";
    }
    return std::nullopt;
}

ExportOutcome RunExport(const ExportRequest& request, const ExportProgress& progress) {
    ExportOutcome outcome;
    // A workspace whose kept mosaic cannot be loaded counts as a bad request, not a failed write.
    const LoadedMosaic kept = LoadKeptMosaic(request.Workspace);
    if (!kept.Problem.empty()) {
        outcome.Problem = kept.Problem;
        outcome.BadRequest = true;
        return outcome;
    }
    if (const auto problem = CheckExportRequest(request, kept)) {
        outcome.Problem = *problem;
        outcome.BadRequest = true;
        return outcome;
    }
    const bool deepZoom = !request.DeepZoom.empty();
    // A 0 here can only come from a deep-zoom request, because CheckExportRequest rejects it for
    // files.
    const int tileWidth = request.TileWidth != 0 ? request.TileWidth : kDeepZoomTileWidth;
    const KeptMosaicFiles files = KeptMosaicFilesIn(request.Workspace);
    std::error_code missing;
    // The screen copy is kept only at exactly the mosaic size; otherwise it is released, and cells
    // whose pictures are missing fall back to the background colour.
    cv::Mat screen =
        fs::exists(files.Screen, missing) ? cv::imread(files.Screen, cv::IMREAD_COLOR) : cv::Mat();
    if (screen.size() != cv::Size(kept.Mosaic.Grid.MosaicWidth, kept.Mosaic.Grid.MosaicHeight)) {
        screen.release();
    }
    StripRenderer renderer(kept, tileWidth, screen);
    std::mutex warningsMutex;
    // RenderStrip renders cells in parallel, so warnings can arrive from several threads at once;
    // the mutex guards the shared list.
    renderer.warn = [&](const std::string& warning) {
        const std::lock_guard lock(warningsMutex);
        outcome.Warnings.push_back(warning);
    };
    // Set before writing, so a failed outcome still reports the size.
    outcome.Size = renderer.Size();

    ExportTarget target;
    target.Dpi = request.Dpi;
    if (!deepZoom) {
        target.Kind = *KindOf(request.Output);
        target.Path = request.Output;
        // WriteExport answers an empty string on success. BadRequest stays false here, so write
        // failures exit 1.
        outcome.Problem = WriteExport(renderer, target, progress);
        return outcome;
    }
    // A missing viewer is found only after the request passed its checks, so it is reported as a
    // write failure rather than a bad request.
    const std::string viewer = FindViewerFolder(request.ProgramFolder);
    if (viewer.empty()) {
        outcome.Problem =
            "the viewer script (openseadragon) is not installed beside the program in " +
            request.ProgramFolder;
        return outcome;
    }
    std::error_code error;
    const fs::path folder(request.DeepZoom);
    // Errors here are not checked; if the folder cannot be made, WriteExport reports the failure.
    fs::create_directories(folder, error);
    // An earlier pyramid goes: its levels may be deeper than the new one's.
    fs::remove_all(folder / (std::string(kPyramidName) + "_files"), error);
    target.Kind = ExportKind::DeepZoom;
    // WriteExport adds ".dzi" and "_files" to this base, giving folder/mosaic.dzi and
    // folder/mosaic_files.
    target.Path = (folder / kPyramidName).string();
    outcome.Problem = WriteExport(renderer, target, progress);
    if (!outcome.Problem.empty()) {
        return outcome;
    }
    // The .dzi just written is read back and passed to the page as text.
    const std::string dzi = ReadText(target.Path + ".dzi");
    // The last argument is the source picture's name without folder or extension:
    // "/pics/Harbour.jpg" gives "Harbour".
    outcome.Problem =
        WriteDeepZoomPage(folder.string(), kPyramidName, dzi,
                          FindableCells(kept.Mosaic, tileWidth, renderer.TileHeight()), viewer,
                          fs::path(kept.Mosaic.SourcePicture).stem().string());
    return outcome;
}

namespace {

constexpr const char* kUsage =
    "Usage: tesselux-export --workspace DIR --tile-width W --output FILE [--dpi D]\n"
    "       tesselux-export --workspace DIR --deepzoom OUTDIR [--tile-width W]\n"
    "Draws the mosaic the show kept in DIR again from the original pictures, W pixels\n"
    "per cell: a tiled TIFF (.tif, .tiff) or a JPEG (.jpg, .jpeg) for print, with the\n"
    "resolution D dots per inch (300 unless given), or a folder with a zoomable page\n"
    "(index.html) that opens from the folder itself.\n";

// Accepts only 1 to 9 digits, so there is no sign and std::stoi cannot overflow: 999999999 is
// below INT_MAX. "0" passes here, and ranges are checked later.
bool ParseNumber(const std::string& text, int& value) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return false;
    }
    value = std::stoi(text);
    return true;
}

}  // namespace

int ExportCommand(const std::vector<std::string>& arguments, const std::string& programFolder,
                  std::ostream& out, std::ostream& err) {
    ExportRequest request;
    request.ProgramFolder = programFolder;
    const auto bad = [&](const std::string& message) {
        err << "tesselux-export: " << message << "\n" << kUsage;
        return 2;
    };
    // Options are read in pairs; when an option is repeated, the later value wins.
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help" || option == "-h") {
            out << kUsage;
            return 0;
        }
        // A last argument with no value is reported as needing one if it starts with "--", and as
        // unknown otherwise.
        if (i + 1 >= arguments.size()) {
            return bad(option.rfind("--", 0) == 0 ? option + " needs a value"
                                                  : "unknown argument " + option);
        }
        const std::string& value = arguments[++i];
        if (option == "--workspace") {
            request.Workspace = value;
        } else if (option == "--output") {
            request.Output = value;
        } else if (option == "--deepzoom") {
            request.DeepZoom = value;
        } else if (option == "--tile-width") {
            if (!ParseNumber(value, request.TileWidth)) {
                return bad("--tile-width needs a whole number, not " + value);
            }
        } else if (option == "--dpi") {
            if (!ParseNumber(value, request.Dpi)) {
                return bad("--dpi needs a whole number, not " + value);
            }
        } else {
            return bad("unknown option " + option);
        }
    }
    // Only the workspace is required here; every other check is left to RunExport.
    if (request.Workspace.empty()) {
        return bad("--workspace DIR is needed");
    }
    // Prints once per new tenth. C++ division rounds toward zero, so -1 / 10 is 0 and nothing
    // prints below 10 %: with 3 of 40 strips done (7 %), the tenths agree and the line is skipped,
    // and the first line appears at 10 %.
    int lastPercent = -1;
    ExportProgress progress;
    progress.progress = [&](int done, int all) {
        // A strip count of zero or less reports 100 %.
        const int percent = all > 0 ? done * 100 / all : 100;
        if (percent / 10 != lastPercent / 10) {
            lastPercent = percent;
            out << "  " << percent << " %\n" << std::flush;
        }
    };
    const ExportOutcome outcome = RunExport(request, progress);
    for (const std::string& warning : outcome.Warnings) {
        err << "Warning: " << warning << "\n";
    }
    if (!outcome.Problem.empty()) {
        // Bad requests repeat the usage text and exit 2; write failures exit 1 without it.
        if (outcome.BadRequest) {
            return bad(outcome.Problem);
        }
        err << "tesselux-export: " << outcome.Problem << "\n";
        return 1;
    }
    out << "Written " << (request.DeepZoom.empty() ? request.Output : request.DeepZoom) << ": "
        << outcome.Size.width << " x " << outcome.Size.height << " pixels\n";
    return 0;
}

}  // namespace tesselux
