/*
 * Saves and restores the mosaic the audience sees as a text description, and loads it back with
 * its two bitmaps. WriteKeptMosaic prints a header line, one keyed line per setting, one "cell"
 * line for each cell from index 1, then "end". ReadKeptMosaic accepts the keyed lines in any
 * order, except that the "grid" line must come before any "cell" line because it sizes the cell
 * list. LoadKeptMosaic reads the description from the workspace's Settings folder, parses it, then
 * loads the mask and blurred source only if they match the grid's mosaic size.
 */
#include "export/KeptMosaic.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace tesselux {
namespace {

// ReadKeptMosaic requires the first line to equal this exactly, before anything else is parsed.
constexpr const char* kHeader = "tesselux-kept-mosaic 1";

// Any value the switch does not match, Empty included, falls through to "empty", so every origin
// has a name to write.
const char* OriginName(CellOrigin origin) {
    switch (origin) {
        case CellOrigin::Rendered:
            return "rendered";
        case CellOrigin::Photo:
            return "photo";
        case CellOrigin::Empty:
            break;
    }
    return "empty";
}

// Inverse of OriginName over the three origins; an unknown word answers false and leaves `origin`
// unchanged.
bool OriginFrom(const std::string& name, CellOrigin& origin) {
    for (const CellOrigin o : {CellOrigin::Empty, CellOrigin::Rendered, CellOrigin::Photo}) {
        if (name == OriginName(o)) {
            origin = o;
            return true;
        }
    }
    return false;
}

// Takes what is left after the >> reads, dropping only the one separating space, so names with
// inner or further spaces survive: a remainder of " My Photo.jpg" gives "My Photo.jpg".
std::string RestOfLine(std::istringstream& line) {
    std::string rest;
    std::getline(line, rest);
    if (!rest.empty() && rest.front() == ' ') {
        rest.erase(0, 1);
    }
    return rest;
}

// Answers an empty Mat when the file is absent, unreadable, not exactly `size`, or neither 3 nor 4
// channels; 3-channel pictures are turned into BGRA, so a non-empty answer always has 4 channels.
cv::Mat ReadBitmap(const std::string& path, cv::Size size) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return {};
    }
    cv::Mat picture = cv::imread(path, cv::IMREAD_UNCHANGED);
    if (picture.empty() || picture.size() != size) {
        return {};
    }
    if (picture.channels() == 3) {
        cv::cvtColor(picture, picture, cv::COLOR_BGR2BGRA);
    }
    return picture.channels() == 4 ? picture : cv::Mat();
}

}  // namespace

// Compares every stored field, with the tint settings compared member by member.
bool KeptCell::operator==(const KeptCell& other) const {
    return Origin == other.Origin && File == other.File && Tinted == other.Tinted &&
           Corrected == other.Corrected && Gray == other.Gray &&
           Tint.Colorize == other.Tint.Colorize && Tint.Original == other.Tint.Original &&
           Tint.Transparency == other.Tint.Transparency &&
           Tint.BackColour == other.Tint.BackColour && Span == other.Span &&
           PartColumn == other.PartColumn && PartRow == other.PartRow;
}

KeptMosaicFiles KeptMosaicFilesIn(const std::string& workspace) {
    const std::string settings = workspace + "/Settings/";
    return {settings + "KeptMosaic.txt", settings + "KeptMosaicMask.png",
            settings + "KeptMosaicSource.png", settings + "KeptMosaicScreen.jpg"};
}

// Bools go out as 0 or 1 and BackColour as a decimal number, which is what the >> reads in
// ReadKeptMosaic expect. The file name goes last because the reader takes the rest of the line for
// it.
std::string WriteKeptMosaic(const KeptMosaic& mosaic) {
    std::ostringstream out;
    const CellGrid& g = mosaic.Grid;
    const BoothCorrections& c = mosaic.Corrections;
    out << kHeader << '\n';
    out << "grid " << g.Columns << ' ' << g.Rows << ' ' << g.CellWidth << ' ' << g.CellHeight << ' '
        << g.MosaicWidth << ' ' << g.MosaicHeight << ' ' << g.ShapeRatio << '\n';
    out << "background " << mosaic.BackColour << '\n';
    out << "autocorrect " << mosaic.AutoCorrect << '\n';
    out << "frame " << mosaic.FrameIndex << '\n';
    out << "corrections " << c.Brightness << ' ' << c.Contrast << ' ' << c.Saturation << ' '
        << c.Red << ' ' << c.Green << ' ' << c.Blue << '\n';
    out << "source " << mosaic.SourcePicture << '\n';
    // Starts at 1 because entry 0 of Cells is unused.
    for (size_t k = 1; k < mosaic.Cells.size(); ++k) {
        const KeptCell& cell = mosaic.Cells[k];
        out << "cell " << k << ' ' << OriginName(cell.Origin) << ' ' << cell.Tinted << ' '
            << cell.Corrected << ' ' << cell.Gray << ' ' << cell.Tint.Colorize << ' '
            << cell.Tint.Original << ' ' << cell.Tint.Transparency << ' ' << cell.Tint.BackColour
            << ' ' << cell.Span << ' ' << cell.PartColumn << ' ' << cell.PartRow << ' ' << cell.File
            << '\n';
    }
    out << "end\n";
    return out.str();
}

// The mosaic is reset before parsing, so on failure it holds whatever was read up to the bad line.
bool ReadKeptMosaic(const std::string& text, KeptMosaic& mosaic, std::string& problem) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) {
        problem = "not a kept mosaic description";
        return false;
    }
    mosaic = KeptMosaic{};
    bool ended = false;
    int lineNumber = 1;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream fields(line);
        std::string key;
        // A blank line leaves `key` empty, reaches the final else branch, and is reported as
        // malformed.
        fields >> key;
        bool ok = true;
        if (key == "grid") {
            CellGrid& g = mosaic.Grid;
            // The cell count is bounded by kMaxCells before Cells is allocated, so a huge grid
            // line cannot force a huge allocation.
            ok = static_cast<bool>(fields >> g.Columns >> g.Rows >> g.CellWidth >> g.CellHeight >>
                                   g.MosaicWidth >> g.MosaicHeight >> g.ShapeRatio) &&
                 g.Columns > 0 && g.Rows > 0 && g.CellCount() <= CellGrid::kMaxCells &&
                 g.CellWidth > 0 && g.CellHeight > 0 && g.ShapeRatio > 0.0f;
            if (ok) {
                // One extra entry for the unused index 0. A second grid line reallocates and drops
                // any cells already read.
                mosaic.Cells.assign(static_cast<size_t>(g.CellCount()) + 1, KeptCell{});
            }
        } else if (key == "background") {
            ok = static_cast<bool>(fields >> mosaic.BackColour);
        } else if (key == "autocorrect") {
            ok = static_cast<bool>(fields >> mosaic.AutoCorrect);
        } else if (key == "frame") {
            ok = static_cast<bool>(fields >> mosaic.FrameIndex);
        } else if (key == "corrections") {
            BoothCorrections& c = mosaic.Corrections;
            ok = static_cast<bool>(fields >> c.Brightness >> c.Contrast >> c.Saturation >> c.Red >>
                                   c.Green >> c.Blue);
        } else if (key == "source") {
            mosaic.SourcePicture = RestOfLine(fields);
        } else if (key == "cell") {
            size_t k = 0;
            std::string origin;
            KeptCell cell;
            // A cell line before any grid line always fails the bounds check, because Cells is
            // still empty. The part must lie inside the block: with Span 2, PartColumn and PartRow
            // may each be only 0 or 1.
            ok = static_cast<bool>(fields >> k >> origin >> cell.Tinted >> cell.Corrected >>
                                   cell.Gray >> cell.Tint.Colorize >> cell.Tint.Original >>
                                   cell.Tint.Transparency >> cell.Tint.BackColour >> cell.Span >>
                                   cell.PartColumn >> cell.PartRow) &&
                 OriginFrom(origin, cell.Origin) && k >= 1 && k < mosaic.Cells.size() &&
                 cell.Span >= 1 && cell.PartColumn >= 0 && cell.PartColumn < cell.Span &&
                 cell.PartRow >= 0 && cell.PartRow < cell.Span;
            if (ok) {
                // The file name is taken only after every check passes, so a rejected line never
                // stores a partial cell.
                cell.File = RestOfLine(fields);
                mosaic.Cells[k] = std::move(cell);
            }
        } else if (key == "end") {
            // Lines after "end" are never read.
            ended = true;
            break;
        } else {
            ok = false;
        }
        if (!ok) {
            problem = "line " + std::to_string(lineNumber) + " of the kept mosaic is malformed";
            return false;
        }
    }
    // An empty Cells list means no valid grid line was seen.
    if (!ended || mosaic.Cells.empty()) {
        problem = "the kept mosaic description is incomplete";
        return false;
    }
    return true;
}

// On any problem, Problem is set and the bitmaps stay empty. Missing or mismatched bitmaps are not
// a problem; they are just left empty.
LoadedMosaic LoadKeptMosaic(const std::string& workspace) {
    LoadedMosaic loaded;
    const KeptMosaicFiles files = KeptMosaicFilesIn(workspace);
    std::ifstream in(files.Description, std::ios::binary);
    if (!in) {
        loaded.Problem = "no kept mosaic in " + workspace + " (" + files.Description +
                         " is missing: run the show with this workspace first)";
        return loaded;
    }
    std::ostringstream text;
    // The whole file is read into one string, so ReadKeptMosaic parses it from memory.
    text << in.rdbuf();
    std::string problem;
    if (!ReadKeptMosaic(text.str(), loaded.Mosaic, problem)) {
        loaded.Problem = files.Description + ": " + problem;
        return loaded;
    }
    // Both bitmaps must match the mosaic size given in the grid line; otherwise ReadBitmap leaves
    // them empty.
    const cv::Size size(loaded.Mosaic.Grid.MosaicWidth, loaded.Mosaic.Grid.MosaicHeight);
    loaded.Mask = ReadBitmap(files.Mask, size);
    loaded.BlurredSource = ReadBitmap(files.BlurredSource, size);
    return loaded;
}

}  // namespace tesselux
