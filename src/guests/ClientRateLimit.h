#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "common/Clock.h"

namespace tesselux {

// How many uploads one client (one address) may send within a minute; the
// next is refused until the oldest is a minute old. An upload refused for
// another reason (a wrong event code) counts too, so guessing the code is slow.
class ClientRateLimit {
public:
    ClientRateLimit(const Clock& clock, int perMinute) : clock_(clock), perMinute_(perMinute) {}

    // Counts an attempt of `client`; false when it is over the limit.
    bool Allow(const std::string& client);

private:
    static constexpr std::int64_t kWindowMs = 60'000;
    // Clients forgotten at once when the table grows past this (a flood of
    // addresses must not grow memory without bound).
    static constexpr std::size_t kMaxClients = 10'000;

    const Clock& clock_;
    const int perMinute_;
    std::mutex mutex_;
    std::map<std::string, std::deque<TimeStampMs>> attempts_;
};

}  // namespace tesselux
