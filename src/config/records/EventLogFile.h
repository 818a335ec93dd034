#pragma once

#include <string>

#include "common/Clock.h"

namespace tesselux {

// The event log kept as a file in the workspace, so that after a crash the
// operator can still read what happened. Each start writes its own file,
// "Log_" + yyyy-mm-dd_hh-mm-ss + ".txt" (local time of the start), in the
// folder given to Open; files of that form older than kKeptDays days are
// removed when the next file is opened.
//
// Every line goes to the system with one write of its own as it is logged:
// nothing waits in a buffer of ours, so a crash of the program loses no line
// already logged. The file is not synced to the disk line by line (that
// would wait for the disk on the interface thread); a power cut may lose the
// last seconds the system had not yet written out.
class EventLogFile {
public:
    static constexpr int kKeptDays = 30;

    EventLogFile() = default;
    ~EventLogFile();
    EventLogFile(const EventLogFile&) = delete;
    EventLogFile& operator=(const EventLogFile&) = delete;

    // The file name of a start at `start`.
    static std::string FileName(TimeStampMs start);

    // Makes the folder when missing, removes the expired files and opens
    // this start's file for appending. Answers "" or what failed (the file
    // then stays closed).
    std::string Open(const std::string& folder, TimeStampMs start);

    // Appends the line with CR LF. A failure closes the file for good (a
    // failing disk is not tried again on every line) and answers what
    // failed; the part of the line that was written is cut off again, so the
    // file ends with whole lines.
    std::string Append(const std::string& line);

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

private:
    void Close();

    int fd_ = -1;
    std::string path_;
};

}  // namespace tesselux
