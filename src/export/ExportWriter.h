#pragma once

#include <functional>
#include <string>

#include "export/StripRenderer.h"

namespace tesselux {

// What an export writes.
enum class ExportKind {
    Tiff,  // tiled, LZW-compressed (lossless, read everywhere); BigTIFF when a classic file could
           // overflow
    Jpeg,  // one baseline JPEG (at most 65500 pixels a side)
    DeepZoom,  // NAME.dzi beside NAME_files/LEVEL/COL_ROW.jpg
};

struct ExportTarget {
    ExportKind Kind = ExportKind::Tiff;
    // The file, or for a deep zoom the pyramid's base name (folder + NAME).
    std::string Path;
    int Dpi = 300;
    int JpegQuality = 92;
};

// Progress of a running export and the way to stop it; both may be called
// from the writer's threads.
struct ExportProgress {
    std::function<void(int stripsDone, int strips)> progress;
    std::function<bool()> cancelled;
};

// Whether a classic TIFF could overflow for this size (uncompressed pixels
// near 4 GiB): such files are written as BigTIFF.
bool NeedsBigTiff(long long width, long long height);

// Writes the renderer's picture strip by strip through libvips, which asks
// for the strips top to bottom and keeps only a few in memory. A file is
// written beside its target and renamed into place when complete. Empty when
// written; else why not ("cancelled" when stopped).
std::string WriteExport(const StripRenderer& renderer, const ExportTarget& target,
                        const ExportProgress& progress = {});

}  // namespace tesselux
