/*
 * Wires the moderation queue, the photo whereabouts and the cell highlight to the intake and the
 * fly animation through their callbacks. The queue's arrival and decline reports feed the
 * whereabouts. The intake's questions go to the queue, which is loaded on first use. A landed
 * photo updates both the whereabouts and the photo list's label. Find searches the mosaic's placed
 * tiles and outlines the cell it finds.
 */
#include "dynamics/moderation/PhotoModeration.h"

#include <filesystem>

#include "dynamics/animation/FlyAnimation.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/MosaicDisplay.h"
#include "dynamics/live/PhotoIntake.h"
#include "dynamics/live/PhotoList.h"
#include "engine/placement/MosaicBuilder.h"

namespace fs = std::filesystem;

namespace tesselux {

namespace {

std::string NameOf(const std::string& path) { return fs::path(path).filename().string(); }

}  // namespace

PhotoModeration::PhotoModeration(Console& console, PhotoIntake& intake, FlyAnimation& animation,
                                 PhotoList& list, MosaicState& mosaic, MosaicDisplay& display,
                                 BackgroundWork& work)
    : console_(console),
      list_(list),
      mosaic_(mosaic),
      queue_(console, work),
      whereabouts_(work),
      highlight_(console.ports().timers,
                 [&display](const cv::Rect& area) { display.SetHighlight(area); }) {
    // These are set in the body, so queue_ and whereabouts_ are both built before the queue can
    // report into the whereabouts.
    queue_.arrived = [this](const std::string& name) { whereabouts_.Arrived(name); };
    queue_.declined = [this](const std::string& name) { whereabouts_.Declined(name); };
    // Both intake questions load the queue first, so Load has run before the queue answers
    // anything.
    intake.mayTakeIn = [this](const std::string& path) {
        EnsureLoaded();
        return queue_.MayTakeIn(path);
    };
    intake.boothListed = [this](const std::vector<std::string>& paths) {
        EnsureLoaded();
        queue_.Listed(paths);
    };
    intake.boothPhotoTakenIn = [this](const std::string& boothPath,
                                      const std::string& libraryName) {
        queue_.TakenIn(boothPath);
        // The whereabouts learns the library name here, so that a later landing, reported under
        // that name, maps back to the booth file.
        whereabouts_.TakenIn(NameOf(boothPath), libraryName);
    };
    intake.skippedFolders = [this] { return std::vector<std::string>{queue_.DeclinedFolder()}; };
    // photoPath is the library file, so its name is the key under which TakenIn recorded the booth
    // photo.
    animation.photoLanded = [this](const std::string& photoPath, int column, int row) {
        const std::string name = NameOf(photoPath);
        const CellGrid& grid = mosaic_.Plan.Grid;
        whereabouts_.Landed(name, column, row, mosaic_.Mosaic, grid.CellWidth, grid.CellHeight);
        list_.SetTileLabel(name, TileLabel(column, row));
    };
}

PhotoModeration::~PhotoModeration() = default;

// loaded_ is set before Load is called, so Load runs at most once.
void PhotoModeration::EnsureLoaded() {
    if (!loaded_) {
        loaded_ = true;
        queue_.Load();
    }
}

std::optional<FoundPhoto> PhotoModeration::Find(const std::string& query) {
    const CellGrid& grid = mosaic_.Plan.Grid;
    auto found = FindPlacedPhoto(query, mosaic_.PlacedTiles, grid);
    if (found) {
        // A cell maps to mosaic pixels by its index times the cell size. With 40x30 cells, C-12
        // (column 2, row 11) gives a 40x30 rectangle at (80,330).
        highlight_.Show(cv::Rect(found->cell.column * grid.CellWidth,
                                 found->cell.row * grid.CellHeight, grid.CellWidth,
                                 grid.CellHeight));
    }
    return found;
}

}  // namespace tesselux
