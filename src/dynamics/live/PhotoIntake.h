#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/Clock.h"
#include "dynamics/live/BoothFiles.h"
#include "dynamics/live/BoothListing.h"

namespace tesselux {

class BackgroundWork;
class Console;
class PhotoList;

// New booth photos: the poll of the booth folder (NewTimer, every 2 s), the
// pause before the take-in (WaitTimer) and the move into the library folder
// and to the head of the photo list. A guest's photo is never lost: it
// leaves the booth folder only once a verified copy stands in the library.
//
// A picture is taken in only once it has stood unchanged (size and time of
// change) between two polls and decodes; one that still does not decode a
// minute after it last changed goes to the "Rejected" folder beside the
// booth folder. With several waiting, the one that arrived first comes first.
// Listing the booth folder, reading, verifying and copying run as background
// work; while such a job runs, polls and take-ins do nothing.
class PhotoIntake {
public:
    PhotoIntake(Console& console, PhotoList& list, BackgroundWork& work);

    // Handler of NewTimer.
    void CheckForNewImage();
    // Handler of WaitTimer.
    void WaitTimerTimer();
    // The end of a rest: a photo taken in lets polling resume.
    void RestEnded();

    int BoothState() const { return boothState_; }
    int PhotosTakenIn() const { return photosTakenIn_; }

    // Pictures in the booth folder waiting to be taken in, as the last walk
    // of the folder found them, and when the first of them was first seen.
    int WaitingInBoothFolder() const;
    std::optional<TimeStampMs> OldestWaitingSighting() const;

    // Told when the notice of files that cannot be put aside changes; its
    // text is RefusedNotice(). Unset, the intake shows it in status panel 3.
    std::function<void()> noticeChanged;
    const std::string& RefusedNotice() const { return refusedShown_; }

    // Told the library path of every photo that entered the photo list, so
    // its picture can be prepared ahead of its placement.
    std::function<void(const std::string& libraryPath)> photoTakenIn;
    // A detected photo was not taken in after all (gone, changed, unreadable
    // or refused): the booth mode it announced is over.
    std::function<void()> takeInAbandoned;

    // The moderation's hooks; unset, every settled photo may go in. Whether a
    // settled booth file may be taken in now (a file passed over stays in
    // the booth folder and is asked about again at the next poll).
    std::function<bool(const std::string& path)> mayTakeIn;
    // Every path of a walk of the booth folder.
    std::function<void(const std::vector<std::string>& paths)> boothListed;
    // A booth file went into the library under `libraryName`.
    std::function<void(const std::string& boothPath, const std::string& libraryName)>
        boothPhotoTakenIn;
    // More folders the booth folder walk leaves out.
    std::function<std::vector<std::string>()> skippedFolders;

    // Writes every copy; tests put a failing disk here.
    WriteFileFunction writeFile = WriteWholeFile;

    // The full-size original of a photo taken in with " Save a copy of booth
    // image" on, verified in the copy folder, by its library file name;
    // empty when there is none. The record is forgotten once asked for.
    std::string TakeKeptOriginal(const std::string& libraryName);

    // Files that never decode are moved aside once unchanged for this long.
    static constexpr std::int64_t kRejectAfterMs = 60'000;
    static constexpr const char* kRejectedFolderName = "Rejected";

    // Keys of the intake's own interface texts.
    static constexpr int kIntakeStoppedKey = 345;
    static constexpr int kRejectedKey = 346;
    static constexpr int kNotCopiedKey = 347;
    static constexpr int kRenamedKey = 348;
    static constexpr int kNotPutAsideKey = 285;

private:
    struct Sighting {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type changed{};
        TimeStampMs firstSeen = 0;   // its arrival: the backlog goes in this order
        TimeStampMs lastChange = 0;  // the poll that last found it changed
        std::uint64_t poll = 0;      // the last poll that found it
        bool undecodable = false;    // read unchanged, and not a whole picture
        bool refused = false;        // could not be put aside; left where it is
    };
    // A photo taken in whose booth file could not be removed (a read-only
    // share): while it stands there unchanged it is not taken in again.
    struct Taken {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type changed{};
    };
    struct PollChoice {
        std::string settled;    // the first file to take in, or empty
        std::string rejectDue;  // a file to put aside now, or empty
    };

    void StatusBarUpkeep();
    // The folders the booth folder walk leaves out.
    std::vector<std::string> SkippedFolders() const;
    // The listing of the booth folder, back from its background job.
    void Listed(const std::vector<BoothFile>& found);
    // Notes size and time of change of every file found. Chooses, in order of
    // arrival, the first file that stood unchanged since the last poll and
    // was not found undecodable, so a broken file holds up no other photo;
    // and a broken one whose minute is over. Touches no disk: it runs on the
    // interface thread.
    PollChoice Choose(const std::vector<BoothFile>& found);
    // Status panel 3 names the files that could not be put aside.
    void ShowRefused();
    bool StillAsSeen(const std::string& path) const;
    struct CheckResult {
        bool decodes = false;
        bool copyAsked = false;  // a copy for the copy folder was made or tried
        bool copied = false;
        std::string copyPath;  // where the copy went
        std::string copyProblem;
    };
    void Checked(const std::string& path, int found, const CheckResult& result);
    void Reject(const std::string& path);
    void TakenIn(const TakeInResult& result);
    void ResumePolling();
    void StopIntake(const std::string& problem);
    std::string RejectedFolder() const;

    // Runs `work` as background work; `done` runs once it has finished.
    void RunJob(std::function<void()> work, std::function<void()> done);

    Console& console_;
    PhotoList& list_;
    BackgroundWork& work_;
    int boothState_ = 0;
    int photosTakenIn_ = 0;
    std::string newPhotoPath_;
    TimeStampMs detectionTime_ = 0;
    bool awaitingTakeIn_ = false;  // detected, WaitTimer times the take-in
    bool jobRunning_ = false;
    std::string lastAnnounced_;  // the photo whose "New photo" line was logged
    std::string detectedCopy_;   // its copy in the copy folder, made when it was detected
    bool copyWarned_ = false;    // a failed copy of it was reported then
    std::map<std::string, std::string> keptOriginals_;  // library name -> original
    std::unordered_map<std::string, Sighting> seen_;
    std::uint64_t poll_ = 0;
    std::map<std::string, Taken> taken_;
    std::string refusedShown_;  // what status panel 3 shows of them
    // Tells a job's `done` whether this intake still exists.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tesselux
