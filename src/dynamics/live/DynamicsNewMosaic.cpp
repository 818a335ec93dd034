// The new-mosaic side of the presentation cycle: the next source built
// while the show waits, the cycle restarting with it, and the description
// of each new mosaic kept in the workspace.
#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "config/folders/SourceSelection.h"
#include "dynamics/animation/FlyAnimation.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/MosaicInitiator.h"
#include "dynamics/kept/MosaicKeeper.h"
#include "dynamics/live/DynamicsController.h"

namespace tesselux {

void DynamicsController::KeepNewMosaic() {
    Console& c = console_;
    const ControlValues& values = c.values();
    KeptSettings settings;
    settings.BackColour = values.Colour("BackCol") & 0xFFFFFF;
    settings.AutoCorrect = values.Flag("CorrectBox2");
    settings.ForceGray = values.Flag("CBForceGray");
    settings.FrameIndex = std::max(0, values.Integer("MaskBox"));
    settings.Corrections = BoothCorrections{
        values.Integer("BrightBar"), values.Integer("ContrastBar"), values.Integer("SaturationBar"),
        values.Integer("RedBar"),    values.Integer("GreenBar"),    values.Integer("BlueBar")};
    settings.Tint.Colorize = values.Integer("ColBar2");
    settings.Tint.Original = values.Integer("BlendBar2");
    settings.Tint.Transparency = std::max(0, values.Integer("TransparentBox"));
    settings.Tint.BackColour = settings.BackColour;
    settings.SourcePicture = c.sourcePicturePath();
    keeper_->MosaicBuilt(initiator_.mosaic(), c.bitmaps().SourceMask, c.bitmaps().BlurredSource,
                         settings, animation_->ShowsCanvas());
}

bool DynamicsController::BuildNextSource(std::function<void(bool built)> done) {
    Console& c = console_;
    SourceSelection& selection = c.selection();
    selection.currentSource =
        NextInBox(selection.currentSource, c.sourceLists().SourceCount(), selection.sourceTicks);
    // The source is loaded and built on the build worker; the view keeps
    // the old mosaic until the new one is swapped in.
    return initiator_.BuildInBackground([this, done = std::move(done)](bool built) {
        if (!built) {
            done(false);
            return;
        }
        // In clear mode the new mosaic starts empty at once (in the same
        // turn as the swap, so its finished picture never shows) and its
        // first block is drawn ahead on a worker.
        animation_->EnsureCanvas();
        animation_->PrepareNextRebuild();
        // The first photo is prepared at the new mosaic's sizes on a
        // worker too, so its fade-in starts without a pause.
        animation_->PrepareNextPhoto([done] { done(true); });
    });
}

void DynamicsController::MakeNewMosaic() {
    Console& c = console_;
    bool started = false;
    try {
        c.dynamics().AutoRestart = true;
        c.ports().timers.Stop("ShowTimer");
        c.ports().timers.Stop("ComTimer");
        // The show stays quiet until the new mosaic is in place.
        started = BuildNextSource([this](bool built) { NewMosaicEnded(built); });
    } catch (const std::exception& error) {
        c.log().LogEvent(std::string("Warning: no new mosaic: ") + error.what());
    }
    if (!started) {
        NewMosaicEnded(false);
    }
}

void DynamicsController::NewMosaicEnded(bool built) {
    DynamicsState& state = console_.dynamics();
    if (!state.AutoRestart) {
        return;  // a reset meanwhile: the dynamics stay stopped
    }
    state.AutoRestart = false;
    if (!built) {
        // An unattended show must not freeze on a source that gives no
        // mosaic: the old one stays, and the cycle goes on with it.
        console_.log().LogEvent("Warning: the show goes on with the old mosaic");
    }
    if (state.DynamicsRunning && phase_ == Phase::Idle) {
        AutoStartNewMosaic();
    } else {
        // Stopped (or started again) meanwhile: the interlude has had its
        // turn, so the next rest does not make another new mosaic.
        state.InterludeDue = false;
    }
}

void DynamicsController::AutoStartNewMosaic() {
    ResumeCycle();
    console_.ports().view.SetGaugePosition("ScreenProg", 0);
}

}  // namespace tesselux
