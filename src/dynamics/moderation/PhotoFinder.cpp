/*
 * Finds where a photo sits among the placed tiles from a free-text query, and briefly outlines a
 * cell on the display. FindPlacedPhoto tries the query as a tile label first and falls back to a
 * file-name search. CellHighlight passes an area to its show callback and clears it again when its
 * timer fires.
 */
#include "dynamics/moderation/PhotoFinder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "common/Timers.h"
#include "engine/placement/CellGrid.h"

namespace tesselux {

namespace {

// Lowercases each byte, casting to unsigned char first so that bytes above 127 are valid tolower
// arguments.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Strips only spaces and tabs from both ends; an all-blank text gives an empty string.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::optional<FoundPhoto> FindPlacedPhoto(const std::string& query, const PlacedTileList& tiles,
                                          const CellGrid& grid) {
    const std::string wanted = Lower(Trimmed(query));
    if (wanted.empty()) {
        return std::nullopt;
    }
    // A query that reads as a label of a cell inside the grid is answered as a label, even if some
    // file name also contains it. A label beyond the grid falls through to the name search.
    if (const auto cell = ParseTileLabel(wanted);
        cell && cell->column < grid.Columns && cell->row < grid.Rows) {
        FoundPhoto found{*cell, TileLabel(cell->column, cell->row), {}};
        // file stays empty when no tile sits in that cell; with several matching entries, the last
        // one in the list wins.
        for (std::size_t i = 1; i < tiles.size(); ++i) {
            if (tiles[i].X == cell->column && tiles[i].Y == cell->row) {
                found.file = std::filesystem::path(tiles[i].Tile).filename().string();
            }
        }
        return found;
    }
    // The highest New round is the latest placement of a name.
    const TPlaced* whole = nullptr;
    const TPlaced* part = nullptr;
    for (std::size_t i = 1; i < tiles.size(); ++i) {
        const TPlaced& tile = tiles[i];
        if (tile.Tile.empty()) {
            continue;
        }
        const std::string name = Lower(std::filesystem::path(tile.Tile).filename().string());
        // A whole match is the full file name or its stem, so "img_7.jpg" and "img_7" both match
        // "img_7.jpg". Any other name containing the query is a part match.
        if (name == wanted || std::filesystem::path(name).stem().string() == wanted) {
            // The >= lets a later entry with the same New round replace an earlier one.
            if (whole == nullptr || tile.New >= whole->New) {
                whole = &tile;
            }
        } else if (name.find(wanted) != std::string::npos) {
            if (part == nullptr || tile.New >= part->New) {
                part = &tile;
            }
        }
    }
    // Part matches count only when there is no whole match.
    const TPlaced* tile = whole != nullptr ? whole : part;
    if (tile == nullptr) {
        return std::nullopt;
    }
    return FoundPhoto{{tile->X, tile->Y},
                      TileLabel(tile->X, tile->Y),
                      std::filesystem::path(tile->Tile).filename().string()};
}

CellHighlight::CellHighlight(Timers& timers, std::function<void(const cv::Rect&)> show)
    : timers_(timers), show_(std::move(show)) {
    // The timer's callback removes the outline after kHighlightMs.
    timers_.Define("HighlightTimer", kHighlightMs, [this] { Clear(); });
}

void CellHighlight::Show(const cv::Rect& area) {
    current_ = area;
    show_(area);
    // Starting the timer again restarts the full time for the new area.
    timers_.Start("HighlightTimer");
}

void CellHighlight::Clear() {
    timers_.Stop("HighlightTimer");
    // An empty rectangle tells the show callback to take the outline away.
    current_ = cv::Rect();
    show_(current_);
}

}  // namespace tesselux
