#pragma once

#include <string>
#include <vector>

#include "engine/library/RegionAnalysis.h"

namespace tesselux {

struct MosaicState;
class InterfaceTexts;
class RandomGenerator;

// Larger than any real distance (27 x 255 = 6885): marks a cell that must
// not be chosen.
inline constexpr int kExclusionDistance = 10'000'000;

// The size of the candidate range over `sorted` distances (positions
// 1..n; position 0 is never a candidate): the first position from 2 on
// whose distance is at least distance[1] / f, or the last position, with
// f = relaxBar x 0.006 + 0.4. At least 1.
int SelectFromRange(const std::vector<int>& sorted, int relaxBar);

struct Replacement {
    int Cell = 0;  // 1-based, column by column
    int TargetX = 0;
    int TargetY = 0;
    int Replaced = 0;  // cells marked in the round of this photo
    int Cells = 0;
};

// The cell a photo flies into: the photo's 3 x 3 colours against the cells'
// (measured once per mosaic), cells already replaced in this round and
// masked-out cells excluded, drawn among the near-best. Marks the cell with
// the round and the photo's file (`tilePath`), and starts a new round once
// every visible cell has had a photo. A source without any visible cell
// spreads the photos over all cells by colour alone.
Replacement FindReplacement(const RegionColours& photo, MosaicState& mosaic, int relaxBar,
                            const std::string& tilePath, RandomGenerator& random);

// "Replaced %d of %d" in the current language.
std::string ReplacedLabel(const Replacement& replacement, const InterfaceTexts& texts);

}  // namespace tesselux
