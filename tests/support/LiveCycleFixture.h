#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "common/BackgroundWork.h"
#include "config/texts/ApplyInterfaceTexts.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/MosaicInitiator.h"
#include "dynamics/live/DynamicsController.h"
#include "support/FakePorts.h"
#include "support/RecordingDisplay.h"
#include "support/TempFolder.h"

namespace tesselux::testing {

// The live cycle on the virtual clock: the console with the built-in English
// texts, a display that records what it is shown, the initiator and the
// controller, with their work done at once, and an empty library folder in a
// scratch folder. Each test class sets the mosaic and the timings it needs.
class LiveCycleFixture : public ::testing::Test, protected FakePorts {
protected:
    TempFolder root;
    Console console{ports(), KnownFolders{}};
    RecordingDisplay display;
    MosaicInitiator initiator{console, display};
    ImmediateWork work;
    DynamicsController controller{console, initiator, display, work};

    LiveCycleFixture() {
        console.texts() = InterfaceTexts::BuiltInEnglish();
        ApplyInterfaceTexts(console.texts(), view, console.values());
        console.folders().LibraryCacheFile = root / "library.dat";
        console.values().SetText("LibraryFolder", root / "library");
        std::filesystem::create_directories(root / "library");
    }
};

}  // namespace tesselux::testing
