/*
 * Keeps the run's lines in memory, tells the listener about each change, and copies lines into the
 * workspace file once KeepInFile has opened it. LogEvent stamps the text and appends it, then
 * WriteToFile passes that same line to the file. A failed write adds a warning line that is never
 * written to the file, because the file has closed by then.
 */
#include "config/records/EventLog.h"

#include "config/texts/DateFormat.h"

namespace tesselux {

void EventLog::Clear() {
    lines_.clear();
    if (listener_ != nullptr) {
        listener_->LogCleared();
    }
}

void EventLog::Append(std::string line) {
    lines_.push_back(std::move(line));
    if (listener_ != nullptr) {
        listener_->LineAppended(lines_.back());
    }
}

void EventLog::LogEvent(const std::string& text) {
    Append(LogTimeText(clock_.NowMs()) + " - " + text);
    // Written after Append, so the line is in memory and on screen even when the file write fails.
    WriteToFile(lines_.back());
}

void EventLog::WriteToFile(const std::string& line) {
    if (!file_.IsOpen()) {
        return;
    }
    const std::string problem = file_.Append(line);
    if (!problem.empty()) {
        // The file is closed now, so this is said once; the line stays in
        // the window and in "Save log".
        Append(LogTimeText(clock_.NowMs()) +
               " - Warning: the event log file could not be written (" + problem +
               "); the log goes on without it");
    }
}

std::string EventLog::KeepInFile(const std::string& folder) {
    const std::string problem = file_.Open(folder, clock_.NowMs());
    if (problem.empty()) {
        // This is a copy because WriteToFile may push a warning onto lines_ during the loop, which
        // could invalidate iterators into lines_ itself.
        const std::vector<std::string> earlier = lines_;
        for (const std::string& line : earlier) {
            WriteToFile(line);
        }
    }
    return problem;
}

}  // namespace tesselux
