/*
 * Keeps a sliding one-minute list of attempt times for each client under one mutex, and clears
 * idle clients only when a new client arrives at a full table.
 */
#include "guests/ClientRateLimit.h"

namespace tesselux {

bool ClientRateLimit::Allow(const std::string& client) {
    const std::lock_guard lock(mutex_);
    const TimeStampMs now = clock_.NowMs();
    // A client already in the table never starts the clearing.
    if (attempts_.size() >= kMaxClients && attempts_.find(client) == attempts_.end()) {
        std::erase_if(attempts_, [now](const auto& entry) {
            return entry.second.empty() || now - entry.second.back() >= kWindowMs;
        });
    }
    auto& times = attempts_[client];
    while (!times.empty() && now - times.front() >= kWindowMs) {
        times.pop_front();
    }
    if (static_cast<int>(times.size()) >= perMinute_) {
        return false;
    }
    times.push_back(now);
    return true;
}

}  // namespace tesselux
