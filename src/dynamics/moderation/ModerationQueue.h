#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Clock.h"

namespace tesselux {

class BackgroundWork;
class Console;

// The operator's say over what reaches the wall. With "SWModerate" on, a
// photo that has settled in the booth folder (a booth's, or a guest's from a
// phone, which lands there too) waits here until it is approved or
// declined; the intake takes in only approved photos. A waiting photo stays
// in the booth folder, so a kill loses nothing; a declined one is moved to
// the workspace's "Declined" folder, never deleted. The decisions are kept
// in the workspace (written whole through a temporary file) and read back at
// the next start. With the switch off, every photo may go in as before.
class ModerationQueue {
public:
    enum class Decision { Waiting, Approved };
    struct Entry {
        std::string path;  // in the booth folder
        Decision decision = Decision::Waiting;
        TimeStampMs arrived = 0;
    };

    ModerationQueue(Console& console, BackgroundWork& work);
    ~ModerationQueue();

    bool Enabled() const;

    // Reads the decisions kept in the workspace.
    void Load();

    // The intake's gate for a settled booth file: whether it may be taken in
    // now. A new file is queued (and `arrived` told) as it is first asked for.
    bool MayTakeIn(const std::string& path);
    // The booth folder as listed: entries whose file is gone are dropped.
    void Listed(const std::vector<std::string>& paths);
    // The intake has taken the photo into the library.
    void TakenIn(const std::string& path);

    // The operator's decisions; unknown paths are ignored.
    void Approve(const std::string& path);
    void ApproveAll();
    // Moves the photo into "Declined" on a worker; a photo already approved
    // may be on its way in, and is not declined any more.
    void Decline(const std::string& path);

    const std::vector<Entry>& Entries() const { return entries_; }
    int Waiting() const;
    int ApprovedCount() const { return approved_; }
    int DeclinedCount() const { return declined_; }

    std::string DeclinedFolder() const;
    std::string QueueFile() const;

    // Told after every change of the entries (the console's list follows).
    std::function<void()> changed;
    // Told the booth file name of a photo queued, and of one declined.
    std::function<void(const std::string& name)> arrived;
    std::function<void(const std::string& name)> declined;

    static constexpr const char* kDeclinedFolderName = "Declined";
    static constexpr const char* kQueueFileName = "Moderation.queue";
    // Keys of the queue's interface texts.
    static constexpr int kDeclinedLogKey = 503;
    static constexpr int kApprovedLogKey = 504;
    static constexpr int kNotDeclinedKey = 505;

private:
    Entry* Find(const std::string& path);
    void Changed();
    // Writes the entries on a worker; the newest state always wins.
    void Save();

    Console& console_;
    BackgroundWork& work_;
    std::vector<Entry> entries_;
    int approved_ = 0;
    int declined_ = 0;
    struct Writer;
    std::shared_ptr<Writer> writer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The queue file's text and back (one entry a line: "W" or "A", the
// arrival in ms, the path, separated by tabs).
std::string QueueText(const std::vector<ModerationQueue::Entry>& entries);
std::vector<ModerationQueue::Entry> ParseQueueText(const std::string& text);

}  // namespace tesselux
