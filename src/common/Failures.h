#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace tesselux {

// What a timer handler or a background job threw: whose it was and the
// failure's text. An empty text: it ran to its end.
struct Failure {
    std::string name;
    std::string text;
    bool Happened() const { return !text.empty(); }
};

// Thrown out of a job wrapped by `Named`, so its name reaches the report.
class NamedFailure : public std::runtime_error {
public:
    NamedFailure(std::string name, const std::string& text)
        : std::runtime_error(text), name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

// Runs `action` and answers what it threw, under `name` (or the name a
// NamedFailure carries). Safe on any thread.
Failure Attempt(const std::string& name, const std::function<void()>& action);

// `action`, with its failures carrying `name`.
std::function<void()> Named(std::string name, std::function<void()> action);

// Tells failures of handlers and jobs as event-log lines, "Warning: " + name
// + ": " + the failure. A handler that fails the same way at every tick is
// told once, until it runs to its end again, so a broken timer does not
// flood the log. Used on the interface thread only.
class FailureReport {
public:
    using Sink = std::function<void(const std::string& line)>;

    // Without a sink, failures go to the standard error stream.
    void SetSink(Sink sink) { sink_ = std::move(sink); }
    void Tell(const Failure& failure);

private:
    Sink sink_;
    std::map<std::string, std::string> told_;  // by name: the last failure told
};

}  // namespace tesselux
