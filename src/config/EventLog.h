#pragma once

#include <string>
#include <vector>

#include "common/Clock.h"

namespace tesselux {

// The running record of one run: time-stamped lines, shown live on the
// console's "Logbook" tab and saved only on request.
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

    void Clear();
    // Appends " hh:nn:ss - " + text.
    void LogEvent(const std::string& text);
    // Appends "Warning: " + what failed.
    void LogWarning(const std::string& failure) { LogEvent("Warning: " + failure); }

    const std::vector<std::string>& Lines() const { return lines_; }

private:
    const Clock& clock_;
    Listener* listener_ = nullptr;
    std::vector<std::string> lines_;
};

}  // namespace tesselux
