#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "engine/placement/CellGrid.h"
#include "engine/render/BoothCorrections.h"
#include "engine/render/Finishing.h"

namespace tesselux {

// How the picture now in a cell got there, which decides how an export
// draws it again.
enum class CellOrigin {
    Empty,     // clear mode: the cell still shows the background colour
    Rendered,  // drawn by the build (a library tile)
    Photo,     // a photo landed in it (fly-in, cell fill or rebuilt block)
};

// One cell of the kept mosaic.
struct KeptCell {
    CellOrigin Origin = CellOrigin::Empty;
    std::string File;        // the picture shown; empty for an empty cell
    bool Tinted = false;     // took the colour pass with `Tint`
    bool Corrected = false;  // took the booth colour corrections
    bool Gray = false;
    TintSettings Tint;
    // A photo landed over a block of Span x Span cells: this cell shows the
    // part at (PartColumn, PartRow) of it.
    int Span = 1;
    int PartColumn = 0;
    int PartRow = 0;

    bool operator==(const KeptCell& other) const;
};

// The mosaic the audience sees, described well enough to draw it again at
// any size from the original files.
struct KeptMosaic {
    CellGrid Grid;
    std::uint32_t BackColour = 0;  // 0x00BBGGRR
    bool AutoCorrect = false;      // the build's level stretch (not redone by an export)
    int FrameIndex = 0;            // MaskBox of the flying photo's frame
    BoothCorrections Corrections;  // applied to cells marked Corrected
    std::string SourcePicture;
    // Cells by index k (1-based, column by column); entry 0 unused.
    std::vector<KeptCell> Cells;

    KeptCell& Cell(int column, int row) {
        return Cells[static_cast<size_t>(Grid.Index(column, row))];
    }
    const KeptCell& Cell(int column, int row) const {
        return Cells[static_cast<size_t>(Grid.Index(column, row))];
    }
};

// The workspace's files of the kept mosaic: the description, and the mask
// and blurred source at mosaic size that the colour pass reads.
struct KeptMosaicFiles {
    std::string Description;
    std::string Mask;
    std::string BlurredSource;
    std::string Screen;  // the mosaic as the audience saw it last
};
KeptMosaicFiles KeptMosaicFilesIn(const std::string& workspace);

// The description as text (one line per setting, one per cell; the file
// name last on its line so any name fits).
std::string WriteKeptMosaic(const KeptMosaic& mosaic);
// Reads the text back; false with `problem` set on anything malformed.
bool ReadKeptMosaic(const std::string& text, KeptMosaic& mosaic, std::string& problem);

// Loads a kept mosaic with its bitmaps from the workspace. Empty problem
// when loaded.
struct LoadedMosaic {
    KeptMosaic Mosaic;
    cv::Mat Mask;           // 8-bit, 4 channels, mosaic size; empty: all opaque white
    cv::Mat BlurredSource;  // 8-bit, 4 channels, mosaic size
    std::string Problem;
};
LoadedMosaic LoadKeptMosaic(const std::string& workspace);

}  // namespace tesselux
