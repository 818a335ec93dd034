#include "dynamics/Console.h"

namespace tesselux {

Console::Console(Ports ports, KnownFolders known)
    : ports_(ports),
      known_(std::move(known)),
      log_(ports.clock),
      records_(log_, photoGrid_, texts_, ports.dialogs, ports.clock) {
    DefineCycleTimers();
}

void Console::DefineCycleTimers() {
    // Every timer of the cycle exists from the start, stopped, with the
    // interval it has before the frame rate is applied.
    struct TimerDefault {
        const char* name;
        int intervalMs;
    };
    constexpr TimerDefault kTimers[] = {
        {"BlendTimer", 30},   {"ShowTimer", 200},     {"FlyTimer", 30},
        {"SleepTimer", 200},  {"FlyTimerOut", 30},    {"ShowTimerOut", 200},
        {"BlendTimerOut", 30}, {"fpsTimer", 1000},    {"NewTimer", 2000},
        {"WaitTimer", 200},   {"ComTimer", 1000},     {"PictTimer", 200},
        {"PosTimer", 250},
    };
    for (const auto& timer : kTimers) {
        ports_.timers.Define(timer.name, timer.intervalMs, {});
    }
}

}  // namespace tesselux
