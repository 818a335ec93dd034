/*
 * Runs a whole mosaic build from the settings and the loaded source. It checks the grid, blurs the
 * source, builds the optional gray map, plans, renders and finishes the tiles, prepares the fill
 * orders of an empty start and makes the tile frame. BuildMosaic calls PrepareSource, BuildGrayMap
 * and PlaceTiles in that order. PlaceTiles checks the grid again itself, so it also works when
 * called alone. Results go into the caller's WorkingBitmaps and MosaicState, which later builds
 * and the refresh of the grayscale page reuse.
 */
#include "engine/placement/MosaicBuilder.h"

#include "common/Random.h"
#include "engine/render/SourcePicture.h"
#include "engine/render/TileFrame.h"

namespace tesselux {

namespace {

GridCheck GridFor(const MosaicSettings& settings, const cv::Mat& source) {
    return CheckGrid(settings.Grid, ShapeRatioOf(settings.Grid.ShapeBar), source.cols, source.rows);
}

}  // namespace

GraySettings GraySettingsOf(const MosaicSettings& settings) {
    // The values are listed in GraySettings member order (Quality, Distance, TrueRatio, Previews),
    // so swapping the two int members there would pass them wrongly without any compile error.
    return {settings.Placement.Quality, settings.Placement.Distance, settings.TrueRatio,
            settings.GrayPreviews};
}

bool PrepareSource(const MosaicSettings& settings, WorkingBitmaps& bitmaps, CellGrid& grid) {
    const GridCheck computed = GridFor(settings, bitmaps.SourceBitmap);
    // Only a check that yields no grid fails; a grid with a fault is still handed back.
    if (!computed.grid) {
        return false;
    }
    grid = *computed.grid;
    if (computed.fault != GridFault::None) {
        return true;  // the placement refuses it; no point blurring
    }
    // Released first: the old and the new copy together are the largest
    // moment of a build, and nothing reads it while it is being made.
    bitmaps.BlurredSource.release();
    bitmaps.BlurredSource =
        PrepareBlurredSource(bitmaps.SourceBitmap, grid, settings.Finish.ForceGray);
    return true;
}

BuildResult PlaceTiles(const MosaicSettings& settings, const LibraryRecords& library,
                       WorkingBitmaps& bitmaps, MosaicState& state, const BuildServices& services) {
    BuildResult result;
    const GridCheck check = GridFor(settings, bitmaps.SourceBitmap);
    const std::optional<CellGrid>& grid = check.grid;
    // Any fault refuses the build, and only a missing source goes unlogged.
    if (check.fault != GridFault::None) {
        result.problem = check.problem;
        if (check.fault != GridFault::NoSource) {
            services.reporter.Log("Warning: " + result.problem);
        }
        return result;
    }
    if (library.LibraryCount < 1) {
        result.problem = "The library holds no picture.";
        return result;
    }
    // The stretched source serves the cell measurement and the render modes
    // only; it is not kept, as it is as large as the mosaic.
    cv::Mat stretched = StretchSource(bitmaps.SourceBitmap, *grid);
    // The mask is extracted once and kept in bitmaps, so later builds and the cell fill order
    // below reuse it.
    if (bitmaps.SourceMask.empty()) {
        ExtractMask(bitmaps.SourceBitmap, bitmaps.SourceMask);
    }
    PlacementSettings placement = settings.Placement;
    // The thread count of the services replaces whatever the settings carry.
    placement.Threads = services.threads;
    // A gray map left from an earlier run is passed whenever one exists; otherwise the pointer is
    // null.
    const PlanInputs planInputs{library,
                                stretched,
                                bitmaps.SourceMask,
                                bitmaps.GrayMap.empty() ? nullptr : &bitmaps.GrayMap,
                                services.clock,
                                services.random,
                                services.reporter};
    state.Plan = PlanMosaic(*grid, placement, planInputs);

    const RenderInputs renderInputs{
        library,        stretched,        settings.Render, settings.Finish.Tint.BackColour,
        services.tiles, services.threads, services.random, services.reporter};
    // RenderMosaic reads the plan just made and fills PlacedTiles.
    state.Mosaic = RenderMosaic(state.Plan, renderInputs, state.PlacedTiles);
    state.ReplaceRound = 1;
    stretched.release();
    // PrepareSource skips the blur for a faulted grid, and the blurred copy must match the
    // rendered mosaic, so it is remade here when the sizes differ.
    if (bitmaps.BlurredSource.size() != state.Mosaic.size()) {
        bitmaps.BlurredSource.release();
        bitmaps.BlurredSource =
            PrepareBlurredSource(bitmaps.SourceBitmap, *grid, settings.Finish.ForceGray);
    }
    // state.Start given here is what BuildMosaic later hands to the tile frame.
    FinishMosaic(state.Mosaic, bitmaps.SourceMask, bitmaps.BlurredSource, *grid, settings.Finish,
                 bitmaps.InitialMosaic, state.Start);
    services.reporter.Progress(0, grid->CellCount());
    // The orders are reset on every build, so none from an earlier build survive a build without
    // Clear.
    state.Orders = FillOrders{};
    if (settings.Clear) {
        if (settings.Placement.Engine == ColourEngine::FullyRandomized) {
            // This runs after the render has filled PlacedTiles and rewrites its entries
            // 1..RandomFillCount. It also draws from the same generator before the block order
            // does.
            PrepareCellFillOrder(*grid, bitmaps.SourceMask, services.random, state.PlacedTiles,
                                 state.Orders);
        }
        PrepareBlockOrder(*grid, settings.RebuildIndex, services.random, state.Orders);
    }
    result.ok = true;
    return result;
}

BuildResult BuildMosaic(const MosaicSettings& settings, const LibraryRecords& library,
                        WorkingBitmaps& bitmaps, MosaicState& state,
                        const BuildServices& services) {
    CellGrid grid;
    if (!PrepareSource(settings, bitmaps, grid)) {
        const GridCheck check = GridFor(settings, bitmaps.SourceBitmap);
        if (check.fault != GridFault::NoSource) {
            services.reporter.Log("Warning: " + check.problem);
        }
        // PrepareSource only reports failure, so the check is repeated to get the message.
        return {false, check.problem};
    }
    if (settings.Placement.Engine == ColourEngine::ScrambleSource) {
        const GrayInputs inputs{grid, library, bitmaps.SourceBitmap, services.random};
        // The result is not checked. A failed run leaves the earlier bitmaps.GrayMap in place, and
        // PlaceTiles passes on whatever map it finds there.
        BuildGrayMap(inputs, GraySettingsOf(settings), state.Gray, bitmaps.GrayMap);
    }
    BuildResult result = PlaceTiles(settings, library, bitmaps, state, services);
    if (!result.ok) {
        return result;
    }
    const FrameResult frame = BuildTileFrame(settings.MaskIndex, state.Start, settings.CustomFrame,
                                             bitmaps.FramedPhoto, state.FrameBorder);
    // A frame problem is only logged, and the build still counts as done.
    if (!frame.problem.empty()) {
        services.reporter.Log("Warning: " + frame.problem);
    }
    return result;
}

bool RefreshGrayAnalysis(const MosaicSettings& settings, const GrayRefreshInputs& refresh,
                         LibraryRecords& library, WorkingBitmaps& bitmaps, MosaicState& state,
                         const BuildServices& services) {
    try {
        // A library measured in this run is current; the refresh then only
        // rebuilds the map, as the page's controls must keep working after
        // the first mosaic.
        if (!library.LibraryReady &&
            !AnalyseLibrary(library, refresh.librarySettings, services.reporter, refresh.text,
                            refresh.memo)) {
            return false;
        }
        // The grid's fault is not checked here, since BuildGrayMap itself refuses a grid over the
        // cell limit.
        const auto grid = GridFor(settings, bitmaps.SourceBitmap).grid;
        if (!grid) {
            return false;
        }
        services.reporter.Status(refresh.text(134) + "...");
        const GrayInputs inputs{*grid, library, bitmaps.SourceBitmap, services.random};
        const bool built =
            BuildGrayMap(inputs, GraySettingsOf(settings), state.Gray, bitmaps.GrayMap);
        services.reporter.Status(refresh.text(90));
        return built;
    } catch (const std::exception&) {
        // Any std::exception, from the analysis or from the build, turns into false.
        return false;
    }
}

}  // namespace tesselux
