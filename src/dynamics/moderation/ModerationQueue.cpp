/*
 * Keeps the moderation decisions for booth files and persists them as tab-separated text.
 * MayTakeIn queues paths it has not seen. Listed and TakenIn drop entries, and Approve, ApproveAll
 * and Decline change decisions; each change calls Changed and then Save. Save snapshots the text
 * under a mutex and writes it on a worker. Decline moves the file on a worker and finishes in a
 * completion callback that the alive_ weak pointer turns into a no-op once the queue is destroyed.
 */
#include "dynamics/moderation/ModerationQueue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_set>

#include "common/BackgroundWork.h"
#include "dynamics/console/Console.h"
#include "dynamics/live/BoothFiles.h"
#include "engine/library/SafeWrite.h"

namespace fs = std::filesystem;

namespace tesselux {

namespace {

std::string NameOf(const std::string& path) { return fs::path(path).filename().string(); }

}  // namespace

std::string QueueText(const std::vector<ModerationQueue::Entry>& entries) {
    std::string text;
    for (const auto& entry : entries) {
        // Any decision other than Approved is written as "W".
        text += entry.decision == ModerationQueue::Decision::Approved ? "A\t" : "W\t";
        // The path goes last and is read back as the rest of the line, so it may hold tabs but not
        // a line break.
        text += std::to_string(entry.arrived) + "\t" + entry.path + "\n";
    }
    return text;
}

std::vector<ModerationQueue::Entry> ParseQueueText(const std::string& text) {
    std::vector<ModerationQueue::Entry> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto first = line.find('\t');
        const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
        // The first field must be exactly "A" or "W"; a line starting "AX\t" is skipped.
        if (second == std::string::npos ||
            (line.compare(0, first, "A") != 0 && line.compare(0, first, "W") != 0)) {
            continue;  // a line of a later version, or damage: that entry waits anew
        }
        ModerationQueue::Entry entry;
        entry.decision = line[0] == 'A' ? ModerationQueue::Decision::Approved
                                        : ModerationQueue::Decision::Waiting;
        try {
            // A field that stoll cannot read skips the line. A field such as "12x" reads as 12.
            entry.arrived = std::stoll(line.substr(first + 1, second - first - 1));
        } catch (const std::exception&) {
            continue;
        }
        entry.path = line.substr(second + 1);
        if (!entry.path.empty()) {
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

// The newest text to write, and the writes themselves one at a time, so an
// older state never overwrites a newer one.
struct ModerationQueue::Writer {
    // fileMutex serializes whole writes. textMutex guards text, path and version. version counts
    // Save snapshots, and written is the last version written successfully.
    std::mutex fileMutex;
    std::mutex textMutex;
    std::string text;
    std::string path;
    std::uint64_t version = 0;
    std::uint64_t written = 0;
};

ModerationQueue::ModerationQueue(Console& console, BackgroundWork& work)
    : console_(console), work_(work), writer_(std::make_shared<Writer>()) {}

ModerationQueue::~ModerationQueue() = default;

bool ModerationQueue::Enabled() const { return console_.values().Flag("SWModerate"); }

std::string ModerationQueue::DeclinedFolder() const {
    return (fs::path(console_.folders().WorkspaceFolder) / kDeclinedFolderName).string();
}

std::string ModerationQueue::QueueFile() const {
    return (fs::path(console_.folders().WorkspaceFolder) / "Settings" / kQueueFileName).string();
}

// A missing file leaves the entries as they are. Otherwise the entries are replaced wholesale,
// `arrived` is told for each one, and nothing is saved.
void ModerationQueue::Load() {
    std::ifstream file(QueueFile(), std::ios::binary);
    if (!file) {
        return;
    }
    std::ostringstream text;
    text << file.rdbuf();
    entries_ = ParseQueueText(text.str());
    for (const Entry& entry : entries_) {
        if (arrived) {
            arrived(NameOf(entry.path));
        }
    }
    Changed();
}

ModerationQueue::Entry* ModerationQueue::Find(const std::string& path) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& entry) { return entry.path == path; });
    // The pointer goes into entries_ and is invalid after any insertion or erase.
    return it == entries_.end() ? nullptr : &*it;
}

int ModerationQueue::Waiting() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& entry) {
        return entry.decision == Decision::Waiting;
    }));
}

// `arrived` is told for a new path even with moderation off. With it off, the path is let in
// without being queued.
bool ModerationQueue::MayTakeIn(const std::string& path) {
    Entry* entry = Find(path);
    if (entry == nullptr) {
        if (arrived) {
            arrived(NameOf(path));
        }
        if (!Enabled()) {
            return true;
        }
        entries_.push_back({path, Decision::Waiting, console_.ports().clock.NowMs()});
        Changed();
        Save();
        return false;
    }
    return !Enabled() || entry->decision == Decision::Approved;
}

// Entries absent from the listing are dropped, matched by exact path string.
void ModerationQueue::Listed(const std::vector<std::string>& paths) {
    if (entries_.empty()) {
        return;
    }
    const std::unordered_set<std::string> found(paths.begin(), paths.end());
    const auto before = entries_.size();
    std::erase_if(entries_, [&](const Entry& entry) { return found.count(entry.path) == 0; });
    if (entries_.size() != before) {
        Changed();
        Save();
    }
}

void ModerationQueue::TakenIn(const std::string& path) {
    const auto before = entries_.size();
    std::erase_if(entries_, [&](const Entry& entry) { return entry.path == path; });
    if (entries_.size() != before) {
        Changed();
        Save();
    }
}

void ModerationQueue::Approve(const std::string& path) {
    Entry* entry = Find(path);
    // An unknown or already approved path changes nothing, so approved_ counts each approval once.
    if (entry == nullptr || entry->decision == Decision::Approved) {
        return;
    }
    entry->decision = Decision::Approved;
    ++approved_;
    console_.log().LogEvent(console_.texts().Text(kApprovedLogKey) + ": " + NameOf(path));
    Changed();
    Save();
}

void ModerationQueue::ApproveAll() {
    bool any = false;
    for (Entry& entry : entries_) {
        if (entry.decision == Decision::Waiting) {
            entry.decision = Decision::Approved;
            ++approved_;
            any = true;
            console_.log().LogEvent(console_.texts().Text(kApprovedLogKey) + ": " +
                                    NameOf(entry.path));
        }
    }
    if (any) {
        Changed();
        Save();
    }
}

void ModerationQueue::Decline(const std::string& path) {
    Entry* entry = Find(path);
    // Only a waiting entry can be declined; an approved one may already be on its way in.
    if (entry == nullptr || entry->decision != Decision::Waiting) {
        return;
    }
    // Out of the list at once, so a second key press does not move it twice.
    std::erase_if(entries_, [&](const Entry& e) { return e.path == path; });
    Changed();
    // Shared strings carry the worker's result and reason to the completion callback.
    auto moved = std::make_shared<std::string>();
    auto reason = std::make_shared<std::string>();
    std::weak_ptr<bool> alive = alive_;
    // A re-queued entry gets this decline time as its arrival, not the original one.
    const TimeStampMs arrivedAt = console_.ports().clock.NowMs();
    work_.Run([path, folder = DeclinedFolder(), moved,
               reason] { *moved = MoveAside(path, folder, *reason); },
              [this, alive, path, moved, reason, arrivedAt] {
                  if (alive.expired()) {
                      return;
                  }
                  const InterfaceTexts& texts = console_.texts();
                  if (moved->empty()) {
                      // It stays in the booth folder and waits again.
                      console_.log().LogWarning(texts.Text(kNotDeclinedKey) + ": " + NameOf(path) +
                                                " (" + *reason + ")");
                      std::error_code error;
                      // The entry is queued again only while the file still exists; with an error
                      // code, exists does not throw.
                      if (fs::exists(path, error)) {
                          entries_.push_back({path, Decision::Waiting, arrivedAt});
                      }
                  } else {
                      ++declined_;
                      console_.log().LogEvent(texts.Text(kDeclinedLogKey) + ": " + NameOf(path) +
                                              " -> " + *moved);
                      if (declined) {
                          declined(NameOf(path));
                      }
                  }
                  Changed();
                  Save();
              });
}

void ModerationQueue::Changed() {
    if (changed) {
        changed();
    }
}

void ModerationQueue::Save() {
    // Without a workspace nothing is written.
    if (console_.folders().WorkspaceFolder.empty()) {
        return;
    }
    {
        std::lock_guard lock(writer_->textMutex);
        writer_->text = QueueText(entries_);
        writer_->path = QueueFile();
        // The snapshot is taken on the calling thread, so a worker always writes the state of the
        // newest Save.
        ++writer_->version;
    }
    auto problem = std::make_shared<std::string>();
    std::weak_ptr<bool> alive = alive_;
    work_.Run(
        [writer = writer_, problem] {
            // The file lock is held for the whole job, so writes never interleave. If versions 1
            // and 2 are both queued, the first job writes version 2 and the second finds it
            // written and returns.
            std::lock_guard fileLock(writer->fileMutex);
            std::string text;
            std::string path;
            std::uint64_t version = 0;
            {
                std::lock_guard lock(writer->textMutex);
                if (writer->version == writer->written) {
                    return;  // a later job wrote the newest state already
                }
                text = writer->text;
                path = writer->path;
                version = writer->version;
            }
            std::error_code ignored;
            // A failure here is ignored; WriteFileSafely then reports its own problem.
            fs::create_directories(fs::path(path).parent_path(), ignored);
            *problem = WriteFileSafely(path, text);
            // On failure, written stays behind version, so the next queued job writes again.
            if (problem->empty()) {
                writer->written = version;
            }
        },
        [this, alive, problem] {
            // The warning is logged only while the queue is still alive.
            if (!alive.expired() && !problem->empty()) {
                console_.log().LogWarning(*problem);
            }
        });
}

}  // namespace tesselux
