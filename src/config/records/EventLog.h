#pragma once

#include <string>
#include <vector>

#include "common/Clock.h"
#include "config/records/EventLogFile.h"

namespace tesselux {

// The running record of one run: time-stamped lines, shown live on the
// console's "Logbook" tab, kept in a file of the workspace once KeepInFile
// was called, and saved elsewhere on request. Called on the interface
// thread only.
class EventLog {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void LogCleared() = 0;
        virtual void LineAppended(const std::string& line) = 0;
    };

    explicit EventLog(const Clock& clock) : clock_(clock) {}

    void SetListener(Listener* listener) { listener_ = listener; }

    // Empties the record; a file already written keeps its lines.
    void Clear();
    // Appends " hh:nn:ss - " + text.
    void LogEvent(const std::string& text);
    // Appends "Warning: " + what failed.
    void LogWarning(const std::string& failure) { LogEvent("Warning: " + failure); }

    // From now on every line also goes to this start's file in `folder`
    // (see EventLogFile), the lines logged so far first. Answers "" or what
    // failed; the log then goes on without a file. A file that fails later
    // is reported once in the log and then left alone: the show goes on.
    std::string KeepInFile(const std::string& folder);
    const EventLogFile& File() const { return file_; }

    const std::vector<std::string>& Lines() const { return lines_; }

private:
    void Append(std::string line);
    void WriteToFile(const std::string& line);

    const Clock& clock_;
    Listener* listener_ = nullptr;
    std::vector<std::string> lines_;
    EventLogFile file_;
};

}  // namespace tesselux
