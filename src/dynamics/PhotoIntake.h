#pragma once

#include <functional>
#include <string>

namespace tesselux {

class BackgroundWork;
class Console;
class PhotoList;

// New booth photos: the poll of the booth folder (NewTimer, every 2 s), the
// pause before the take-in (WaitTimer) and the move into the library folder
// and to the head of the photo list. A guest's photo is never lost: it
// leaves the booth folder only once a verified copy stands in the library.
class PhotoIntake {
public:
    PhotoIntake(Console& console, PhotoList& list, BackgroundWork& work);

    // Handler of NewTimer.
    void CheckForNewImage();
    // Handler of WaitTimer.
    void WaitTimerTimer();
    // The end of a rest: a photo taken in lets polling resume.
    void RestEnded();

    int BoothState() const { return boothState_; }
    int PhotosTakenIn() const { return photosTakenIn_; }

    // Told the library path of every photo that entered the photo list, so
    // its picture can be prepared ahead of its placement.
    std::function<void(const std::string& libraryPath)> photoTakenIn;

private:
    Console& console_;
    PhotoList& list_;
    BackgroundWork& work_;
    int boothState_ = 0;
    int photosTakenIn_ = 0;
};

}  // namespace tesselux
