/*
 * Builds the page that views a Deep Zoom pyramid from disk. FindableCells turns the photo cells of
 * a kept mosaic into labelled rectangles, and FindViewerFolder finds the OpenSeadragon script.
 * WriteDeepZoomPage reads the pyramid's size attributes from the .dzi text and copies the viewer
 * files beside the page. It then writes index.html with the description and the cells as script
 * literals, escaped by ScriptString and HtmlText. The page's own script builds the viewer and a
 * name search that zooms to a cell and outlines it.
 */
#include "export/DeepZoomPage.h"

#include <filesystem>
#include <regex>
#include <sstream>

#include "engine/library/SafeWrite.h"

namespace tesselux {
namespace {

namespace fs = std::filesystem;

// A string as a JavaScript literal that is also safe inside a <script>.
std::string ScriptString(const std::string& text) {
    std::string out = "\"";
    // Reading bytes as unsigned keeps those above 0x7f from comparing below 0x20 and being escaped
    // as control characters.
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The apostrophe is not escaped, so the result fits element text and double-quoted attributes.
std::string HtmlText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The name is used as regex text. The first match anywhere in the text wins; an attribute that is
// absent or not in double quotes gives empty.
std::string Attribute(const std::string& xml, const std::string& name) {
    const std::regex pattern(name + "\\s*=\\s*\"([^\"]*)\"");
    std::smatch match;
    return std::regex_search(xml, match, pattern) ? match[1].str() : std::string();
}

// The bar is 52 pixels high and the viewer starts 52 pixels down, so the two values must change
// together. The "found" class styles the search marker.
constexpr const char* kPageStyle =
    R"(html, body { margin: 0; height: 100%; background: #101418; color: #e8e8e8;
  font-family: "DejaVu Sans", sans-serif; }
#bar { position: absolute; top: 0; left: 0; right: 0; height: 52px; display: flex; align-items: center;
  gap: 10px; padding: 0 16px; background: #1d242b; box-sizing: border-box; }
#bar h1 { font-size: 18px; font-weight: normal; margin: 0 16px 0 0; }
#bar input { font-size: 16px; padding: 4px 8px; width: 22em; }
#bar button { font-size: 16px; padding: 4px 14px; }
#status { color: #ffcc33; }
#viewer { position: absolute; top: 52px; bottom: 0; left: 0; right: 0; }
.found { outline: 4px solid #ffcc33; box-shadow: 0 0 24px #ffcc33; })";

// Needs the `picture` and `cells` constants written before it. Each cell is [label, x, y, width,
// height]. Tile addresses follow folder/level/x_y.format. The search tries a case-insensitive
// exact name first, then a name containing the text. It replaces the previous marker and fits the
// view with 1.5 cell widths of margin on each side, so a cell 100 units wide is shown in a window
// 400 units wide.
constexpr const char* kPageScript = R"(
const viewer = OpenSeadragon({
  id: "viewer",
  prefixUrl: "openseadragon/images/",
  drawer: "html",
  showNavigator: true,
  maxZoomPixelRatio: 2,
  tileSources: {
    width: picture.width, height: picture.height,
    tileSize: picture.tileSize, tileOverlap: picture.overlap,
    getTileUrl: function (level, x, y) {
      return picture.folder + "/" + level + "/" + x + "_" + y + "." + picture.format;
    }
  }
});
window.viewerOpened = false;
viewer.addHandler("open", function () { window.viewerOpened = true; });
const names = document.getElementById("names");
for (const cell of cells) {
  const option = document.createElement("option");
  option.value = cell[0];
  names.appendChild(option);
}
let marker = null;
// Zooms to the cell of the photo whose name is or contains `text`.
window.findPhoto = function (text) {
  const wanted = text.trim().toLowerCase();
  const status = document.getElementById("status");
  if (!wanted) { status.textContent = ""; return false; }
  const cell = cells.find(c => c[0].toLowerCase() === wanted) ||
               cells.find(c => c[0].toLowerCase().includes(wanted));
  if (!cell) { status.textContent = "No photo of that name"; return false; }
  const rect = viewer.viewport.imageToViewportRectangle(cell[1], cell[2], cell[3], cell[4]);
  if (marker) { viewer.removeOverlay(marker); }
  marker = document.createElement("div");
  marker.className = "found";
  viewer.addOverlay({ element: marker, location: rect });
  const margin = rect.width * 1.5;
  viewer.viewport.fitBounds(new OpenSeadragon.Rect(rect.x - margin, rect.y - margin,
    rect.width + 2 * margin, rect.height + 2 * margin));
  status.textContent = cell[0];
  return true;
};
document.getElementById("bar").addEventListener("submit", function (event) {
  event.preventDefault();
  window.findPhoto(document.getElementById("find").value);
});
)";

}  // namespace

// Columns are the outer loop, so the list and the page's search order run column by column.
// Example: with 64 x 48 tiles, a block photo at column 3, row 2 with Span 2 gives x 192, y 96,
// size 128 x 96.
std::vector<FindableCell> FindableCells(const KeptMosaic& mosaic, int tileWidth, int tileHeight) {
    std::vector<FindableCell> cells;
    const CellGrid& grid = mosaic.Grid;
    for (int column = 0; column < grid.Columns; ++column) {
        for (int row = 0; row < grid.Rows; ++row) {
            const KeptCell& cell = mosaic.Cell(column, row);
            if (cell.Origin != CellOrigin::Photo || cell.File.empty()) {
                continue;
            }
            // A photo over a block is found by its whole block, once.
            if (cell.PartColumn != 0 || cell.PartRow != 0) {
                continue;
            }
            // Only the file name is kept, so photos of the same name in different folders share a
            // label and the search finds the first.
            cells.push_back({fs::path(cell.File).filename().string(), column * tileWidth,
                             row * tileHeight, tileWidth * cell.Span, tileHeight * cell.Span});
        }
    }
    return cells;
}

// The places are tried in this order and the first that holds openseadragon.min.js wins; a place
// that cannot be checked counts as absent.
std::string FindViewerFolder(const std::string& programFolder) {
    // Beside the program, installed with its data, or in the build tree
    // beside the tools.
    const fs::path program(programFolder);
    for (const fs::path& folder :
         {program / "openseadragon", program / ".." / "share" / "tesselux" / "openseadragon",
          program / ".." / "tools" / "openseadragon"}) {
        std::error_code error;
        if (fs::is_regular_file(folder / "openseadragon.min.js", error)) {
            return folder.string();
        }
    }
    return {};
}

// All five attributes must be found before any file is copied or written.
std::string WriteDeepZoomPage(const std::string& outFolder, const std::string& name,
                              const std::string& dziText, const std::vector<FindableCell>& cells,
                              const std::string& viewerFolder, const std::string& title) {
    const std::string width = Attribute(dziText, "Width");
    const std::string height = Attribute(dziText, "Height");
    const std::string tileSize = Attribute(dziText, "TileSize");
    const std::string overlap = Attribute(dziText, "Overlap");
    const std::string format = Attribute(dziText, "Format");
    if (width.empty() || height.empty() || tileSize.empty() || overlap.empty() || format.empty()) {
        return "the pyramid's description " + name + ".dzi is incomplete";
    }
    std::error_code error;
    const fs::path viewerCopy = fs::path(outFolder) / "openseadragon";
    // If the folder cannot be made, the first copy below fails and reports it.
    fs::create_directories(viewerCopy, error);
    for (const char* file : {"openseadragon.min.js", "LICENSE.txt"}) {
        fs::copy_file(fs::path(viewerFolder) / file, viewerCopy / file,
                      fs::copy_options::overwrite_existing, error);
        if (error) {
            return "cannot copy the viewer's " + std::string(file) + " from " + viewerFolder +
                   ": " + error.message();
        }
    }
    // The images folder is copied recursively and replaces files left by an earlier export.
    fs::copy(fs::path(viewerFolder) / "images", viewerCopy / "images",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    if (error) {
        return "cannot copy the viewer's images from " + viewerFolder + ": " + error.message();
    }

    // Width, height, tile size and overlap go into the script unquoted, as numbers; format and
    // folder are quoted.
    std::ostringstream page;
    page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         << "<title>" << HtmlText(title) << "</title>\n<style>\n"
         << kPageStyle << "\n</style>\n"
         << "<!-- OpenSeadragon (BSD-3-Clause, see openseadragon/LICENSE.txt) -->\n"
         << "<script src=\"openseadragon/openseadragon.min.js\"></script>\n</head>\n<body>\n"
         << "<form id=\"bar\"><h1>" << HtmlText(title) << "</h1>"
         << "<label for=\"find\">Find a photo:</label>"
         << "<input id=\"find\" list=\"names\" autocomplete=\"off\" placeholder=\"file name\">"
         << "<button type=\"submit\">Find</button><span id=\"status\"></span>"
         << "<datalist id=\"names\"></datalist></form>\n<div id=\"viewer\"></div>\n<script>\n"
         // The description is written into the page: browsers do not fetch
         // files from file:// pages.
         << "const picture = {width: " << width << ", height: " << height
         << ", tileSize: " << tileSize << ", overlap: " << overlap
         << ", format: " << ScriptString(format) << ", folder: " << ScriptString(name + "_files")
         << "};\nconst cells = [\n";
    // Each row ends with a comma, which a JavaScript array literal allows after its last element.
    for (const FindableCell& cell : cells) {
        page << "[" << ScriptString(cell.Label) << "," << cell.X << "," << cell.Y << ","
             << cell.Width << "," << cell.Height << "],\n";
    }
    page << "];\n" << kPageScript << "</script>\n</body>\n</html>\n";
    // The result of WriteFileSafely is the function's result, so a failed write returns its
    // message.
    return WriteFileSafely((fs::path(outFolder) / "index.html").string(), page.str());
}

}  // namespace tesselux
