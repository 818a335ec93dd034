/*
 * Assigns one library picture to every grid cell, keeping the summed Lab match cost low, adding a
 * charge for each repeated use and keeping copies of a picture a minimum distance apart.
 * PlaceBestFit builds a BestFitSolver. Its Solve gives every cell a short list of cheapest
 * candidates, fills the cells greedily in a shuffled order, then runs passes of moves and swaps.
 * Place and Remove alone write chosen_, uses_ and positions_, keeping them in step. Cells and
 * pictures are numbered from 1, and slot 0 of the result stays 0.
 */
#include "engine/bestfit/BestFit.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "common/Random.h"
#include "engine/bestfit/LabFeatures.h"
#include "engine/library/LibraryRecords.h"
#include "engine/render/ParallelFor.h"

namespace tesselux {

namespace {

// The first cut keeps this many times the candidates by the difference of
// the mean colours, then the exact cost orders them.
constexpr int kFirstCutFactor = 4;
// A swap looks at no more than this many cells showing the other picture.
constexpr size_t kSwapPartners = 12;
// The share of the match cost a pass must win for another pass to follow.
constexpr double kLeastPassGain = 0.002;

class BestFitSolver {
public:
    // pictures_ leaves out the unused slot 0 of tileColours. A distance below 1 becomes 1, which
    // switches the spacing rule off, and a negative repeat cost becomes 0. Per-cell vectors hold
    // cells_ + 1 entries, so cell k sits at index k.
    BestFitSolver(const CellGrid& grid, const std::vector<RegionColours>& cellColours,
                  const std::vector<RegionColours>& tileColours, const BestFitSettings& settings,
                  RandomGenerator& random, EngineReporter& reporter)
        : grid_(grid),
          settings_(settings),
          random_(random),
          reporter_(reporter),
          cells_(grid.CellCount()),
          pictures_(static_cast<int>(tileColours.size()) - 1),
          distance_(std::max(settings.MinDistance, 1)),
          repeat_(std::max(settings.RepeatCost, 0.0f)),
          tiles_(LabFeaturesOf(tileColours)),
          cellFeatures_(static_cast<size_t>(cells_) + 1),
          chosen_(static_cast<size_t>(cells_) + 1, 0),
          cost_(static_cast<size_t>(cells_) + 1, 0.0f),
          uses_(static_cast<size_t>(pictures_) + 1, 0),
          positions_(static_cast<size_t>(pictures_) + 1) {
        for (int k = 1; k <= cells_; ++k) {
            cellFeatures_[static_cast<size_t>(k)] =
                LabFeatureOf(cellColours[static_cast<size_t>(k)]);
        }
        // The clamp needs pictures_ >= 1, which PlaceBestFit checks before building a solver.
        listLength_ = std::clamp(settings.Candidates, 1, pictures_);
    }

    std::vector<int> Solve() {
        SearchCandidates();
        std::vector<int> order(static_cast<size_t>(cells_));
        for (int i = 0; i < cells_; ++i) {
            order[static_cast<size_t>(i)] = i + 1;
        }
        // A seeded order, so no corner of the grid gets the first pick of
        // every picture.
        for (int i = cells_ - 1; i > 0; --i) {
            // Counting down, each position i swaps with the one drawn by random_.Random(i + 1).
            // The same order then serves the greedy fill and every pass.
            std::swap(order[static_cast<size_t>(i)],
                      order[static_cast<size_t>(random_.Random(i + 1))]);
        }
        for (const int k : order) {
            Place(k, InitialChoice(k));
        }
        // With Passes at 0, the greedy fill is the answer.
        for (int pass = 0; pass < settings_.Passes; ++pass) {
            double total = 0.0;
            // total sums match costs only, because cost_ carries no repeat charge. With a total of
            // 5000, a pass gaining 10 or less ends the search.
            for (int k = 1; k <= cells_; ++k) {
                total += cost_[static_cast<size_t>(k)];
            }
            double gained = 0.0;
            for (const int k : order) {
                gained += Improve(k);
            }
            reporter_.KeepAlive();
            // A pass that wins almost nothing ends the search: the later
            // ones would win less still.
            if (gained <= kLeastPassGain * total) {
                break;
            }
        }
        // chosen_ keeps its slot 0, so the result has cells_ + 1 entries.
        return chosen_;
    }

private:
    const LabFeature& Cell(int k) const { return cellFeatures_[static_cast<size_t>(k)]; }
    const LabFeature& Tile(int p) const { return tiles_[static_cast<size_t>(p)]; }
    // The lists are flat, listLength_ entries per cell, cheapest first. Cell k's list starts at (k
    // - 1) * listLength_.
    int Candidate(int k, int i) const {
        return candidates_[static_cast<size_t>(k - 1) * static_cast<size_t>(listLength_) +
                           static_cast<size_t>(i)];
    }
    float CandidateCost(int k, int i) const {
        return candidateCost_[static_cast<size_t>(k - 1) * static_cast<size_t>(listLength_) +
                              static_cast<size_t>(i)];
    }

    void SearchCandidates() {
        const size_t length = static_cast<size_t>(listLength_);
        candidates_.assign(static_cast<size_t>(cells_) * length, 0);
        candidateCost_.assign(static_cast<size_t>(cells_) * length, 0.0f);
        // With a list of 8 and 1000 pictures, the 32 nearest by mean colour get the exact cost.
        const int firstCut = std::min(pictures_, listLength_ * kFirstCutFactor);
        // The tiles' mean colours side by side, for the vectorizer.
        for (int p = 1; p <= pictures_; ++p) {
            meanL_.push_back(Tile(p).Mean.L);
            meanA_.push_back(Tile(p).Mean.a);
            meanB_.push_back(Tile(p).Mean.b);
        }
        ParallelFor(
            cells_, settings_.Threads,
            [&](int item) {
                const int k = item + 1;
                const LabFeature& cell = Cell(k);
                // Each worker thread reuses its own buffers across cells instead of allocating
                // them per cell.
                thread_local std::vector<float> distances;
                distances.resize(static_cast<size_t>(pictures_));
                for (size_t i = 0; i < distances.size(); ++i) {
                    // Entry i of the mean arrays belongs to picture i + 1.
                    const float dl = meanL_[i] - cell.Mean.L;
                    const float da = meanA_[i] - cell.Mean.a;
                    const float db = meanB_[i] - cell.Mean.b;
                    distances[i] = dl * dl + da * da + db * db;
                }
                // The firstCut-th smallest distance, then every picture up to
                // it (ties may add a few).
                thread_local std::vector<float> sorted;
                sorted = distances;
                std::nth_element(sorted.begin(), sorted.begin() + (firstCut - 1), sorted.end());
                const float threshold = sorted[static_cast<size_t>(firstCut - 1)];
                thread_local std::vector<std::pair<float, int>> exact;
                exact.clear();
                // Every picture at or below the threshold is kept. exact thus has at least
                // firstCut >= listLength_ entries, and the partial sort and the copy stay in
                // range.
                for (size_t i = 0; i < distances.size(); ++i) {
                    if (distances[i] <= threshold) {
                        const int p = static_cast<int>(i) + 1;
                        exact.emplace_back(MatchCost(cell, Tile(p)), p);
                    }
                }
                // Pairs order by cost, then by picture number on ties.
                std::partial_sort(exact.begin(), exact.begin() + listLength_, exact.end());
                for (size_t i = 0; i < length; ++i) {
                    const size_t at = static_cast<size_t>(item) * length + i;
                    candidates_[at] = exact[i].second;
                    candidateCost_[at] = exact[i].first;
                }
            },
            [this](int done) {
                // Progress is reported every 100 finished cells and KeepAlive after each one.
                if (done % 100 == 0) {
                    reporter_.Progress(done, cells_);
                }
                reporter_.KeepAlive();
            });
    }

    // Whether a use of picture p at cell k would come nearer than the
    // minimum distance to another use, the cells `ignore` and `also` set
    // aside (they are about to change).
    bool Conflicts(int p, int k, int ignore, int also) const {
        // Too near means less than distance_ apart in both column and row, a square window. A
        // distance of 1 allows direct neighbours, so nothing needs checking.
        if (distance_ <= 1) {
            return false;
        }
        const int column = grid_.ColumnOf(k);
        const int row = grid_.RowOf(k);
        const auto& used = positions_[static_cast<size_t>(p)];
        // The cheaper scan is chosen. With distance 3 the window holds 5 x 5 = 25 cells, so a
        // picture used more than 25 times is checked by visiting those cells; otherwise its list
        // of uses is walked.
        const int window = (2 * distance_ - 1) * (2 * distance_ - 1);
        if (static_cast<int>(used.size()) > window) {
            for (int c = std::max(column - distance_ + 1, 0);
                 c <= std::min(column + distance_ - 1, grid_.Columns - 1); ++c) {
                for (int r = std::max(row - distance_ + 1, 0);
                     r <= std::min(row + distance_ - 1, grid_.Rows - 1); ++r) {
                    const int other = grid_.Index(c, r);
                    if (other != k && other != ignore && other != also &&
                        chosen_[static_cast<size_t>(other)] == p) {
                        return true;
                    }
                }
            }
            return false;
        }
        for (const int other : used) {
            if (other == k || other == ignore || other == also) {
                continue;
            }
            if (std::abs(grid_.ColumnOf(other) - column) < distance_ &&
                std::abs(grid_.RowOf(other) - row) < distance_) {
                return true;
            }
        }
        return false;
    }

    // Counts p's uses within the window around k, including k when it already shows p.
    int ConflictCount(int p, int k) const {
        int count = 0;
        for (const int other : positions_[static_cast<size_t>(p)]) {
            if (std::abs(grid_.ColumnOf(other) - grid_.ColumnOf(k)) < distance_ &&
                std::abs(grid_.RowOf(other) - grid_.RowOf(k)) < distance_) {
                ++count;
            }
        }
        return count;
    }

    // The charge for one more use: with repeat_ 3 and 2 uses so far, it is 6.
    float RepeatCostOf(int p) const {
        return repeat_ * static_cast<float>(uses_[static_cast<size_t>(p)]);
    }

    int InitialChoice(int k) {
        int best = 0;
        float bestCost = std::numeric_limits<float>::max();
        for (int i = 0; i < listLength_; ++i) {
            const int p = Candidate(k, i);
            const float cost = CandidateCost(k, i) + RepeatCostOf(p);
            // The cost test comes first, so Conflicts runs only for a candidate that would win.
            if (cost < bestCost && !Conflicts(p, k, 0, 0)) {
                best = p;
                bestCost = cost;
            }
        }
        // best stays 0 only when every listed candidate conflicts.
        return best != 0 ? best : FallbackChoice(k);
    }

    // Every candidate is too near its twin: the whole library is searched,
    // and when even that finds no allowed picture (a library too small for
    // the distance) the picture with the fewest near twins is taken.
    int FallbackChoice(int k) const {
        int best = 1;
        // Keys compare the number of near twins first, then cost. bestKey starts above any count,
        // so the first picture examined always replaces the initial 1.
        std::pair<int, float> bestKey{std::numeric_limits<int>::max(), 0.0f};
        for (int p = 1; p <= pictures_; ++p) {
            const std::pair<int, float> key{ConflictCount(p, k),
                                            MatchCost(Cell(k), Tile(p)) + RepeatCostOf(p)};
            if (key < bestKey) {
                best = p;
                bestKey = key;
            }
        }
        return best;
    }

    void Place(int k, int p) {
        chosen_[static_cast<size_t>(k)] = p;
        // cost_ records the match cost alone; the repeat charge follows from uses_.
        cost_[static_cast<size_t>(k)] = MatchCost(Cell(k), Tile(p));
        ++uses_[static_cast<size_t>(p)];
        positions_[static_cast<size_t>(p)].push_back(k);
    }

    void Remove(int k) {
        // k must hold a picture, so that find locates it in that picture's list. cost_[k] is left
        // for the next Place to overwrite.
        const int p = chosen_[static_cast<size_t>(k)];
        --uses_[static_cast<size_t>(p)];
        auto& used = positions_[static_cast<size_t>(p)];
        used.erase(std::find(used.begin(), used.end(), k));
        chosen_[static_cast<size_t>(k)] = 0;
    }

    // The best change for cell k that lowers the total: another candidate,
    // or a swap with a cell that shows one of k's candidates. Returns what
    // the total fell by.
    float Improve(int k) {
        const int current = chosen_[static_cast<size_t>(k)];
        const float currentCost = cost_[static_cast<size_t>(k)];
        // Leaving the picture takes back the repeat cost of its last use.
        const float released =
            repeat_ * static_cast<float>(uses_[static_cast<size_t>(current)] - 1);
        // bestGain starts just above zero, so a change that wins nothing or only a rounding error
        // is not made, and equal choices are not traded back and forth.
        float bestGain = 1e-4f;
        int bestPicture = 0;
        int bestPartner = 0;
        for (int i = 0; i < listLength_; ++i) {
            const int p = Candidate(k, i);
            if (p == current) {
                continue;
            }
            const float cost = CandidateCost(k, i);
            // With currentCost 20, current shown 3 times and repeat_ 2, released is 4. A candidate
            // costing 15 and used once so far adds 2, so the move wins 20 + 4 - 15 - 2 = 7.
            const float moveGain = currentCost + released - cost - RepeatCostOf(p);
            if (moveGain > bestGain && !Conflicts(p, k, 0, 0)) {
                bestGain = moveGain;
                bestPicture = p;
                bestPartner = 0;
            }
            const auto& shown = positions_[static_cast<size_t>(p)];
            // A swap leaves every use count as it was, so it carries no repeat terms. Only the
            // first kSwapPartners cells in p's list are tried.
            for (size_t s = 0; s < shown.size() && s < kSwapPartners; ++s) {
                const int partner = shown[s];
                // The partner's cost with k's picture is never negative: a
                // swap that cannot win even then is not measured.
                const float bound = currentCost + cost_[static_cast<size_t>(partner)] - cost;
                if (bound <= bestGain) {
                    continue;
                }
                // After the swap k shows p at `cost`, and the partner shows current at the cost
                // measured here.
                const float swapGain = bound - MatchCost(Cell(partner), Tile(current));
                // Each side is checked with the other swapped cell set aside, because that cell is
                // about to change.
                if (swapGain > bestGain && !Conflicts(p, k, partner, 0) &&
                    !Conflicts(current, partner, k, 0)) {
                    bestGain = swapGain;
                    bestPicture = p;
                    bestPartner = partner;
                }
            }
        }
        if (bestPicture == 0) {
            return 0.0f;
        }
        // Removing before placing keeps uses_ and positions_ in step. In a swap, current loses k
        // and regains the partner, and p loses the partner and gains k.
        Remove(k);
        if (bestPartner != 0) {
            Remove(bestPartner);
            Place(bestPartner, current);
        }
        Place(k, bestPicture);
        return bestGain;
    }

    const CellGrid& grid_;
    const BestFitSettings& settings_;
    RandomGenerator& random_;
    EngineReporter& reporter_;
    int cells_;
    int pictures_;
    int distance_;
    float repeat_;
    int listLength_ = 1;
    std::vector<LabFeature> tiles_;
    std::vector<LabFeature> cellFeatures_;
    std::vector<float> meanL_;
    std::vector<float> meanA_;
    std::vector<float> meanB_;
    // Cell k's shortlist of picture numbers, flat as Candidate reads it; candidateCost_ holds the
    // matching exact costs.
    std::vector<int> candidates_;
    std::vector<float> candidateCost_;
    std::vector<int> chosen_;
    std::vector<float> cost_;
    std::vector<int> uses_;
    // For each picture, the cells showing it in placement order. Place and Remove keep its size
    // equal to uses_[p].
    std::vector<std::vector<int>> positions_;
};

}  // namespace

std::vector<int> PlaceBestFit(const CellGrid& grid, const std::vector<RegionColours>& cellColours,
                              const std::vector<RegionColours>& tileColours,
                              const BestFitSettings& settings, RandomGenerator& random,
                              EngineReporter& reporter) {
    // Without cells, or with no picture past slot 0, every cell gets 0. The vector is cells + 1
    // long, or has a single entry when the count is not positive.
    if (grid.CellCount() < 1 || tileColours.size() < 2) {
        return std::vector<int>(static_cast<size_t>(std::max(grid.CellCount(), 0)) + 1, 0);
    }
    BestFitSolver solver(grid, cellColours, tileColours, settings, random, reporter);
    return solver.Solve();
}

std::vector<int> PlaceBestFit(const CellGrid& grid, const std::vector<RegionColours>& cellColours,
                              const LibraryRecords& library, const BestFitSettings& settings,
                              RandomGenerator& random, EngineReporter& reporter) {
    // Slot 0 stays default so picture numbers index the list directly.
    std::vector<RegionColours> colours(static_cast<size_t>(library.LibraryCount) + 1);
    for (int picture = 1; picture <= library.LibraryCount; ++picture) {
        colours[static_cast<size_t>(picture)] = library.ColoursOf(picture);
    }
    return PlaceBestFit(grid, cellColours, colours, settings, random, reporter);
}

BestFitSettings BestFitFromBars(int quality, int distance) {
    BestFitSettings settings;
    // A distance of 0 or 1 turns the spacing rule off in the solver. Quality 100 makes repeats
    // free and quality 0 charges 10 per earlier use; quality 70 gives 3.
    settings.MinDistance = std::clamp(distance, 0, 15);
    settings.RepeatCost = static_cast<float>(100 - std::clamp(quality, 0, 100)) / 10.0f;
    return settings;
}

}  // namespace tesselux
