/*
 * Turns the source into a gray map whose levels are the ones the picture library can supply.
 * BuildGrayMap runs the steps in order. It shrinks the source to one gray pixel per cell and
 * counts cell and library levels. MatchLevels then plans a library level for every cell in a
 * SlotBitmap, DitherSlots may exchange those plans, ReconstructGrayMap hands the planned levels to
 * the cells, and RefineGrayMap swaps levels within 2 x 2 blocks to bring them closer to the
 * source. Cell tables are column-major throughout, and the run is collected in a local
 * GrayAnalysis that is moved out only once the map is complete.
 */
#include "engine/placement/GrayEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <utility>

#include "common/Random.h"
#include "common/Rounding.h"
#include "engine/render/PictureOps.h"

namespace tesselux {

namespace {

constexpr int kRedChannel = 2;  // 32-bit pixels hold blue, green, red, alpha in memory
constexpr int kGreenChannel = 1;

// Reads one byte of a row of 4 bytes per pixel with no channel or range check, so callers must
// pass 32-bit bitmaps and cells inside them.
int ChannelAt(const cv::Mat& bitmap, int column, int row, int channel) {
    return bitmap.ptr<uchar>(row)[static_cast<size_t>(column) * 4 + static_cast<size_t>(channel)];
}

void SetGray(cv::Mat& bitmap, int column, int row, int level) {
    const auto v = static_cast<uchar>(level);
    bitmap.at<cv::Vec4b>(row, column) = cv::Vec4b(v, v, v, 255);
}

int Sum(const LevelCounts& counts) { return std::accumulate(counts.begin(), counts.end(), 0); }

// The 24 ways of handing a 2 x 2 block's four levels to its cells, in the
// order they are tried. Digit n names the cell whose level goes to the
// positions (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1) in turn:
// 1 = (x, y), 2 = (x + 1, y), 3 = (x, y + 1), 4 = (x + 1, y + 1). The order
// decides ties, so it is part of the result.
constexpr std::array<std::array<int, 4>, 24> kArrangements{{
    {1, 2, 3, 4}, {1, 2, 4, 3}, {1, 3, 2, 4}, {1, 3, 4, 2}, {1, 4, 2, 3}, {1, 4, 3, 2},
    {2, 1, 3, 4}, {2, 1, 4, 3}, {2, 3, 1, 4}, {2, 3, 4, 1}, {2, 4, 1, 3}, {2, 4, 3, 1},
    {3, 1, 2, 4}, {3, 1, 4, 2}, {3, 2, 1, 4}, {3, 2, 4, 1}, {3, 4, 1, 2}, {3, 4, 2, 1},
    {4, 1, 2, 3}, {4, 1, 3, 2}, {4, 2, 1, 3}, {4, 2, 3, 1}, {4, 3, 1, 2}, {4, 3, 2, 1},
}};

// Levels of a 32-bit gray bitmap as [column * rows + row].
std::vector<int> LevelTable(const cv::Mat& bitmap) {
    std::vector<int> levels(static_cast<size_t>(bitmap.cols) * static_cast<size_t>(bitmap.rows));
    for (int x = 0; x < bitmap.cols; ++x) {
        for (int y = 0; y < bitmap.rows; ++y) {
            levels[static_cast<size_t>(x) * static_cast<size_t>(bitmap.rows) +
                   static_cast<size_t>(y)] = ChannelAt(bitmap, x, y, kRedChannel);
        }
    }
    return levels;
}

// Gives the block at (x, y) its best arrangement; `map` and `src` are
// column-major tables of a grid with `rows` rows.
void RefineBlock(std::vector<int>& map, const std::vector<int>& src, int rows, int x, int y) {
    // The cells are listed in the order the positions of kArrangements name them, so that position
    // p of an arrangement writes cells[p].
    const std::array<size_t, 4> cells = {
        static_cast<size_t>(x * rows + y), static_cast<size_t>((x + 1) * rows + y),
        static_cast<size_t>(x * rows + y + 1), static_cast<size_t>((x + 1) * rows + y + 1)};
    std::array<int, 4> levels{};
    for (size_t p = 0; p < 4; ++p) {
        levels[p] = map[cells[p]];
    }
    // 10000 exceeds the largest possible cost, 4 x 255 = 1020, so the first arrangement always
    // sets best. Only a strictly lower cost replaces it, so the earliest arrangement wins ties and
    // the identity {1, 2, 3, 4} stays unless another one is strictly better.
    int bestCost = 10000;
    size_t best = 0;
    // Example: levels (10, 200, 50, 60) against source (200, 10, 50, 60) cost 380 as they stand,
    // while {2, 1, 3, 4} swaps the top row for a cost of 0.
    for (size_t a = 0; a < kArrangements.size(); ++a) {
        int cost = 0;
        for (size_t p = 0; p < 4; ++p) {
            cost += std::abs(levels[static_cast<size_t>(kArrangements[a][p] - 1)] - src[cells[p]]);
        }
        if (cost < bestCost) {
            bestCost = cost;
            best = a;
        }
    }
    // Arrangement 0 leaves every cell where it is, so there is nothing to write.
    if (best == 0) {
        return;
    }
    for (size_t p = 0; p < 4; ++p) {
        map[cells[p]] = levels[static_cast<size_t>(kArrangements[best][p] - 1)];
    }
}

void DrawPreviews(GrayAnalysis& analysis, const cv::Mat& grayMap, float shapeRatio,
                  const GraySettings& settings) {
    // Each preview is assigned as soon as it is drawn, so after an exception the ones drawn before
    // stay in the analysis and the rest stay empty.
    try {
        analysis.Recon32 =
            DrawReconstructionPreview(grayMap, settings.Previews.Reconstruction, shapeRatio);
        const HistogramFigures figures{analysis.CellBins,           analysis.LibraryBins,
                                       Sum(analysis.CellHistogram), Sum(analysis.LibraryHistogram),
                                       analysis.PeakCellShare,      analysis.PeakLibraryShare};
        analysis.Hist32 = DrawHistogramPreview(figures, settings.Previews.Histogram,
                                               settings.TrueRatio, settings.Previews.ButtonFace);
        analysis.Gray32 = DrawGrayScalePreview(settings.Previews.GrayScaleWidth);
    } catch (const std::exception&) {
        // The map and the quality are set by now; a preview that could not
        // be drawn is simply not shown.
    }
}

}  // namespace

cv::Mat MakeGraySource(const cv::Mat& sourceBitmap, int columns, int rows) {
    cv::Mat picture = ResampleBicubic(To24Bit(sourceBitmap), columns, rows);
    ToGray(picture);
    return To32Bit(picture);
}

std::vector<int> CellLevels(const cv::Mat& graySource) {
    // Entry 0 is a placeholder, so cell k = column x rows + row + 1 reads entry k.
    std::vector<int> levels{0};
    levels.reserve(static_cast<size_t>(graySource.cols) * static_cast<size_t>(graySource.rows) + 1);
    for (int column = 0; column < graySource.cols; ++column) {
        for (int row = 0; row < graySource.rows; ++row) {
            levels.push_back(ChannelAt(graySource, column, row, kGreenChannel));
        }
    }
    return levels;
}

LevelCounts CountCellLevels(const std::vector<int>& cellGray) {
    LevelCounts counts{};
    // The loop starts at 1 to skip the placeholder; each level comes from a byte, so it indexes
    // 0..255.
    for (size_t k = 1; k < cellGray.size(); ++k) {
        ++counts[static_cast<size_t>(cellGray[k])];
    }
    return counts;
}

LevelCounts CountLibraryLevels(const LibraryRecords& library) {
    LevelCounts counts{};
    for (int rank = 1; rank <= library.LibraryCount; ++rank) {
        // Example: a key of 12849 gives level 128; the clamp holds keys beyond the byte range at 0
        // or 255.
        const int level = Round(library.LibraryKey[static_cast<size_t>(rank)] / 100.0);
        ++counts[static_cast<size_t>(std::clamp(level, 0, 255))];
    }
    return counts;
}

BinCounts SumBins(const LevelCounts& histogram) {
    BinCounts bins{};
    for (size_t level = 0; level < histogram.size(); ++level) {
        // Each bin holds four levels, counted from 1: levels 0..3 go to bin 1 and 252..255 to bin
        // 64, so bin 0 stays empty.
        bins[level / 4 + 1] += histogram[level];
    }
    return bins;
}

float PeakShare(const BinCounts& bins, int total) {
    // Bin 0 is skipped because SumBins never fills it.
    const int peak = *std::max_element(bins.begin() + 1, bins.end());
    return static_cast<float>(peak) / static_cast<float>(total);
}

LevelMatch MatchLevels(const LevelCounts& cellHistogram, const LevelCounts& libraryHistogram) {
    const int cells = Sum(cellHistogram);
    const int pictures = Sum(libraryHistogram);
    LevelMatch match;
    // The library's levels, scaled to the number of cells, in level order.
    std::vector<int> supply;
    for (int v = 0; v <= 255; ++v) {
        const auto level = static_cast<size_t>(v);
        // Example: with 120 cells and 40 pictures, 3 pictures of level 50 offer round(3 x 120 /
        // 40) = 9 slots. Rounding each level on its own lets the supply's total differ slightly
        // from the cell count.
        const int offered =
            pictures > 0 ? Round(static_cast<double>(libraryHistogram[level]) * cells / pictures)
                         : 0;
        // MaxSlots starts at 2 and grows to the largest count of any level, so the width MaxSlots
        // + 11 holds every cell of any row.
        match.MaxSlots = std::max({match.MaxSlots, offered, cellHistogram[level]});
        supply.insert(supply.end(), static_cast<size_t>(offered), v);
    }
    match.Slots = SlotBitmap(match.MaxSlots + 11);
    // One slot per cell, level by level: the i-th supplied level goes to the
    // i-th slot; slots left over keep their own row's level.
    size_t next = 0;
    // Cells and supply are both walked in ascending level, so the i-th darkest cell gets the i-th
    // darkest supplied level. Example: 2 cells of level 10 and 1 of level 20 with supply [5, 15,
    // 30] give row 10 the levels 5 and 15 and row 20 the level 30. Supply left after the last cell
    // is dropped.
    for (int v = 0; v <= 255; ++v) {
        for (int s = 0; s < cellHistogram[static_cast<size_t>(v)]; ++s) {
            match.Slots.At(s, v) = GrayPixel(next < supply.size() ? supply[next] : v);
            ++next;
        }
    }
    return match;
}

bool DitheringApplies(float peakCellShare, float peakLibraryShare) {
    return peakCellShare < 0.1 && peakLibraryShare < 0.1;
}

void DitherSlots(SlotBitmap& slots, const LevelCounts& cellHistogram, int distBar,
                 RandomGenerator& random) {
    // Example: distBar 6 gives a reach of 8. Any distBar up to 2 returns here, so distBar 3, with
    // a reach of 2, is the first that dithers.
    const int reach = 2 * distBar - 4;
    if (reach <= 1) {
        return;
    }
    for (int d = 1; d <= reach; ++d) {
        for (int v = 0; v + d <= 255; ++v) {
            const int partner = v + d;
            for (int s = 0; s < cellHistogram[static_cast<size_t>(v)]; ++s) {
                const int t = random.Random(cellHistogram[static_cast<size_t>(partner)]);
                // Only filled slots take part, and slot s of row v is always filled, so each row
                // keeps as many filled slots as it has cells, which ReconstructGrayMap relies on.
                if (slots.At(t, partner) != kEmptySlot) {
                    std::swap(slots.At(s, v), slots.At(t, partner));
                }
            }
        }
    }
}

int GrayQualityPercent(const SlotBitmap& slots) {
    double distances = 0.0;
    int levels = 0;
    for (int v = 0; v <= 255; ++v) {
        // Takes the mean of one row's planned levels; rows without cells are left out of the
        // average.
        int sum = 0;
        int count = 0;
        for (int s = 0; s < slots.Width(); ++s) {
            const std::uint32_t pixel = slots.At(s, v);
            if (pixel != kEmptySlot) {
                sum += RedOf(pixel);
                ++count;
            }
        }
        if (count > 0) {
            distances += std::abs(v - static_cast<double>(sum) / count);
            ++levels;
        }
    }
    // Example: distances averaging 13 give 100 - round(13 / 2.56) = 100 - 5 = 95. When every cell
    // keeps its own level the result is 100.
    const int mean = levels > 0 ? Round(distances / levels) : 0;
    return 100 - Round(mean / 2.56);
}

std::string GrayQualityLabel(int percent) {
    char text[40];
    std::snprintf(text, sizeof text, "Gray quality: %d%%", percent);
    return text;
}

cv::Mat ReconstructGrayMap(const cv::Mat& graySource, const SlotBitmap& slots,
                           LevelCounts& targetCount) {
    cv::Mat map = graySource.clone();
    for (int column = 0; column < map.cols; ++column) {
        for (int row = 0; row < map.rows; ++row) {
            const int h = ChannelAt(map, column, row, kRedChannel);
            // targetCount[h] starts at the number of cells of level h. The first such cell met
            // therefore takes the row's last filled slot, and the count runs down to slot 0, using
            // each slot once. A count outside 1..width has no slot to read, so the cell keeps its
            // own level.
            int& remaining = targetCount[static_cast<size_t>(h)];
            const int level =
                remaining > 0 && remaining <= slots.Width() ? RedOf(slots.At(remaining - 1, h)) : h;
            SetGray(map, column, row, level);
            --remaining;
        }
    }
    return map;
}

void RefineGrayMap(cv::Mat& grayMap, const cv::Mat& graySource, int quality) {
    const int columns = grayMap.cols;
    const int rows = grayMap.rows;
    std::vector<int> map = LevelTable(grayMap);
    const std::vector<int> src = LevelTable(graySource);
    // Pass 1 starts at offset 1 and pass 2 at 0, so successive passes use shifted blocks and a
    // level can move beyond one block. Quality 0 still runs one pass, and a grid of a single
    // column or row has no blocks.
    for (int pass = 1; pass <= quality + 1; ++pass) {
        const int offset = pass % 2;
        for (int x = offset; x < columns - 1; x += 2) {
            for (int y = offset; y < rows - 1; y += 2) {
                RefineBlock(map, src, rows, x, y);
            }
        }
    }
    // Only the refined table is written back; SetGray makes each cell an opaque gray.
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            SetGray(grayMap, x, y, map[static_cast<size_t>(x * rows + y)]);
        }
    }
}

bool BuildGrayMap(const GrayInputs& inputs, const GraySettings& settings, GrayAnalysis& analysis,
                  cv::Mat& grayMap) {
    const CellGrid& grid = inputs.grid;
    if (inputs.sourceBitmap.empty() || grid.Columns < 1 || grid.Rows < 1 ||
        inputs.library.LibraryCount < 1 || !GridLimitProblem(grid).empty()) {
        return false;
    }
    // The run is collected in a local, so an exception thrown before the move below leaves
    // analysis and grayMap as they were.
    GrayAnalysis run;
    run.Columns = grid.Columns;
    run.Rows = grid.Rows;
    run.GraySource = MakeGraySource(inputs.sourceBitmap, grid.Columns, grid.Rows);
    run.CellGray = CellLevels(run.GraySource);
    run.CellHistogram = CountCellLevels(run.CellGray);
    run.LibraryHistogram = CountLibraryLevels(inputs.library);
    run.CellBins = SumBins(run.CellHistogram);
    run.LibraryBins = SumBins(run.LibraryHistogram);
    run.PeakCellShare = PeakShare(run.CellBins, grid.CellCount());
    run.PeakLibraryShare = PeakShare(run.LibraryBins, inputs.library.LibraryCount);

    LevelMatch match = MatchLevels(run.CellHistogram, run.LibraryHistogram);
    if (DitheringApplies(run.PeakCellShare, run.PeakLibraryShare)) {
        DitherSlots(match.Slots, run.CellHistogram, settings.Distance, inputs.random);
    }
    run.MaxSlots = match.MaxSlots;
    run.SlotTable = std::move(match.Slots);
    // This is a copy, because ReconstructGrayMap counts it down while CellHistogram must stay
    // intact for the previews.
    run.TargetCount = run.CellHistogram;
    // Measured after dithering, so the percentage reflects the exchanged plans.
    run.Quality = GrayQualityPercent(run.SlotTable);

    cv::Mat map = ReconstructGrayMap(run.GraySource, run.SlotTable, run.TargetCount);
    RefineGrayMap(map, run.GraySource, settings.Quality);
    // The analysis is moved in before the previews, since DrawPreviews writes them into it.
    // Assigning a cv::Mat shares its pixels, so grayMap receives the refined levels.
    analysis = std::move(run);
    grayMap = map;
    DrawPreviews(analysis, grayMap, grid.ShapeRatio, settings);
    return true;
}

}  // namespace tesselux
