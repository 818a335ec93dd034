#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "config/records/StringGrid.h"

namespace tesselux {

class RandomGenerator;
class Clock;

// The photo list ("List of placed images") on the "Images" tab: the rotating
// queue every placement takes its photo from. Row 0 of the grid holds the
// headers, rows 1..Count() the entries (number, file name, times used, booth
// mark "x"), and one spare row follows. The list has no fixed length.
class PhotoList {
public:
    explicit PhotoList(StringGrid& grid) : grid_(grid) {}

    // PhotoListCount.
    int Count() const;

    // The library was measured afresh: the list gets one entry per library
    // picture (the grid's row count becomes libraryCount + 2). Booth photo
    // entries past that length are kept after it, never dropped.
    void LibraryMeasured(int libraryCount);

    // FillPhotoList: seeds the random generator from the clock and writes the
    // library pictures (`libraryFiles`, full paths, entry 0 unused) into the
    // rows in a random order; every entry the library does not list (photos
    // taken in since it was measured) follows them, so none is lost. Column 0
    // renumbers, column 2 restarts at "0", and the booth mark stays with its
    // photo.
    void Fill(const std::vector<std::string>& libraryFiles, RandomGenerator& random,
              const Clock& clock);

    // A booth photo taken in: a new first entry numbered with the new count,
    // "0" uses and the booth mark. It waits to be shown from `arrived` (when
    // it was first seen in the booth folder).
    void AddBoothPhoto(const std::string& fileName, TimeStampMs arrived = 0);

    // Booth photos taken in and not yet shown, and when the longest-waiting
    // of them arrived. A photo stops waiting when a placement takes it.
    int WaitingBoothPhotos() const { return static_cast<int>(waiting_.size()); }
    std::optional<TimeStampMs> OldestWaitingArrival() const;

    // Which photo a placement takes.
    enum class Need {
        AnyStyle,     // "Mosaic" style: the first row whose file exists
        BoothOnly,    // other styles: the first booth row whose file exists
        AnyExisting,  // the rebuild: the first row whose file exists
    };

    struct Taken {
        std::string photoFile;  // file name of the row chosen (the photo shown)
        std::string row1File;   // file name of row 1, which is logged, counted and rotated
        bool booth = false;     // row 1 carries the booth mark
    };

    // The file name TakeNext would choose now, without changing anything;
    // nothing when even row 1's file is missing.
    std::optional<std::string> PeekNext(const std::string& libraryFolder, Need need) const;

    // Takes the next photo: chooses the row, counts a use of row 1 and moves
    // row 1 to the end. Nothing (and no change) when no file qualifies and
    // row 1's file is missing too: the placement is abandoned.
    std::optional<Taken> TakeNext(const std::string& libraryFolder, Need need);

    // The entry of a tile shown by a fly-out: counts a use of the first row
    // naming `fileName`; false when no row does. The list is not rotated.
    bool CountUse(const std::string& fileName);

    // The column of each entry's tile label ("C-12"), written when the photo
    // lands; a new mosaic's list starts without labels.
    static constexpr int kTileColumn = 4;
    // Writes `label` into the entries naming `fileName`.
    void SetTileLabel(const std::string& fileName, const std::string& label);

    // File name of the last entry (the photo just taken); empty list: "".
    std::string LastFile() const;

    // Told after every change of the entries with the rows it touched, so
    // the grid on screen follows row by row.
    std::function<void(const GridChange&)> changed;

private:
    std::optional<int> ChooseRow(const std::string& libraryFolder, Need need) const;
    void AppendRow(const StringGrid::Row& row);
    void Changed(const GridChange& change);
    // The spare row after the list stays empty.
    void EmptySpareRow();

    StringGrid& grid_;
    // File name -> arrival of each booth photo not yet shown.
    std::map<std::string, TimeStampMs> waiting_;
};

}  // namespace tesselux
