#pragma once

#include "common/fakes/RecordingConsoleView.h"
#include "common/fakes/ScriptedDialogs.h"
#include "common/fakes/VirtualTimers.h"
#include "dynamics/console/Console.h"

namespace tesselux::testing {

// Every device of the console as a fake, on a virtual clock. Fixtures
// derive from it so the fakes exist before the console they are given to.
struct FakePorts {
    VirtualClock clock{1'797'000'000'000};
    VirtualTimers timers{clock};
    ScriptedDialogs dialogs;
    RecordingConsoleView view;
    RecordingAppControl app;

    Ports ports() { return Ports{clock, timers, dialogs, view, app}; }
};

}  // namespace tesselux::testing
