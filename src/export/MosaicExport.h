#pragma once

#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "export/ExportWriter.h"

namespace tesselux {

// One export of the kept mosaic: a print file or a deep-zoom folder.
struct ExportRequest {
    std::string Workspace;
    int TileWidth = 0;
    int Dpi = 300;
    std::string Output;         // a .tif/.tiff or .jpg/.jpeg file
    std::string DeepZoom;       // or a folder for the zoomable page
    std::string ProgramFolder;  // where the viewer script is installed
};

inline constexpr int kSmallestExportTile = 8;
inline constexpr int kLargestExportTile = 4096;
// A deep zoom without a tile width draws this many pixels per cell.
inline constexpr int kDeepZoomTileWidth = 256;
// The pyramid's name inside the deep-zoom folder.
inline constexpr const char* kPyramidName = "mosaic";

struct ExportOutcome {
    std::string Problem;  // empty when written
    std::vector<std::string> Warnings;
    cv::Size Size;
    bool BadRequest = false;  // the request itself was wrong (not the writing)
};

// Checks a request against the workspace: sizes in range, one target, a
// known file type, and no input (a cell's picture, the kept files, the source
// picture) as the output. Answers why not, or nothing.
std::optional<std::string> CheckExportRequest(const ExportRequest& request,
                                              const LoadedMosaic& kept);

// Loads the kept mosaic, checks the request and writes the export.
ExportOutcome RunExport(const ExportRequest& request, const ExportProgress& progress = {});

// The command line of tesselux-export: answers the exit status (0 written, 1
// the writing failed, 2 bad arguments) and prints to `out` / `err`.
int ExportCommand(const std::vector<std::string>& arguments, const std::string& programFolder,
                  std::ostream& out, std::ostream& err);

}  // namespace tesselux
