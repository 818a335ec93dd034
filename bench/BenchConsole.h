#pragma once

#include <filesystem>
#include <string>

#include "common/fakes/RecordingConsoleView.h"
#include "common/fakes/ScriptedDialogs.h"
#include "common/fakes/VirtualTimers.h"
#include "config/texts/ApplyInterfaceTexts.h"
#include "dynamics/console/Console.h"

namespace tesselux::bench {

// The headless console a show benchmark drives: the fake ports on a virtual
// clock, the built-in English texts, the library cache in the scratch
// folder, and square cells of 48 pixels at 50 fps (over a 1600 x 1300
// source, 96 columns give 96 x 78 = 7488 cells, a 4608 x 3744 mosaic).
// Each benchmark sets its own show timings.
struct BenchConsole {
    VirtualClock clock{1'797'000'000'000};
    VirtualTimers timers{clock};
    ScriptedDialogs dialogs;
    RecordingConsoleView view;
    RecordingAppControl app;
    Console console{Ports{clock, timers, dialogs, view, app}, KnownFolders{}};

    BenchConsole(const std::filesystem::path& scratch, const std::string& library, int columns) {
        console.texts() = InterfaceTexts::BuiltInEnglish();
        ApplyInterfaceTexts(console.texts(), view, console.values());
        console.folders().LibraryCacheFile = (scratch / "library.dat").string();
        ControlValues& values = console.values();
        values.SetText("LibraryFolder", library);
        values.SetNumber("AmountSpin", columns);
        values.SetNumber("CellSpin", 48);
        values.SetNumber("ShapeBar", 100);
        values.SetNumber("FrameBox", 50);
        values.SetNumber("ComBar", 14410);  // no interlude of its own
    }
};

}  // namespace tesselux::bench
