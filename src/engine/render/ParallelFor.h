#pragma once

#include <functional>

namespace tesselux {

// Threads to use for `requested` (0 = one per core), at least 1.
int ThreadCount(int requested);

// Runs work(i) for every i in [0, count) on up to `threads` threads, the
// calling thread being one of them. Items are handed out one at a time, so
// the results written by `work` depend only on i, never on the schedule.
// `callerTick` runs on the calling thread after each item it finished itself,
// with the number of items finished by all threads so far; reporters and
// window message processing belong there. The first exception thrown by an
// item is rethrown on the calling thread after all threads have stopped.
void ParallelFor(int count, int threads, const std::function<void(int)>& work,
                 const std::function<void(int)>& callerTick = nullptr);

}  // namespace tesselux
