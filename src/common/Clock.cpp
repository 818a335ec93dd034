/*
 * Reads the system clock and truncates it to whole milliseconds since the epoch.
 */
#include "common/Clock.h"

#include <chrono>

namespace tesselux {

TimeStampMs SystemClock::NowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace tesselux
