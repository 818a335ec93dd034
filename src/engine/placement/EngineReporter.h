#pragma once

#include <functional>
#include <string>

namespace tesselux {

// Looks up a numbered interface text (1..350); the console passes its loaded
// language table, tests and tools the built-in English one. Log lines and
// status texts of the engine are composed from these texts where a numbered
// text exists; the few engine messages without a number (skipped pictures,
// the library and grid limits, an unreadable cache) are composed in English.
using TextLookup = std::function<std::string(int key)>;

// Where the engine's progress, status and log lines go. The engine calls it
// only from the thread that called the engine, never from its workers, so a
// console may touch its widgets here. Every method has a do-nothing default.
class EngineReporter {
public:
    virtual ~EngineReporter() = default;

    // One event log line (the console adds the time stamp).
    virtual void Log(const std::string& /*text*/) {}
    // The progress gauge: position of maximum.
    virtual void Progress(int /*position*/, int /*maximum*/) {}
    // Status bar panel 1.
    virtual void Status(const std::string& /*text*/) {}
    // A modal warning box with an OK button.
    virtual void Warning(const std::string& /*text*/) {}
    // Called between items of long loops, where the console processes its
    // pending window messages.
    virtual void KeepAlive() {}
};

}  // namespace tesselux
