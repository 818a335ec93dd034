#include "dynamics/live/PhotoList.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <numeric>
#include <set>
#include <system_error>
#include <utility>

#include "common/Clock.h"
#include "common/Random.h"
#include "common/SortWithCompanion.h"

namespace tesselux {

namespace {

constexpr int kNumber = 0;
constexpr int kFile = 1;
constexpr int kUses = 2;
constexpr int kBooth = 3;
const char* const kBoothMark = "x";

// The ordering sort keeps its keys in arrays of this many positions.
constexpr int kSortedPositions = 5001;

std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

int UsesOf(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A count that is not a number counts as 0.
    return error == std::errc{} && end == text.data() + text.size() ? value : 0;
}

// The random order of `count` positions: each gets a key 0..9999 and the
// ordering sort arranges them by key. The sort takes a 16-bit count and the
// key arrays have kSortedPositions entries, so positions past those are
// shuffled among themselves with the same generator.
std::vector<int> RandomOrder(int count, RandomGenerator& random) {
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    const int sorted = std::min(count, kSortedPositions);
    if (sorted > 0) {
        std::vector<int> keys(sorted);
        for (int& key : keys) {
            key = random.Random(10000);
        }
        SortWithCompanion(keys, std::span<int>(order.data(), sorted),
                          static_cast<std::uint16_t>(sorted - 1));
    }
    for (int i = count - 1; i > sorted; --i) {
        const int j = sorted + random.Random(i - sorted + 1);
        std::swap(order[i], order[j]);
    }
    return order;
}

}  // namespace

int PhotoList::Count() const { return grid_.RowCount() - 2; }

void PhotoList::Changed(const GridChange& change) {
    if (changed) {
        changed(change);
    }
}

void PhotoList::EmptySpareRow() {
    const int spare = Count() + 1;
    const StringGrid::Row empty{};
    if (grid_.GetRow(spare) != empty) {
        grid_.SetRow(spare, empty);
        Changed(GridChange::Row(spare));
    }
}

void PhotoList::LibraryMeasured(int libraryCount) {
    // Booth photos past the new length are kept after it: a measurement that
    // left them out (the library holds at most 5000 pictures) must not make
    // a guest's photo unplaceable.
    std::vector<StringGrid::Row> kept;
    for (int row = libraryCount + 1; row <= Count(); ++row) {
        if (grid_.Cell(kBooth, row) == kBoothMark) {
            kept.push_back(grid_.GetRow(row));
        }
    }
    grid_.SetRowCount(libraryCount + 2);
    for (const auto& row : kept) {
        AppendRow(row);
    }
    Changed(GridChange::WholeGrid());
}

void PhotoList::AppendRow(const StringGrid::Row& row) {
    const int at = Count() + 1;
    grid_.SetRowCount(at + 2);
    for (int column = 0; column < StringGrid::ColumnCount; ++column) {
        grid_.SetCell(column, at, row[column]);
    }
}

void PhotoList::Fill(const std::vector<std::string>& libraryFiles, RandomGenerator& random,
                     const Clock& clock) {
    const auto now = static_cast<std::uint64_t>(clock.NowMs());
    random.Seed(static_cast<std::uint32_t>(now ^ (now >> 32)));

    std::vector<std::string> names;
    for (std::size_t i = 1; i < libraryFiles.size(); ++i) {
        names.push_back(FileNameOf(libraryFiles[i]));
    }
    const std::set<std::string> measured(names.begin(), names.end());

    // A booth mark belongs to its photo, not to a row: collect the marked
    // names, and the entries the measurement does not know (photos taken in
    // since), which stay in the list after the library pictures.
    std::set<std::string> marked;
    std::vector<StringGrid::Row> unmeasured;
    std::set<std::string> unmeasuredNames;
    for (int row = 1; row <= Count(); ++row) {
        const std::string& file = grid_.Cell(kFile, row);
        if (grid_.Cell(kBooth, row) == kBoothMark) {
            marked.insert(file);
        }
        if (!file.empty() && measured.count(file) == 0 && unmeasuredNames.insert(file).second) {
            unmeasured.push_back(grid_.GetRow(row));
        }
    }

    const std::vector<int> order = RandomOrder(static_cast<int>(names.size()), random);
    grid_.SetRowCount(2);
    for (const int picture : order) {
        const std::string& name = names[picture];
        AppendRow({"", name, "", marked.count(name) ? kBoothMark : ""});
    }
    for (const auto& row : unmeasured) {
        AppendRow(row);
    }
    for (int row = 1; row <= Count(); ++row) {
        grid_.SetCell(kNumber, row, std::to_string(row));
        grid_.SetCell(kUses, row, "0");
    }
    Changed(GridChange::WholeGrid());
}

void PhotoList::AddBoothPhoto(const std::string& fileName, TimeStampMs arrived) {
    waiting_[fileName] = arrived;
    // Only the new row is written: the entries below move down with it.
    grid_.InsertRow(1, {std::to_string(Count() + 1), fileName, "0", kBoothMark});
    Changed(GridChange::Insert(1));
    EmptySpareRow();
}

void PhotoList::SetTileLabel(const std::string& fileName, const std::string& label) {
    for (int row = 1; row <= Count(); ++row) {
        if (grid_.Cell(kFile, row) == fileName && grid_.Cell(kTileColumn, row) != label) {
            grid_.SetCell(kTileColumn, row, label);
            Changed(GridChange::Row(row));
        }
    }
}

std::optional<int> PhotoList::ChooseRow(const std::string& libraryFolder, Need need) const {
    const auto exists = [&](int row) {
        const std::string& file = grid_.Cell(kFile, row);
        std::error_code ignored;
        return !file.empty() &&
               std::filesystem::is_regular_file(libraryFolder + "/" + file, ignored);
    };
    for (int row = 1; row <= Count(); ++row) {
        const bool styleFits = need != Need::BoothOnly || grid_.Cell(kBooth, row) == kBoothMark;
        if (styleFits && exists(row)) {
            return row;
        }
    }
    if (Count() >= 1 && exists(1)) {
        return 1;
    }
    return std::nullopt;
}

std::optional<std::string> PhotoList::PeekNext(const std::string& libraryFolder, Need need) const {
    const auto row = ChooseRow(libraryFolder, need);
    if (!row) {
        return std::nullopt;
    }
    return grid_.Cell(kFile, *row);
}

std::optional<PhotoList::Taken> PhotoList::TakeNext(const std::string& libraryFolder, Need need) {
    const auto chosen = ChooseRow(libraryFolder, need);
    if (!chosen) {
        return std::nullopt;
    }
    Taken taken{grid_.Cell(kFile, *chosen), grid_.Cell(kFile, 1),
                grid_.Cell(kBooth, 1) == kBoothMark};
    waiting_.erase(taken.photoFile);

    // Row 1 is counted and moves to the end, whichever row was shown.
    const int count = Count();
    const std::string uses = std::to_string(UsesOf(grid_.Cell(kUses, 1)) + 1);
    grid_.MoveRow(1, count);
    Changed(GridChange::Move(1, count));
    grid_.SetCell(kUses, count, uses);
    Changed(GridChange::Row(count));
    EmptySpareRow();
    return taken;
}

bool PhotoList::CountUse(const std::string& fileName) {
    for (int row = 1; row <= Count(); ++row) {
        if (grid_.Cell(kFile, row) == fileName) {
            grid_.SetCell(kUses, row, std::to_string(UsesOf(grid_.Cell(kUses, row)) + 1));
            Changed(GridChange::Row(row));
            return true;
        }
    }
    return false;
}

std::optional<TimeStampMs> PhotoList::OldestWaitingArrival() const {
    std::optional<TimeStampMs> oldest;
    for (const auto& [name, arrived] : waiting_) {
        if (!oldest || arrived < *oldest) {
            oldest = arrived;
        }
    }
    return oldest;
}

std::string PhotoList::LastFile() const {
    return Count() > 0 ? grid_.Cell(kFile, Count()) : std::string();
}

}  // namespace tesselux
