#pragma once

#include "common/Clock.h"

namespace tesselux {

// State of the presentation cycle, with the values it has when the program
// starts.
struct DynamicsState {
    bool DynamicsRunning = false;
    bool PlacementBusy = false;
    bool InterludeDue = false;
    bool ReverseFlight = false;
    bool BoothPhotoShown = false;
    TimeStampMs PhaseStart = 0;
    TimeStampMs InterludeStart = 0;
    int FrameCount = 0;
    int PlacementCounter = 0;
    bool AutoRestart = false;
    int SavedPause = 0;
    // The entry of the random fill order used by the last cell fill.
    int RandomFillPosition = 0;
};

// Start-up progress of the console.
struct LifecycleState {
    bool FormReady = false;  // creation has finished
    bool SetupDone = false;  // the one-time set-up on first show has run
    bool FloatingPanelOpen = false;
};

// Grid and frame values that start before any mosaic exists.
struct GridDefaults {
    double ShapeRatio = 0.67;
    int FrameBorder = 0;
};

}  // namespace tesselux
