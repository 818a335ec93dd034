/*
 * Keeps the log's lines, each prefixed by the clock's time text, and tells the listener, when one
 * is set, after each change.
 */
#include "config/EventLog.h"

#include "config/DateFormat.h"

namespace tesselux {

void EventLog::Clear() {
    lines_.clear();
    if (listener_ != nullptr) {
        listener_->LogCleared();
    }
}

void EventLog::LogEvent(const std::string& text) {
    lines_.push_back(LogTimeText(clock_.NowMs()) + " - " + text);
    if (listener_ != nullptr) {
        listener_->LineAppended(lines_.back());
    }
}

}  // namespace tesselux
