/*
 * Runs a numbered batch of independent items on helper threads plus the caller. Every thread pulls
 * item numbers from one shared atomic counter until the counter passes the count or some item has
 * failed.
 */
#include "engine/render/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tesselux {

int ThreadCount(int requested) {
    if (requested > 0) {
        return requested;
    }
    // hardware_concurrency may answer 0 when the core count is unknown, hence the floor of 1.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void ParallelFor(int count, int threads, const std::function<void(int)>& work,
                 const std::function<void(int)>& callerTick) {
    std::atomic<int> next{0};
    std::atomic<int> finished{0};
    std::atomic<bool> failed{false};
    std::exception_ptr firstError;
    std::mutex errorMutex;

    auto runItems = [&](bool caller) {
        // After the first failure no new item is started; items already running on other threads
        // still finish.
        for (int item = next++; item < count && !failed; item = next++) {
            try {
                work(item);
            } catch (...) {
                const std::lock_guard lock(errorMutex);
                if (!firstError) {
                    firstError = std::current_exception();
                }
                failed = true;
            }
            const int done = ++finished;
            if (caller && callerTick) {
                callerTick(done);
            }
        }
    };

    // Never more threads than items; with a count of 0 this is -1, so no helper starts and the
    // caller's loop ends at once.
    const int helpers = std::min(ThreadCount(threads), count) - 1;
    std::vector<std::jthread> pool;
    pool.reserve(static_cast<size_t>(std::max(helpers, 0)));
    for (int i = 0; i < helpers; ++i) {
        pool.emplace_back([&] { runItems(false); });
    }
    runItems(true);
    // Clearing joins every helper before the locals they capture by reference go away, and before
    // any error is rethrown.
    pool.clear();  // joins
    if (firstError) {
        std::rethrow_exception(firstError);
    }
}

}  // namespace tesselux
