#pragma once

#include <string>
#include <vector>

#include "export/KeptMosaic.h"

namespace tesselux {

// A cell the page can find: its label and its rectangle in the picture's
// pixels.
struct FindableCell {
    std::string Label;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

// The cells of the photos that landed (booth photos, by file name), at the
// export's size.
std::vector<FindableCell> FindableCells(const KeptMosaic& mosaic, int tileWidth, int tileHeight);

// The page that shows a pyramid: the viewer script from `viewerFolder`
// (openseadragon.min.js, its images and LICENSE.txt) copied into
// `outFolder`/openseadragon, and index.html with the pyramid's description
// (the text of NAME.dzi) and the findable cells written into it, so it opens
// from file:// without a server. Empty when written, else why not.
std::string WriteDeepZoomPage(const std::string& outFolder, const std::string& name,
                              const std::string& dziText, const std::vector<FindableCell>& cells,
                              const std::string& viewerFolder, const std::string& title);

// Where the viewer script is installed: beside the program
// (PROGRAM/openseadragon), with the installed data
// (PROGRAM/../share/tesselux/openseadragon) or, in the build tree, beside
// the tools. Empty when none is found.
std::string FindViewerFolder(const std::string& programFolder);

}  // namespace tesselux
