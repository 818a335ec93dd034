#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "common/Clock.h"
#include "common/Random.h"
#include "common/SortWithCompanion.h"
#include "engine/EngineFixtures.h"
#include "engine/placement/CandidateSearch.h"
#include "engine/placement/ColourEngines.h"
#include "engine/placement/FillOrders.h"
#include "engine/placement/MosaicPlan.h"

namespace tesselux {
namespace {

using testing::RecordingReporter;

RegionColours Plain(int red, int green, int blue) {
    RegionColours colours;
    for (auto* channel : {&colours.Red, &colours.Green, &colours.Blue}) {
        for (auto& column : *channel) {
            column.fill(0);
        }
    }
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            colours.Red[x][y] = red;
            colours.Green[x][y] = green;
            colours.Blue[x][y] = blue;
        }
    }
    return colours;
}

// A library of plain pictures, measured and sorted as the analysis would.
LibraryRecords PlainLibrary(const std::vector<cv::Vec3i>& rgb) {
    LibraryRecords library;
    library.Resize(static_cast<int>(rgb.size()));
    for (int picture = 1; picture <= library.LibraryCount; ++picture) {
        const cv::Vec3i c = rgb[static_cast<size_t>(picture - 1)];
        const RegionColours colours = Plain(c[0], c[1], c[2]);
        library.LibraryRed[picture] = colours.Red;
        library.LibraryGreen[picture] = colours.Green;
        library.LibraryBlue[picture] = colours.Blue;
        library.LibraryKey[picture] = 100 * c[1];
        library.LibraryFiles[picture] = "/library/" + std::to_string(picture) + ".jpg";
    }
    SortLibraryByKey(library);
    BuildLevelToRank(library);
    return library;
}

TEST(CandidateSearchTest, FirstSortedMatchesTheFullShellSortTiesIncluded) {
    RandomGenerator random(11);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 1 + random.Random(700);
        const int spread = 1 + random.Random(trial % 3 == 0 ? 3 : 60);  // many ties
        std::vector<int> values(static_cast<size_t>(n) + 1, 0);
        std::vector<int> companion(static_cast<size_t>(n) + 1, 0);
        for (int i = 1; i <= n; ++i) {
            values[static_cast<size_t>(i)] = random.Random(spread);
            companion[static_cast<size_t>(i)] = 1000 + i;
        }
        std::vector<int> sortedValues = values;
        std::vector<int> sortedCompanion = companion;
        SortWithCompanion(sortedValues, sortedCompanion, static_cast<std::uint16_t>(n));
        const int length = 1 + random.Random(std::min(n, 40));
        const std::vector<int> expected(sortedCompanion.begin() + 1,
                                        sortedCompanion.begin() + 1 + length);
        ASSERT_EQ(FirstSorted(values, companion, length), expected)
            << "n " << n << " spread " << spread << " length " << length;
    }
}

TEST(CandidateSearchTest, BrightnessWindowAndWholeLibrary) {
    // Greens 0, 10, .. 250: picture p has level 10 (p - 1) and rank p. All
    // other channels are equal, so the distance is 9 x |green difference|.
    std::vector<cv::Vec3i> rgb;
    for (int g = 0; g <= 250; g += 10) {
        rgb.push_back({50, g, 50});
    }
    const LibraryRecords library = PlainLibrary(rgb);
    const RankedFeatures features(library);
    const auto search = [&](int green, int quality) {
        return SearchCandidates(library, features, Plain(50, green, 50), green, quality, 100);
    };
    // Quality 0 at green 120: levels 114..126 map to ranks 12..14 (the gaps
    // are filled half-way, halves to even). Greens 110 and 130 tie; the
    // Shell sort puts rank 12 first.
    EXPECT_EQ(search(120, 0), (std::vector<int>{13, 12, 14}));
    // Quality 99 searches the whole library, 100 a window of +-106 levels:
    // levels 0..106 are ranks 1..12.
    EXPECT_EQ(search(120, 99).size(), rgb.size());
    const auto wide = search(0, 100);
    EXPECT_EQ(wide.size(), 12u);
    EXPECT_EQ(wide.front(), 1);
    // A window whose two ends map to one rank searches everything: levels
    // 44..56 both read rank 2 between greens 0, 100 and 200.
    const LibraryRecords sparse = PlainLibrary({{0, 0, 0}, {0, 100, 0}, {0, 200, 0}});
    const RankedFeatures sparseFeatures(sparse);
    EXPECT_EQ(SearchCandidates(sparse, sparseFeatures, Plain(0, 50, 0), 50, 0, 10),
              (std::vector<int>{1, 2, 3}));
    // The list is capped at 2N and never empty.
    EXPECT_EQ(SearchCandidates(sparse, sparseFeatures, Plain(0, 50, 0), 50, 99, 2).size(), 2u);
    EXPECT_EQ(SearchCandidates(sparse, sparseFeatures, Plain(0, 50, 0), 50, 99, 0).size(), 1u);
}

// A grid whose every cell has the same candidate list.
struct EngineFixture {
    EngineFixture(int columns, int rows, const std::vector<int>& list, int spread)
        : grid(MakeGrid(columns, rows)),
          candidates(grid.CellCount(), std::max(1, 2 * spread)),
          chosen(static_cast<size_t>(grid.CellCount()) + 1, 0),
          work{grid, candidates, chosen, spread, random, reporter} {
        for (int k = 1; k <= grid.CellCount(); ++k) {
            candidates.SetList(k, list);
            work.Choose(k, 1);
        }
    }
    static CellGrid MakeGrid(int columns, int rows) {
        CellGrid grid;
        grid.Columns = columns;
        grid.Rows = rows;
        return grid;
    }
    int Distinct() const {
        return static_cast<int>(std::set(chosen.begin() + 1, chosen.end()).size());
    }

    CellGrid grid;
    CandidateTable candidates;
    std::vector<int> chosen;
    RandomGenerator random{5};
    RecordingReporter reporter;
    EngineWork work;
};

TEST(ColourEnginesTest, ThreeByThreeGridChangesOnlyTheCentre) {
    for (const NeighbourRule rule : {NeighbourRule::Second, NeighbourRule::Random}) {
        EngineFixture fixture(3, 3, {7, 8, 9}, 6);
        RemoveNeighbourRepeats(fixture.work, rule, 15);
        for (int k = 1; k <= 9; ++k) {
            if (k == 5) {
                EXPECT_NE(fixture.chosen[5], 7);
            } else {
                EXPECT_EQ(fixture.chosen[static_cast<size_t>(k)], 7) << k;
            }
        }
    }
    // A list of one keeps its candidate, pass after pass, without end.
    EngineFixture single(3, 3, {7}, 6);
    RemoveNeighbourRepeats(single.work, NeighbourRule::Second, 15);
    EXPECT_EQ(single.chosen[5], 7);
}

TEST(ColourEnginesTest, NeighbourPassSeesChangesOfTheSamePass) {
    // 4 x 3 grid: inner cells 5 and 8 both show 10 and are neighbours; all
    // other cells show pictures of their own. Cell 5 steps to 11 first, so
    // cell 8 no longer repeats and keeps 10.
    EngineFixture fixture(4, 3, {1}, 6);
    for (int k = 1; k <= 12; ++k) {
        fixture.candidates.SetList(k, {100 + k});
        fixture.work.Choose(k, 1);
    }
    fixture.candidates.SetList(5, {10, 11});
    fixture.candidates.SetList(8, {10, 12});
    fixture.work.Choose(5, 1);
    fixture.work.Choose(8, 1);
    RemoveNeighbourRepeats(fixture.work, NeighbourRule::Second, 15);
    EXPECT_EQ(fixture.chosen[5], 11);
    EXPECT_EQ(fixture.chosen[8], 10);
}

TEST(ColourEnginesTest, SpreadRepeatsBringsVarietyWithinTheLists) {
    EngineFixture fixture(12, 9, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 6);
    SpreadRepeats(fixture.work);
    EXPECT_GT(fixture.Distinct(), 1);
    for (int k = 1; k <= 108; ++k) {
        const int rank = fixture.candidates.CandidateRank[static_cast<size_t>(k)];
        ASSERT_GE(rank, 1);
        ASSERT_LE(rank, 12);
        EXPECT_EQ(fixture.chosen[static_cast<size_t>(k)], fixture.candidates.Picture(rank, k));
    }
}

TEST(ColourEnginesTest, ForceAllTilesNeverLowersTheNumberOfPicturesShown) {
    // Every cell lists 1..4 best first; DistBar 1 starts all cells on 1.
    EngineFixture same(2, 3, {1, 2, 3, 4}, 2);
    ForceAllTiles(same.work, 1, 4, nullptr);
    EXPECT_EQ(same.Distinct(), 4);

    // Random lists over 30 pictures: the count only grows, each cell keeps
    // a candidate of its own list.
    RandomGenerator lists(9);
    EngineFixture fixture(6, 5, {1}, 15);
    for (int k = 1; k <= 30; ++k) {
        std::vector<int> list(30);
        std::iota(list.begin(), list.end(), 1);
        for (int i = 29; i > 0; --i) {
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(lists.Random(i + 1))]);
        }
        list.resize(8);
        fixture.candidates.SetList(k, list);
        fixture.work.Choose(k, 1);
    }
    const int before = fixture.Distinct();
    ForceAllTiles(fixture.work, 1, 30, nullptr);
    EXPECT_GE(fixture.Distinct(), before);
    for (int k = 1; k <= 30; ++k) {
        const int rank = fixture.candidates.CandidateRank[static_cast<size_t>(k)];
        EXPECT_EQ(fixture.chosen[static_cast<size_t>(k)], fixture.candidates.Picture(rank, k));
    }
}

TEST(ColourEnginesTest, ForceAllTilesReseedsFromTheClock) {
    const auto run = [](TimeStampMs now) {
        EngineFixture fixture(5, 4, {1, 2, 3, 4, 5, 6}, 3);
        const VirtualClock clock(now);
        ForceAllTiles(fixture.work, 6, 6, &clock);
        return fixture.chosen;
    };
    EXPECT_EQ(run(1234), run(1234));
    EXPECT_NE(run(1234), run(98765));
}

TEST(ColourEnginesTest, ExactGrayMatchGivesPicturesToCellsOfTheirLevel) {
    // Keys 100 x green: levels 10, 20, 20, 30. One row of 6 cells, so the
    // neighbour pass that follows changes nothing.
    const LibraryRecords library = PlainLibrary({{0, 20, 0}, {0, 10, 0}, {0, 20, 0}, {0, 30, 0}});
    EngineFixture fixture(6, 1, {9, 8}, 1);
    cv::Mat grayMap(1, 5, CV_8UC4, cv::Scalar(0, 0, 0, 255));  // cell 6 lies outside
    const int levels[] = {20, 0, 10, 20, 20};
    for (int column = 0; column < 5; ++column) {
        grayMap.at<cv::Vec4b>(0, column) = cv::Vec4b::all(static_cast<uchar>(levels[column]));
    }
    ExactGrayMatch(fixture.work, library, grayMap);
    // Darkest first: picture 2 (level 10) to cell 3; the two pictures of
    // level 20 to cells 1 and 4 in rank order; level 30 finds no cell. The
    // second pass (of round(6 / 4) + 3 - 1 = 4) gives level 20 its third
    // cell, 5. Cells of level 0 and outside the map keep their best.
    const int rank1Of20 = library.LibraryOrder[2];
    const int rank2Of20 = library.LibraryOrder[3];
    EXPECT_EQ(fixture.chosen[1], rank1Of20);
    EXPECT_EQ(fixture.chosen[2], 9);
    EXPECT_EQ(fixture.chosen[3], 2);
    EXPECT_EQ(fixture.chosen[4], rank2Of20);
    EXPECT_EQ(fixture.chosen[5], rank1Of20);
    EXPECT_EQ(fixture.chosen[6], 9);
    EXPECT_EQ(fixture.candidates.CandidateRank[3], 2);  // the exact match is the list's last
}

TEST(ColourEnginesTest, ShuffleNumbersIsAPermutation) {
    RandomGenerator random(3);
    const std::vector<int> shuffled = ShuffleNumbers(500, random);
    EXPECT_EQ(shuffled[0], 0);
    std::vector<int> sorted(shuffled.begin() + 1, shuffled.end());
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(500);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(sorted, expected);
    EXPECT_NE(std::vector<int>(shuffled.begin() + 1, shuffled.end()), expected);
}

class MosaicPlanTest : public ::testing::Test {
protected:
    MosaicPlan Plan(ColourEngine engine, const LibraryRecords& library, int distance = 6) {
        PlacementSettings settings;
        settings.Engine = engine;
        settings.Distance = distance;
        settings.Threads = 2;
        const PlanInputs inputs{library, source_, mask_, nullptr, nullptr, random_, reporter_};
        return PlanMosaic(grid_, settings, inputs);
    }

    CellGrid grid_ = [] {
        CellGrid grid;
        grid.Columns = 8;
        grid.Rows = 5;
        grid.CellWidth = 6;
        grid.CellHeight = 8;
        grid.MosaicWidth = 48;
        grid.MosaicHeight = 40;
        return grid;
    }();
    // Left half red, right half blue.
    cv::Mat source_ = [] {
        cv::Mat source(40, 48, CV_8UC3, cv::Scalar(0, 0, 200));
        source(cv::Rect(24, 0, 24, 40)).setTo(cv::Scalar(200, 0, 0));
        return source;
    }();
    cv::Mat mask_ = cv::Mat(40, 48, CV_8UC4, cv::Scalar::all(255));
    RandomGenerator random_{1};
    RecordingReporter reporter_;
};

TEST_F(MosaicPlanTest, KeepOriginalChoosesTheBestAndOrdersByPicture) {
    const LibraryRecords library =
        PlainLibrary({{0, 0, 200}, {200, 0, 0}, {0, 200, 0}, {100, 100, 100}});
    const MosaicPlan plan = Plan(ColourEngine::KeepOriginal, library);
    for (int k = 1; k <= 40; ++k) {
        EXPECT_EQ(plan.Chosen[static_cast<size_t>(k)], plan.Grid.ColumnOf(k) < 4 ? 2 : 1) << k;
    }
    EXPECT_TRUE(std::is_sorted(plan.RenderPicture.begin() + 1, plan.RenderPicture.end()));
    std::vector<int> cells(plan.RenderCell.begin() + 1, plan.RenderCell.end());
    std::sort(cells.begin(), cells.end());
    for (int k = 1; k <= 40; ++k) {
        EXPECT_EQ(cells[static_cast<size_t>(k - 1)], k);
        EXPECT_EQ(plan.RenderPicture[static_cast<size_t>(
                      std::find(plan.RenderCell.begin(), plan.RenderCell.end(), k) -
                      plan.RenderCell.begin())],
                  plan.Chosen[static_cast<size_t>(k)]);
    }
    EXPECT_EQ(reporter_.progress.front(), std::make_pair(0, 40));
}

TEST_F(MosaicPlanTest, FullyRandomizedShowsEachPictureEquallyInACycle) {
    std::vector<cv::Vec3i> rgb;
    for (int i = 0; i < 10; ++i) {
        rgb.push_back({i * 20, i * 20, i * 20});
    }
    const MosaicPlan plan = Plan(ColourEngine::FullyRandomized, PlainLibrary(rgb));
    std::map<int, int> uses;
    for (int k = 1; k <= 40; ++k) {
        ++uses[plan.Chosen[static_cast<size_t>(k)]];
        if (k > 10) {
            EXPECT_EQ(plan.Chosen[static_cast<size_t>(k)],
                      plan.Chosen[static_cast<size_t>(k - 10)]);
        }
    }
    EXPECT_EQ(uses.size(), 10u);
    for (const auto& [picture, count] : uses) {
        EXPECT_EQ(count, 4) << picture;
    }
}

TEST_F(MosaicPlanTest, RandomPlacementVariesWhereKeepOriginalRepeats) {
    std::vector<cv::Vec3i> rgb;
    for (int i = 0; i < 12; ++i) {
        rgb.push_back({200 - i, 0, i});
    }
    const LibraryRecords library = PlainLibrary(rgb);
    const auto distinct = [](const MosaicPlan& plan) {
        return std::set(plan.Chosen.begin() + 1, plan.Chosen.end()).size();
    };
    const MosaicPlan keep = Plan(ColourEngine::KeepOriginal, library);
    EXPECT_EQ(distinct(keep), 2u);  // one picture per half
    const MosaicPlan random = Plan(ColourEngine::RandomPlacement, library);
    EXPECT_GT(distinct(random), 4u);
}

}  // namespace
}  // namespace tesselux
