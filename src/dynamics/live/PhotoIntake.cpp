#include "dynamics/live/PhotoIntake.h"

#include <system_error>
#include <tuple>
#include <utility>

#include "common/BackgroundWork.h"
#include "common/ProcessMemory.h"
#include "common/Rounding.h"
#include "config/texts/DateFormat.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/ConsoleLabels.h"
#include "dynamics/live/PhotoList.h"
#include "engine/library/JpegFile.h"

namespace fs = std::filesystem;

namespace tesselux {

namespace {

const char* const kPictureExtensions = ".jpg;.jpeg;.png;.bmp";
// Client width of the console at 100 %, from which the status bar is laid out.
constexpr int kClientWidth = 1143;

constexpr int kNewPhotoKey = 120;
constexpr int kCopiedKey = 121;
constexpr int kBoothModeKey = 122;

std::string FileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

}  // namespace

PhotoIntake::PhotoIntake(Console& console, PhotoList& list, BackgroundWork& work)
    : console_(console), list_(list), work_(work) {}

void PhotoIntake::RunJob(std::function<void()> work, std::function<void()> done) {
    jobRunning_ = true;
    std::weak_ptr<bool> alive = alive_;
    work_.Run(std::move(work), [this, alive, done = std::move(done)] {
        if (alive.expired()) {
            return;
        }
        jobRunning_ = false;
        try {
            done();
        } catch (...) {
            // Half-way through, the intake may be left waiting for a take-in
            // that no timer times: it goes back to polling.
            ResumePolling();
            throw;
        }
    });
}

void PhotoIntake::StatusBarUpkeep() {
    ConsoleView& view = console_.ports().view;
    const TimeStampMs now = console_.ports().clock.NowMs();
    view.SetStatusText(0, std::to_string(WorkingSetMegabytes()) + " MB");
    const std::string date =
        StatusDateText(now, LanguageLocale(console_.values().Text("Language")));
    view.SetStatusText(5, date);
    if ((now / 1000) % 60 == 0) {
        ApplyStatusBarLayout(LayoutStatusBar(Round(kClientWidth * console_.scale()), date), view);
    }
}

PhotoIntake::PollChoice PhotoIntake::Choose(const std::vector<BoothFile>& found) {
    const TimeStampMs now = console_.ports().clock.NowMs();
    ++poll_;
    seen_.reserve(found.size());
    std::map<std::string, Taken> taken;
    PollChoice choice;
    const Sighting* settled = nullptr;
    const Sighting* rejectDue = nullptr;
    // Arrival order: first sight, then (for a backlog found at once) the
    // file's own time of change, then the path.
    const auto earlier = [](const Sighting& a, const std::string& aPath, const Sighting* b,
                            const std::string& bPath) {
        return b == nullptr ||
               std::tie(a.firstSeen, a.changed, aPath) < std::tie(b->firstSeen, b->changed, bPath);
    };
    // Sightings are updated in place: at thousands of files waiting, this
    // runs within a fraction of a frame.
    for (const BoothFile& file : found) {
        const auto wasTaken = taken_.find(file.path);
        if (wasTaken != taken_.end() && wasTaken->second.size == file.size &&
            wasTaken->second.changed == file.changed) {
            taken.insert(*wasTaken);
            continue;  // already in the library; its removal failed
        }
        const auto [entry, isNew] = seen_.try_emplace(file.path);
        Sighting& sighting = entry->second;
        sighting.poll = poll_;
        if (isNew) {
            sighting = {file.size, file.changed, now, now, poll_};
            continue;  // it may still be being written
        }
        if (sighting.size != file.size || sighting.changed != file.changed) {
            sighting = {file.size, file.changed, sighting.firstSeen, now, poll_};
            continue;
        }
        // Every settled file is put to the gate, so each is queued as it settles.
        const bool mayGoIn = !sighting.undecodable && (!mayTakeIn || mayTakeIn(file.path));
        if (mayGoIn && earlier(sighting, file.path, settled, choice.settled)) {
            choice.settled = file.path;
            settled = &sighting;
        }
        if (sighting.undecodable && !sighting.refused &&
            ElapsedMs(sighting.lastChange, now) >= kRejectAfterMs &&
            earlier(sighting, file.path, rejectDue, choice.rejectDue)) {
            choice.rejectDue = file.path;
            rejectDue = &sighting;
        }
    }
    // Files gone from the booth folder are forgotten.
    std::erase_if(seen_, [this](const auto& entry) { return entry.second.poll != poll_; });
    taken_ = std::move(taken);
    return choice;
}

int PhotoIntake::WaitingInBoothFolder() const {
    int count = 0;
    for (const auto& [path, sighting] : seen_) {
        count += sighting.undecodable || sighting.refused ? 0 : 1;
    }
    return count;
}

std::optional<TimeStampMs> PhotoIntake::OldestWaitingSighting() const {
    std::optional<TimeStampMs> oldest;
    for (const auto& [path, sighting] : seen_) {
        if (!sighting.undecodable && !sighting.refused &&
            (!oldest || sighting.firstSeen < *oldest)) {
            oldest = sighting.firstSeen;
        }
    }
    return oldest;
}

void PhotoIntake::ShowRefused() {
    std::string first;
    int refused = 0;
    for (const auto& [path, sighting] : seen_) {
        if (sighting.refused && refused++ == 0) {
            first = FileNameOf(path);
        }
    }
    std::string text;
    if (refused > 0) {
        text = console_.texts().Text(kNotPutAsideKey) + ": " + first;
        if (refused > 1) {
            text += " (+" + std::to_string(refused - 1) + ")";
        }
    }
    if (text != refusedShown_) {
        refusedShown_ = text;
        // The panel is shared with the queue count, which shows the notice
        // beside it; an intake on its own shows it alone.
        if (noticeChanged) {
            noticeChanged();
        } else {
            console_.ports().view.SetStatusText(3, text);
        }
    }
}

bool PhotoIntake::StillAsSeen(const std::string& path) const {
    const auto sighting = seen_.find(path);
    std::error_code error;
    const auto size = fs::file_size(path, error);
    const auto changed = fs::last_write_time(path, error);
    return !error && sighting != seen_.end() && sighting->second.size == size &&
           sighting->second.changed == changed;
}

void PhotoIntake::CheckForNewImage() {
    StatusBarUpkeep();
    Timers& timers = console_.ports().timers;
    if (jobRunning_) {
        return;
    }
    if (boothState_ >= 1 || awaitingTakeIn_) {
        // A stop or reset that halted the pause before the take-in resumes it,
        // so the detected photo is not left waiting for good.
        if (awaitingTakeIn_ && !timers.IsEnabled("WaitTimer")) {
            timers.Start("WaitTimer");
            timers.Stop("NewTimer");
        }
        return;
    }

    // Walking the booth folder and looking at every file is file work: on a
    // slow share it takes as long as the share answers.
    auto listing = std::make_shared<std::vector<BoothFile>>();
    RunJob(
        [listing, folder = console_.values().Text("BoothFolder"), skipped = SkippedFolders()] {
            *listing = ListBoothFolder(folder, kPictureExtensions, skipped);
        },
        [this, listing] { Listed(*listing); });
}

std::vector<std::string> PhotoIntake::SkippedFolders() const {
    // The program's own folders placed inside the booth folder: their
    // pictures would come back as new photos, again and again.
    const ControlValues& values = console_.values();
    std::vector<std::string> skipped{values.Text("CopyFolder"), values.Text("LibraryFolder"),
                                     values.Text("RecordingFolder"), RejectedFolder()};
    if (skippedFolders) {
        for (std::string& folder : skippedFolders()) {
            skipped.push_back(std::move(folder));
        }
    }
    return skipped;
}

void PhotoIntake::Listed(const std::vector<BoothFile>& found) {
    ControlValues& values = console_.values();
    if (boothListed) {
        std::vector<std::string> paths;
        paths.reserve(found.size());
        for (const BoothFile& file : found) {
            paths.push_back(file.path);
        }
        boothListed(paths);
    }
    const PollChoice choice = Choose(found);
    ShowRefused();
    if (found.empty()) {
        return;
    }
    if (!choice.rejectDue.empty()) {
        Reject(choice.rejectDue);
        return;
    }
    const std::string& candidate = choice.settled;
    if (candidate.empty()) {
        return;  // every picture is still being written
    }

    // Reading the photo to see that it is whole, and the copy for the copy
    // folder, are file work for the background.
    const bool copy = values.Flag("SWCopyBooth") && candidate != lastAnnounced_;
    const std::string copyFolder = values.Text("CopyFolder");
    auto result = std::make_shared<CheckResult>();
    result->copyAsked = copy;
    const int count = static_cast<int>(found.size());
    RunJob(
        [candidate, copyFolder, result, write = writeFile] {
            std::vector<std::uint8_t> bytes;
            result->decodes = ReadFileBytes(candidate, bytes) && DecodesAsPicture(bytes);
            if (result->decodes && result->copyAsked) {
                // A free name here too: a booth that restarts its numbering
                // must not overwrite an earlier guest's copy.
                const CopyResult copied = CopyVerified(candidate, copyFolder, write, true);
                result->copied = copied.kind == CopyResult::Kind::Copied;
                result->copyPath = copied.finalPath;
                result->copyProblem = copied.reason;
            }
        },
        [this, candidate, count, result] { Checked(candidate, count, *result); });
}

void PhotoIntake::Checked(const std::string& path, int found, const CheckResult& result) {
    const TimeStampMs now = console_.ports().clock.NowMs();
    if (!result.decodes) {
        // Still being written, or no picture at all: a later poll looks again,
        // and after a minute it is put aside.
        const auto sighting = seen_.find(path);
        if (sighting == seen_.end() || !StillAsSeen(path)) {
            return;
        }
        sighting->second.undecodable = true;
        if (ElapsedMs(sighting->second.lastChange, now) >= kRejectAfterMs) {
            Reject(path);
        }
        return;
    }
    if (!StillAsSeen(path)) {
        return;  // it changed while it was read: a later poll takes it
    }

    Console& c = console_;
    boothState_ = found;
    // The take-in waits for the operator's Pause as it stands; the intake
    // never moves the control, so what is shown and saved is what was set.
    newPhotoPath_ = path;
    const std::string name = FileNameOf(path);
    // A photo whose take-in failed is retried at every poll; it is announced
    // (and copied) once.
    if (path != lastAnnounced_) {
        lastAnnounced_ = path;
        detectedCopy_ = result.copyPath;
        copyWarned_ = false;
        const InterfaceTexts& texts = c.texts();
        if (result.copyAsked) {
            if (result.copied) {
                c.log().LogEvent(texts.Text(kNewPhotoKey) + ": " + name + " (" +
                                 texts.Text(kCopiedKey) + ")");
            } else {
                c.log().LogEvent(texts.Text(kNewPhotoKey) + ": " + name);
                // The folder that failed, not the photo: that one is safe.
                c.log().LogWarning("snapshot image could not be saved (" +
                                   c.values().Text("CopyFolder") + ") " + result.copyProblem);
                copyWarned_ = true;
            }
        } else {
            c.log().LogEvent(texts.Text(kNewPhotoKey) + ": " + name);
        }
    }
    detectionTime_ = now;
    c.ports().view.SetStatusText(2, c.texts().Text(kBoothModeKey));
    awaitingTakeIn_ = true;
    c.ports().timers.Start("WaitTimer");
    c.ports().timers.Stop("NewTimer");
}

std::string PhotoIntake::RejectedFolder() const {
    std::string booth = console_.values().Text("BoothFolder");
    while (booth.size() > 1 && booth.back() == '/') {
        booth.pop_back();
    }
    return (fs::path(booth).parent_path() / kRejectedFolderName).string();
}

void PhotoIntake::Reject(const std::string& path) {
    auto moved = std::make_shared<std::string>();
    auto reason = std::make_shared<std::string>();
    RunJob([path, folder = RejectedFolder(), moved,
            reason] { *moved = MoveAside(path, folder, *reason); },
           [this, path, moved, reason] {
               const InterfaceTexts& texts = console_.texts();
               if (moved->empty()) {
                   // Left where it is ("Rejected" cannot be made, a read-only
                   // share): said once, and the photos behind it go on.
                   const auto sighting = seen_.find(path);
                   if (sighting != seen_.end()) {
                       sighting->second.refused = true;
                   }
                   console_.log().LogWarning(texts.Text(kNotPutAsideKey) + ": " + FileNameOf(path) +
                                             " (" + *reason + ")");
                   ShowRefused();
                   return;
               }
               seen_.erase(path);
               if (lastAnnounced_ == path) {
                   lastAnnounced_.clear();  // a new photo may come under its name
               }
               console_.log().LogEvent(texts.Text(kRejectedKey) + ": " + FileNameOf(path) + " -> " +
                                       *moved);
           });
}

void PhotoIntake::WaitTimerTimer() {
    Console& c = console_;
    Timers& timers = c.ports().timers;
    const std::int64_t elapsed = ElapsedMs(detectionTime_, c.ports().clock.NowMs());
    c.ports().view.SetGaugePosition("WaitProg", Round(elapsed / 100.0));
    if (elapsed < c.values().Integer("WaitBar") * std::int64_t{500}) {
        return;
    }
    timers.Stop("WaitTimer");
    if (jobRunning_) {
        return;
    }
    if (!StillAsSeen(newPhotoPath_)) {
        // Gone, or written again since it was detected: back to polling.
        ResumePolling();
        return;
    }
    const ControlValues& values = c.values();
    const bool keepOriginal = values.Flag("SWCopyBooth");
    const std::string copyFolder = keepOriginal ? values.Text("CopyFolder") : std::string();
    auto result = std::make_shared<TakeInResult>();
    RunJob([source = newPhotoPath_, folder = values.Text("LibraryFolder"), copyFolder,
            known = detectedCopy_, result,
            write = writeFile] { *result = TakeIn(source, folder, copyFolder, known, write); },
           [this, result, keepOriginal] {
               if (keepOriginal && result->library.kind == CopyResult::Kind::Copied &&
                   result->original.empty() && result->originalProblem.empty()) {
                   result->originalProblem = "no copy folder is set";
               }
               TakenIn(*result);
           });
}

void PhotoIntake::ResumePolling() {
    awaitingTakeIn_ = false;
    boothState_ = 0;
    console_.ports().timers.Start("NewTimer");
    if (takeInAbandoned) {
        takeInAbandoned();
    }
}

void PhotoIntake::StopIntake(const std::string& problem) {
    Console& c = console_;
    awaitingTakeIn_ = false;
    boothState_ = 0;
    c.ports().timers.Stop("WaitTimer");
    c.ports().timers.Stop("NewTimer");
    c.ports().view.SetStatusText(2, c.texts().Text(kIntakeStoppedKey));
    c.log().LogWarning(c.texts().Text(kIntakeStoppedKey) + " (" + problem + ")");
}

void PhotoIntake::TakenIn(const TakeInResult& taken) {
    Console& c = console_;
    const InterfaceTexts& texts = c.texts();
    const CopyResult& result = taken.library;
    const std::string name = FileNameOf(newPhotoPath_);
    if (!taken.boothProblem.empty()) {
        c.log().LogWarning(newPhotoPath_ + " (" + taken.boothProblem + ")");
    }
    switch (result.kind) {
        case CopyResult::Kind::Copied:
            break;
        case CopyResult::Kind::Unreadable:
        case CopyResult::Kind::NotPicture:
            ResumePolling();
            return;
        case CopyResult::Kind::Refused:
            c.log().LogWarning(texts.Text(kNotCopiedKey) + ": " + name + " (" + result.reason +
                               ")");
            ResumePolling();
            return;
        case CopyResult::Kind::WriteFailed:
            c.log().LogWarning(texts.Text(kNotCopiedKey) + ": " + name + " (" + result.reason +
                               ")");
            StopIntake(result.reason);
            return;
    }

    awaitingTakeIn_ = false;
    const auto sighting = seen_.find(newPhotoPath_);
    const TimeStampMs arrived =
        sighting != seen_.end() ? sighting->second.firstSeen : c.ports().clock.NowMs();
    if (sighting != seen_.end()) {
        // Should its removal fail, the poll passes it by.
        taken_[newPhotoPath_] = {sighting->second.size, sighting->second.changed};
    }
    seen_.erase(newPhotoPath_);
    // Booths restart their numbering: the next photo under this path is new.
    lastAnnounced_.clear();
    detectedCopy_.clear();
    ++photosTakenIn_;
    const std::string libraryName = FileNameOf(result.finalPath);
    if (boothPhotoTakenIn) {
        boothPhotoTakenIn(newPhotoPath_, libraryName);
    }
    if (libraryName != name) {
        c.log().LogEvent(texts.Text(kRenamedKey) + ": " + name + " -> " + libraryName);
    }
    if (!taken.original.empty()) {
        keptOriginals_[libraryName] = taken.original;
    } else if (!taken.originalProblem.empty() && !copyWarned_) {
        c.log().LogWarning("snapshot image could not be saved (" + c.values().Text("CopyFolder") +
                           ") " + taken.originalProblem);
    }
    copyWarned_ = false;
    if (!c.scenario().ReadSnapshots) {
        return;
    }
    const int refresh = c.values().Integer("RefreshSpin");
    if (refresh > 0 && photosTakenIn_ % refresh == 0) {
        std::error_code ignored;
        fs::remove(c.folders().LibraryCacheFile, ignored);
    }
    newPhotoPath_ = result.finalPath;
    list_.AddBoothPhoto(libraryName, arrived);
    boothState_ = 2;
    if (photoTakenIn) {
        photoTakenIn(newPhotoPath_);
    }
}

std::string PhotoIntake::TakeKeptOriginal(const std::string& libraryName) {
    const auto kept = keptOriginals_.find(libraryName);
    if (kept == keptOriginals_.end()) {
        return {};
    }
    std::string original = std::move(kept->second);
    keptOriginals_.erase(kept);
    return original;
}

void PhotoIntake::RestEnded() {
    if (boothState_ == 2) {
        boothState_ = 0;
        console_.ports().timers.Start("NewTimer");
    }
}

}  // namespace tesselux
