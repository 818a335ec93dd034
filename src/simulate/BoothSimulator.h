#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Clock.h"

namespace tesselux {

class RandomGenerator;

// A photo booth on the virtual clock: drops files into the booth folder at
// planned moments. With the hard cases it also writes files in two halves
// across a poll, empty files, bursts of several at once, and names that
// collide with library files and with each other.
class BoothSimulator {
public:
    struct Drop {
        TimeStampMs at = 0;
        std::string source;          // the file whose bytes are written; empty: none
        std::string relative;        // where, under the booth folder
        bool firstHalfOnly = false;  // the rest follows in a later drop
        bool rest = false;           // appends the second half
        // Written in `parts` pieces: this drop writes piece `part` (the first
        // creates the file, the others append).
        int parts = 0;
        int part = 0;
        bool claimsHugeSize = false;  // a tiny JPEG whose header says 65000 x 65000
        bool counted = true;          // false: the booth itself replaces it later
    };

    BoothSimulator(std::string boothFolder, TimeStampMs start)
        : boothFolder_(std::move(boothFolder)), start_(start) {}

    // Every file of `photos` once, at random moments over `hours`.
    void PlanPhotos(const std::vector<std::string>& photos, double hours, RandomGenerator& random);
    // The hard cases, on top, built from the planned photos; `libraryNames`
    // are names already in the library folder.
    void PlanHardCases(const std::vector<std::string>& photos,
                       const std::vector<std::string>& libraryNames, double hours,
                       RandomGenerator& random);

    // The take-in's hard cases, on top: a second photo renamed over a name
    // while the first one's copy into `libraryFolder` is being written; the
    // same name delivered again right after the first photo was detected
    // (and, with `copiesKept`, copied into the copy folder); a photo that
    // only claims a huge size. Without `copiesKept` the photo replaced by
    // the booth itself is not counted as dropped: only the booth had it.
    void PlanTakeInCases(const std::vector<std::string>& photos, const std::string& libraryFolder,
                         bool copiesKept, double hours, RandomGenerator& random);
    // Told of every copy the intake writes (its temporary file), before it
    // is written.
    void CopyBeingWritten(const std::string& temporaryPath);
    // Told of every line of the event log.
    void Logged(const std::string& line);
    // Slow transfers: a writer that sends a photo in small parts, one a
    // second for its first minute and then one every 5 s.
    void PlanSlowWriters(const std::vector<std::string>& photos, double hours,
                         RandomGenerator& random);

    // Writes every drop due by `now`; answers the time of the next one, or
    // -1 when none is left.
    TimeStampMs DropDue(TimeStampMs now);

    // A fingerprint of every whole file dropped so far, one entry a file.
    const std::vector<std::uint64_t>& DroppedContents() const { return dropped_; }
    int DroppedCount() const { return static_cast<int>(dropped_.size()); }

private:
    void Write(const Drop& drop);
    // A booth saving a photo under a name at once: written beside it, then
    // renamed over it.
    void RenameOver(const std::string& source, const std::string& relative);

    // A second photo for a name, delivered at a moment of the first one's
    // take-in rather than at a time.
    struct SecondPhoto {
        enum class When { DuringLibraryCopy, AfterDetection };
        When when;
        std::string name;
        std::string source;
        bool delivered = false;
    };
    std::vector<SecondPhoto> seconds_;
    std::string libraryFolder_;
    void WritePart(const Drop& drop);

    std::string boothFolder_;
    TimeStampMs start_;
    std::vector<Drop> plan_;  // ordered by time once planning is done
    size_t next_ = 0;
    bool sorted_ = false;
    std::vector<std::uint64_t> dropped_;
};

// All regular files of a folder (not its subfolders), in name order.
std::vector<std::string> FilesOf(const std::string& folder);

// The whole content of a file; empty when it cannot be read.
std::string ReadAll(const std::string& path);

// A fingerprint of a file's content (its size and a 64-bit FNV-1a hash), so
// the simulation can find a photo again without keeping its bytes.
std::uint64_t Fingerprint(const std::string& bytes);

}  // namespace tesselux
