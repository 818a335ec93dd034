/*
 * Handles the booth intake's timer events; only RestEnded acts, and only in booth state 2, where
 * it returns the state to 0 and restarts the NewTimer poll.
 */
#include "dynamics/PhotoIntake.h"

#include "dynamics/Console.h"
#include "dynamics/PhotoList.h"

namespace tesselux {

// A placeholder until the booth intake lands.
PhotoIntake::PhotoIntake(Console& console, PhotoList& list, BackgroundWork& work)
    : console_(console), list_(list), work_(work) {}

void PhotoIntake::CheckForNewImage() {}

void PhotoIntake::WaitTimerTimer() {}

void PhotoIntake::RestEnded() {
    if (boothState_ == 2) {
        boothState_ = 0;
        console_.ports().timers.Start("NewTimer");
    }
}

}  // namespace tesselux
