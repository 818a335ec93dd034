/*
 * Placement passes that pick a rank in each cell's candidate list, with EngineWork::Choose keeping
 * rank and picture together. RemoveNeighbourRepeats steps inner cells off a picture a neighbour
 * shows. SpreadRepeats moves repeats within widening windows and undoes an iteration that brings
 * repeats closer on average. ForceAllTiles starts from random ranks, then moves cells to pictures
 * nobody shows yet. ExactGrayMatch writes each picture into the last slot of cells of its exact
 * gray level, then removes neighbour repeats.
 */
#include "engine/placement/ColourEngines.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "common/Clock.h"
#include "common/Random.h"
#include "common/Rounding.h"
#include "common/SortWithCompanion.h"

namespace tesselux {

int EngineWork::RandomRank(int k) const {
    // The bound is the smaller of 2N and the cell's list length.
    return random.Random(std::min(2 * spread, candidates.Length(k))) + 1;
}

// Rank and picture are set together, so chosen[k] stays Picture(CandidateRank[k], k).
void EngineWork::Choose(int k, int rank) {
    candidates.CandidateRank[static_cast<size_t>(k)] = rank;
    chosen[static_cast<size_t>(k)] = candidates.Picture(rank, k);
}

std::vector<int> ShuffleNumbers(int n, RandomGenerator& random) {
    // Sorting the random keys carries 1..n along as companions; equal keys are allowed.
    std::vector<int> keys(static_cast<size_t>(n) + 1, 0);
    std::vector<int> values(static_cast<size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i) {
        keys[static_cast<size_t>(i)] = random.Random(n);
        values[static_cast<size_t>(i)] = i;
    }
    SortWithCompanion(keys, values, static_cast<std::uint16_t>(n));
    return values;
}

void RemoveNeighbourRepeats(EngineWork& work, NeighbourRule rule, int passLimit) {
    const int columns = work.grid.Columns;
    const int rows = work.grid.Rows;
    auto& chosen = work.chosen;
    for (int pass = 1; pass <= passLimit; ++pass) {
        int changes = 0;
        // Only inner columns and rows are visited, so each d has all eight neighbours; j and i are
        // the 1-based column and row.
        for (int j = 2; j <= columns - 1; ++j) {
            for (int i = 2; i <= rows - 1; ++i) {
                const int d = (j - 1) * rows + i;
                bool changed = false;
                for (int b = j - 1; b <= j + 1 && !changed; ++b) {
                    for (int l = i - 1; l <= i + 1 && !changed; ++l) {
                        const int e = (b - 1) * rows + l;
                        if (e == d ||
                            chosen[static_cast<size_t>(e)] != chosen[static_cast<size_t>(d)]) {
                            continue;
                        }
                        // changes counts repeats found, not picks that differ, so a repeat that
                        // cannot move, as in a one-entry list, keeps the passes going up to
                        // passLimit.
                        ++changes;
                        const int rank = work.candidates.CandidateRank[static_cast<size_t>(d)];
                        // The cell steps one rank towards its best candidate; from rank 1 it goes
                        // to rank 2 under Second or to a random rank under Random.
                        int next = rank - 1;
                        if (next < 1) {
                            next = rule == NeighbourRule::Second ? 2 : work.RandomRank(d);
                        }
                        // A list of one keeps its only candidate.
                        next = std::min(next, work.candidates.Length(d));
                        work.Choose(d, next);
                        changed = true;
                    }
                }
            }
        }
        if (changes == 0) {
            return;
        }
    }
}

namespace {

bool Contains(const std::vector<int>& set, int picture) {
    return std::find(set.begin(), set.end(), picture) != set.end();
}

}  // namespace

void SpreadRepeats(EngineWork& work) {
    const int columns = work.grid.Columns;
    const int rows = work.grid.Rows;
    const int cells = work.grid.CellCount();
    auto& ranks = work.candidates.CandidateRank;
    auto& chosen = work.chosen;
    int radius = 1;
    float best = 0.0f;
    std::vector<int> window;
    // radius is 2, 4, .. 14 over the seven iterations, being raised at both the top and the
    // bottom.
    for (int iteration = 0; iteration < 7; ++iteration) {
        ++radius;
        int duplicates = 0;
        float sum = 0.0f;
        const std::vector<int> savedRanks = ranks;
        // Centres step by radius - 1: every cell for radius 2, every third for radius 4.
        for (int x = 1; x <= columns + radius; x += radius - 1) {
            for (int y = 1; y <= rows + radius; y += radius - 1) {
                // For y beyond the last row this names a cell of the next
                // column, as it always has.
                const int centre = (x - 1) * rows + y;
                if (centre < 1 || centre > cells) {
                    continue;
                }
                window.assign(1, chosen[static_cast<size_t>(centre)]);
                for (int i = x - radius; i <= x + radius; ++i) {
                    for (int j = y - radius; j <= y + radius; ++j) {
                        if (i < 1 || i > columns || j < 1 || j > rows || (i == x && j == y)) {
                            continue;
                        }
                        const int e = (i - 1) * rows + j;
                        if (!Contains(window, chosen[static_cast<size_t>(e)])) {
                            continue;
                        }
                        ++duplicates;
                        // Every repeat in the square adds to the average, but only those closer
                        // than radius are moved; the square's corners are counted only.
                        const float distance =
                            std::sqrt(static_cast<float>((i - x) * (i - x) + (j - y) * (j - y)));
                        sum += distance;
                        if (distance >= static_cast<float>(radius)) {
                            continue;
                        }
                        const int length = work.candidates.Length(e);
                        int rank = ranks[static_cast<size_t>(e)];
                        const int start = rank;
                        // Ranks are tried cyclically: with length 4, rank 3 steps to 4 and then to
                        // 1 while their pictures are in the window.
                        for (int steps = 0;
                             steps < length && Contains(window, work.candidates.Picture(rank, e));
                             ++steps) {
                            rank = rank % length + 1;
                        }
                        // Back at the start means a full cycle found no picture outside the
                        // window, so a random rank is taken.
                        if (rank == start) {
                            rank = work.RandomRank(e);
                        }
                        work.Choose(e, rank);
                        window.push_back(chosen[static_cast<size_t>(e)]);
                    }
                }
            }
        }
        const float average = duplicates > 0 ? sum / static_cast<float>(duplicates) : 0.0f;
        // The first iteration always stands, as best starts at 0; a later one whose mean distance
        // of repeats is below the best is undone, and chosen is rebuilt from the restored ranks.
        if (best > average) {
            ranks = savedRanks;
            for (int k = 1; k <= cells; ++k) {
                chosen[static_cast<size_t>(k)] =
                    work.candidates.Picture(ranks[static_cast<size_t>(k)], k);
            }
        } else {
            best = average;
        }
        ++radius;
    }
}

void ForceAllTiles(EngineWork& work, int distBar, int libraryCount, const Clock* clock) {
    if (clock) {
        const auto now = static_cast<std::uint64_t>(clock->NowMs());
        // The 64-bit millisecond count is folded into 32 bits by xor of its halves.
        work.random.Seed(static_cast<std::uint32_t>(now ^ (now >> 32)));
    }
    const int cells = work.grid.CellCount();
    const std::vector<int> order = ShuffleNumbers(cells, work.random);
    for (int k = 1; k <= cells; ++k) {
        work.Choose(k, work.random.Random(std::min(distBar, work.candidates.Length(k))) + 1);
    }
    // use counts cells per picture number, so picture numbers must lie in 1..libraryCount.
    std::vector<int> use(static_cast<size_t>(libraryCount) + 1, 0);
    for (int k = 1; k <= cells; ++k) {
        ++use[static_cast<size_t>(work.chosen[static_cast<size_t>(k)])];
    }
    int used = static_cast<int>(
        std::count_if(use.begin() + 1, use.end(), [](int count) { return count > 0; }));
    for (int h = 1; h <= cells && used != libraryCount; ++h) {
        const int cell = order[static_cast<size_t>(h)];
        const int length = work.candidates.Length(cell);
        const int current =
            work.candidates.Picture(work.candidates.CandidateRank[static_cast<size_t>(cell)], cell);
        int rank = 1;
        int wanted = 0;
        // The scan stops at the first rank whose picture no cell uses; when all of the list is in
        // use, rank ends past the length and wanted is a used picture, so the cell keeps its
        // choice.
        do {
            wanted = work.candidates.Picture(rank, cell);
            if (use[static_cast<size_t>(wanted)] > 0) {
                ++rank;
            }
        } while (use[static_cast<size_t>(wanted)] != 0 && rank <= length);
        if (wanted != current && use[static_cast<size_t>(wanted)] == 0) {
            work.Choose(cell, rank);
            ++use[static_cast<size_t>(wanted)];
            --use[static_cast<size_t>(current)];
            // The count of pictures in use never falls: one comes in, at
            // most one goes out.
            used += 1 - (use[static_cast<size_t>(current)] == 0 ? 1 : 0);
        }
        // The reporter is kept alive at every fifth cell of the order whose search ended on
        // another picture.
        if (wanted != current && h % 5 == 0) {
            work.reporter.KeepAlive();
        }
    }
}

void ExactGrayMatch(EngineWork& work, const LibraryRecords& library, const cv::Mat& grayMap) {
    const int cells = work.grid.CellCount();
    // The cells of each level in cell order; the next free one of a level is
    // the first cell of that level not yet taken.
    std::vector<std::vector<int>> cellsOfLevel(256);
    for (int k = 1; k <= cells; ++k) {
        const int column = work.grid.ColumnOf(k);
        const int row = work.grid.RowOf(k);
        int level = 0;
        if (!grayMap.empty() && column < grayMap.cols && row < grayMap.rows) {
            const uchar* pixel =
                grayMap.ptr<uchar>(row) + static_cast<size_t>(column) * grayMap.channels();
            // Three or more channels read byte 2, red in OpenCV's BGR order; one channel reads its
            // only byte.
            level = grayMap.channels() >= 3 ? pixel[2] : pixel[0];
        }
        if (level > 0) {
            cellsOfLevel[static_cast<size_t>(level)].push_back(k);
        }
    }
    std::vector<size_t> nextFree(256, 0);
    const int count = library.LibraryCount;
    // passes is one more than the passes run: 1200 cells and 400 pictures give 3 + 3 = 6, so
    // passes 1..5 run.
    const int passes = Round(static_cast<double>(cells) / count) + 3;
    int assigned = 0;
    for (int pass = 1; pass < passes && assigned <= cells; ++pass) {
        for (int rank = 1; rank <= count; ++rank) {
            // A LibraryKey of 12800 gives level 128; level 0 is skipped like its cells.
            const int level =
                std::clamp(Round(library.LibraryKey[static_cast<size_t>(rank)] / 100.0), 0, 255);
            auto& queue = cellsOfLevel[static_cast<size_t>(level)];
            size_t& next = nextFree[static_cast<size_t>(level)];
            // Each cell sits in one queue once, so it gets at most one exact match; a level with
            // all its cells taken is passed over.
            if (level == 0 || next >= queue.size()) {
                continue;
            }
            const int cell = queue[next++];
            const int picture = library.LibraryOrder[static_cast<size_t>(rank)];
            ++assigned;
            // The exact match becomes the last entry of the cell's list.
            const int last = work.candidates.Length(cell);
            // This overwrites the cell's last candidate, whatever it was.
            work.candidates.SetPicture(last, cell, picture);
            work.Choose(cell, last);
        }
    }
    RemoveNeighbourRepeats(work, NeighbourRule::Random, 5);
}

}  // namespace tesselux
