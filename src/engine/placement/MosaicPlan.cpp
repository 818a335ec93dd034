/*
 * Plans which library picture fills each mosaic cell. PlanMosaic measures every cell of the
 * stretched source in parallel, then builds ranked candidate lists for the colour-matching
 * engines. The chosen engine fills Chosen cell by cell, an engine-specific pass may rework it, and
 * last the cells are sorted by picture into the render list. Every per-cell vector holds cells + 1
 * entries, so cell k sits at index k.
 */
#include "engine/placement/MosaicPlan.h"

#include <numeric>

#include "common/Random.h"
#include "common/Rounding.h"
#include "common/SortWithCompanion.h"
#include "engine/bestfit/BestFit.h"
#include "engine/bestfit/TileLooks.h"
#include "engine/render/ParallelFor.h"
#include "engine/render/PictureOps.h"
#include "engine/render/SourcePicture.h"

namespace tesselux {

namespace {

// Reports every tenth cell and keeps the console alive, from the caller's
// thread.
std::function<void(int)> CellProgress(EngineReporter& reporter, int cells) {
    // shown holds the last reported count inside the lambda, so each returned function serves one
    // loop. Example: done 9 reports nothing, 10 reports 10, 17 nothing, and 23 reports 20, because
    // the report is rounded down to whole tens even when calls skip past a multiple of ten.
    return [&reporter, cells, shown = 0](int done) mutable {
        if (done / 10 != shown / 10) {
            shown = done;
            reporter.Progress(done - done % 10, cells);
        }
        reporter.KeepAlive();
    };
}

void MeasureCells(const cv::Mat& stretched, const PlacementSettings& settings,
                  EngineReporter& reporter, MosaicPlan& plan) {
    const CellGrid& grid = plan.Grid;
    const int cells = grid.CellCount();
    // The vectors are sized before the parallel loop and each task writes only slot k, so no task
    // resizes shared storage.
    plan.CellColours.assign(static_cast<size_t>(cells) + 1, RegionColours{});
    plan.CellGreenLevel.assign(static_cast<size_t>(cells) + 1, 0);
    ParallelFor(
        cells, settings.Threads,
        [&](int item) {
            // ParallelFor counts items from 0 while cells count from 1. The rectangle assumes the
            // stretched source covers the whole mosaic, as StretchSource makes it.
            const int k = item + 1;
            const cv::Rect rect(grid.ColumnOf(k) * grid.CellWidth, grid.RowOf(k) * grid.CellHeight,
                                grid.CellWidth, grid.CellHeight);
            const RegionMeasurement measured = MeasureRegions(stretched(rect));
            plan.CellColours[static_cast<size_t>(k)] = measured.Colours;
            plan.CellGreenLevel[static_cast<size_t>(k)] = measured.MeanGreen;
        },
        CellProgress(reporter, cells));
}

void SearchAllCandidates(const LibraryRecords& library, const PlacementSettings& settings,
                         int capacity, EngineReporter& reporter, MosaicPlan& plan) {
    const int cells = plan.Grid.CellCount();
    plan.Candidates = CandidateTable(cells, capacity);
    // Built once and read by every search task.
    const RankedFeatures features(library);
    ParallelFor(
        cells, settings.Threads,
        [&](int item) {
            const int k = item + 1;
            plan.Candidates.SetList(
                k, SearchCandidates(library, features, plan.CellColours[static_cast<size_t>(k)],
                                    plan.CellGreenLevel[static_cast<size_t>(k)], settings.Quality,
                                    capacity));
        },
        CellProgress(reporter, cells));
}

void OrderByPicture(MosaicPlan& plan) {
    const int cells = plan.Grid.CellCount();
    plan.RenderPicture = plan.Chosen;
    plan.RenderPicture[0] = 0;
    plan.RenderCell.resize(static_cast<size_t>(cells) + 1);
    // RenderCell starts as 0..cells and is sorted along with the copied picture numbers.
    // Afterwards RenderCell[m] is the cell that shows RenderPicture[m], and Chosen keeps cell
    // order.
    std::iota(plan.RenderCell.begin(), plan.RenderCell.end(), 0);
    SortWithCompanion(plan.RenderPicture, plan.RenderCell, static_cast<std::uint16_t>(cells));
}

}  // namespace

cv::Mat StretchSource(const cv::Mat& sourceBitmap, const CellGrid& grid) {
    cv::Mat stretched = To24Bit(sourceBitmap);
    Resample(stretched, grid.MosaicWidth, grid.MosaicHeight, ResampleKind::Linear);
    return stretched;
}

MosaicPlan PlanMosaic(const CellGrid& grid, const PlacementSettings& settings,
                      const PlanInputs& inputs) {
    CV_Assert(grid.CellCount() >= 1 && grid.CellCount() <= CellGrid::kMaxCells);
    const LibraryRecords& library = inputs.library;
    const int cells = grid.CellCount();
    const int pictures = library.LibraryCount;
    MosaicPlan plan;
    plan.Grid = grid;
    plan.Chosen.assign(static_cast<size_t>(cells) + 1, 0);

    const ColourEngine engine = settings.Engine;
    // Force-all-tiles spreads over half the library, so 40 pictures give 20. The other engines use
    // the Distance bar. The search below keeps twice the spread per cell.
    const int spread =
        engine == ColourEngine::ForceAllTiles ? Round(pictures / 2.0) : settings.Distance;
    std::vector<int> shuffled;
    if (engine == ColourEngine::FullyRandomized) {
        shuffled = ShuffleNumbers(pictures, inputs.random);
    }

    inputs.reporter.Progress(0, cells);
    MeasureCells(inputs.stretchedSource, settings, inputs.reporter, plan);
    if (engine == ColourEngine::FullyRandomized || engine == ColourEngine::BestFit) {
        // Best fit keeps candidate lists of its own; for the other the
        // colours play no part. These lists are never read.
        plan.Candidates = CandidateTable(cells, 1);
    } else {
        SearchAllCandidates(library, settings, 2 * spread, inputs.reporter, plan);
    }

    EngineWork work{plan.Grid, plan.Candidates, plan.Chosen,
                    spread,    inputs.random,   inputs.reporter};
    std::vector<int> bestFit;
    if (engine == ColourEngine::BestFit) {
        BestFitSettings bestFitSettings = BestFitFromBars(settings.Quality, settings.Distance);
        bestFitSettings.Threads = settings.Threads;
        const std::vector<RegionColours> looks = TileLookMemo::Shared().Looks(
            library, grid.ShapeRatio, settings.Threads, inputs.reporter);
        bestFit = PlaceBestFit(grid, plan.CellColours, looks, bestFitSettings, inputs.random,
                               inputs.reporter);
    }
    // The shuffled list is read from index 1 and wraps. With 3 pictures the position runs 1, 2, 3,
    // 1, so a grid larger than the library repeats the same sequence.
    int shuffledPosition = 1;
    for (int k = 1; k <= cells; ++k) {
        if (engine == ColourEngine::BestFit) {
            plan.Chosen[static_cast<size_t>(k)] = bestFit[static_cast<size_t>(k)];
            // Slot 1 of the capacity-1 table records the choice, so the table still names each
            // cell's picture.
            plan.Candidates.SetPicture(1, k, plan.Chosen[static_cast<size_t>(k)]);
            continue;
        }
        if (engine == ColourEngine::FullyRandomized) {
            plan.Chosen[static_cast<size_t>(k)] = shuffled[static_cast<size_t>(shuffledPosition)];
            plan.Candidates.SetPicture(1, k, plan.Chosen[static_cast<size_t>(k)]);
            shuffledPosition = shuffledPosition % pictures + 1;
            continue;
        }
        // Every colour-matching engine first takes rank 1. Random placement may then replace it
        // with a random rank capped by the smaller of spread and the cell's list length.
        work.Choose(k, 1);
        if (engine == ColourEngine::RandomPlacement && spread > 1) {
            work.Choose(k, inputs.random.Random(std::min(spread, plan.Candidates.Length(k))) + 1);
        }
    }
    plan.CellVisible = ComputeCellVisible(inputs.sourceMask, grid);

    // These passes run after every cell has a first choice, so they see the whole grid. Three
    // engines keep their first choices.
    switch (engine) {
        case ColourEngine::RandomPlacement:
            RemoveNeighbourRepeats(work, NeighbourRule::Second, 15);
            break;
        case ColourEngine::OptimizedDistribution:
            SpreadRepeats(work);
            break;
        case ColourEngine::ForceAllTiles:
            ForceAllTiles(work, settings.Distance, pictures, inputs.clock);
            break;
        case ColourEngine::ScrambleSource:
            ExactGrayMatch(work, library, inputs.grayMap ? *inputs.grayMap : cv::Mat());
            break;
        case ColourEngine::FullyRandomized:
        case ColourEngine::KeepOriginal:
        case ColourEngine::BestFit:
            break;
    }
    OrderByPicture(plan);
    return plan;
}

}  // namespace tesselux
