/*
 * Keeps the photo list as rows of a string grid. Rows 1 to Count() each hold a running number, a
 * library file name, a use count and an "x" for booth photos; row 0 and row Count()+1 lie outside
 * them. Fill deals library files in random order, and AddBoothPhoto puts a new booth photo at the
 * head. TakeNext picks a photo and rotates row 1 to the end, and CountUse tallies a show. Each
 * change calls the changed callback when one is set.
 */
#include "dynamics/PhotoList.h"

#include <filesystem>

#include "common/Random.h"

namespace tesselux {

// A plain first version; the intake work replaces it.
int PhotoList::Count() const { return grid_.RowCount() - 2; }

void PhotoList::LibraryMeasured(int libraryCount) {
    grid_.SetRowCount(libraryCount + 2);
    if (changed) {
        changed();
    }
}

void PhotoList::Fill(const std::vector<std::string>& libraryFiles, RandomGenerator& random,
                     const Clock& clock) {
    (void)clock;
    const int n = Count();
    std::vector<int> order;
    for (int i = 0; i < n; ++i) {
        order.push_back(i);
    }
    // Shuffles the indices by swapping each position i, from the last down, with the one that
    // random.Random(i + 1) draws.
    for (int i = n - 1; i > 0; --i) {
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(random.Random(i + 1))]);
    }
    for (int r = 1; r <= n; ++r) {
        // Row r draws library entry order+1, so entries 1 to n are dealt; an index past the
        // vector's end leaves the name cell as it was.
        const int picture = order[static_cast<size_t>(r - 1)] + 1;
        grid_.SetCell(0, r, std::to_string(r));
        if (picture < static_cast<int>(libraryFiles.size())) {
            grid_.SetCell(1, r, std::filesystem::path(libraryFiles[static_cast<size_t>(picture)]).filename().string());
        }
        grid_.SetCell(2, r, "0");
    }
    if (changed) {
        changed();
    }
}

void PhotoList::AddBoothPhoto(const std::string& fileName) {
    // Example: with rows A, B, C, n becomes 4, the rows move down to 2-4, and the new photo takes
    // row 1 with the number 4.
    const int n = Count() + 1;
    grid_.SetRowCount(n + 2);
    for (int r = n; r > 1; --r) {
        for (int col = 0; col < 4; ++col) {
            grid_.SetCell(col, r, grid_.Cell(col, r - 1));
        }
    }
    grid_.SetCell(0, 1, std::to_string(n));
    grid_.SetCell(1, 1, fileName);
    grid_.SetCell(2, 1, "0");
    grid_.SetCell(3, 1, "x");
    if (changed) {
        changed();
    }
}

std::optional<std::string> PhotoList::PeekNext(const std::string& libraryFolder, Need need) const {
    const int n = Count();
    for (int r = 1; r <= n; ++r) {
        std::error_code error;
        if (std::filesystem::is_regular_file(libraryFolder + "/" + grid_.Cell(1, r), error) &&
            (need != Need::BoothOnly || grid_.Cell(3, r) == "x")) {
            return grid_.Cell(1, r);
        }
    }
    // No row met the need: row 1 still serves if its file exists, so BoothOnly falls back to
    // whatever photo heads the list.
    std::error_code error;
    if (n >= 1 && std::filesystem::is_regular_file(libraryFolder + "/" + grid_.Cell(1, 1), error)) {
        return grid_.Cell(1, 1);
    }
    return std::nullopt;
}

std::optional<PhotoList::Taken> PhotoList::TakeNext(const std::string& libraryFolder, Need need) {
    const auto chosen = PeekNext(libraryFolder, need);
    if (!chosen) {
        return std::nullopt;
    }
    // Row 1 is counted and rotated, not the chosen row: rows A, B, C become B, C, A, and the row
    // past the end is emptied.
    Taken taken{*chosen, grid_.Cell(1, 1), grid_.Cell(3, 1) == "x"};
    int uses = 0;
    try {
        uses = std::stoi(grid_.Cell(2, 1));
    } catch (...) {
        uses = 0;
    }
    grid_.SetCell(2, 1, std::to_string(uses + 1));
    const int n = Count();
    const StringGrid::Row first = grid_.GetRow(1);
    for (int r = 1; r < n; ++r) {
        for (int col = 0; col < 4; ++col) {
            grid_.SetCell(col, r, grid_.Cell(col, r + 1));
        }
    }
    for (int col = 0; col < 4; ++col) {
        grid_.SetCell(col, n, first[static_cast<size_t>(col)]);
        grid_.SetCell(col, n + 1, "");
    }
    if (changed) {
        changed();
    }
    return taken;
}

bool PhotoList::CountUse(const std::string& fileName) {
    for (int r = 1; r <= Count(); ++r) {
        if (grid_.Cell(1, r) == fileName) {
            int uses = 0;
            try {
                uses = std::stoi(grid_.Cell(2, r));
            } catch (...) {
                uses = 0;
            }
            grid_.SetCell(2, r, std::to_string(uses + 1));
            if (changed) {
                changed();
            }
            return true;
        }
    }
    return false;
}

std::string PhotoList::LastFile() const { return Count() > 0 ? grid_.Cell(1, Count()) : std::string(); }

}  // namespace tesselux
