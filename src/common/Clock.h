#pragma once

#include <cstdint>

namespace tesselux {

// Wall-clock time in whole milliseconds since 1970-01-01 00:00 UTC.
using TimeStampMs = std::int64_t;

// Every duration of the program is measured from time stamps taken here,
// never by counting timer ticks; tests substitute a VirtualClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual TimeStampMs NowMs() const = 0;
};

class SystemClock final : public Clock {
public:
    TimeStampMs NowMs() const override;
};

// A clock that only moves when told to.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(TimeStampMs start = 0) : now_(start) {}
    TimeStampMs NowMs() const override { return now_; }
    void Set(TimeStampMs now) { now_ = now; }
    void Advance(std::int64_t ms) { now_ += ms; }

private:
    TimeStampMs now_;
};

// Absolute difference in whole milliseconds, the program's notion of "elapsed".
inline std::int64_t ElapsedMs(TimeStampMs since, TimeStampMs now) {
    return now >= since ? now - since : since - now;
}

}  // namespace tesselux
