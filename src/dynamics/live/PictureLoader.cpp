/*
 * Loads the current source picture in two halves, so that decoding can sit between them. BeginLoad
 * logs the path, keeps it and shows the preview. FinishLoad installs the bitmap and mask, sets the
 * transparency choices, stops both fly timers and then tells flightsStopped. LoadPicture runs the
 * two halves with the decoding in between, all on the calling thread.
 */
#include "dynamics/live/PictureLoader.h"

#include "dynamics/console/Console.h"
#include "engine/render/SourcePicture.h"

namespace tesselux {

void PictureLoader::LoadPicture() {
    const std::string path = BeginLoad();
    cv::Mat bitmap;
    cv::Mat mask;
    bool hasAlpha = false;
    // The && skips decoding for an empty path, yet FinishLoad still runs with loaded false, so the
    // timers stop even when there is no source.
    const bool loaded = !path.empty() && LoadSourcePicture(path, console_.values().Flag("CBForceGray"),
                                                           bitmap, mask, hasAlpha);
    FinishLoad(loaded, hasAlpha, bitmap, mask);
}

std::string PictureLoader::BeginLoad() {
    Console& c = console_;
    const std::string path = c.sourceLists().CurrentSourcePath();
    if (!path.empty()) {
        c.log().LogEvent(c.texts().Text(104) + " " + path);
        // The path is kept before decoding, so a picture that fails to decode leaves the old
        // bitmaps in place under the new path.
        c.sourcePicturePath() = path;
        const bool gray = c.values().Flag("CBForceGray");
        c.ports().view.SetPicture("SourceImg", path,
                                  gray ? PictureTone::Gray : PictureTone::Colour);
    }
    return path;
}

void PictureLoader::FinishLoad(bool loaded, bool hasAlpha, const cv::Mat& bitmap,
                               const cv::Mat& mask) {
    Console& c = console_;
    if (loaded) {
        c.bitmaps().SourceBitmap = bitmap;
        c.bitmaps().SourceMask = mask;
        // The transparency choices mean nothing for a picture without it.
        for (const char* choice : {"TransparentBox", "SceneBox6"}) {
            // Without alpha, each choice is reset to 0 and disabled. With alpha, it is enabled and
            // keeps its value.
            if (!hasAlpha) {
                c.values().SetNumber(choice, 0);
            }
            c.ports().view.SetEnabled(choice, hasAlpha);
        }
    }
    // Both timers stop whether or not the picture loaded. flightsStopped runs afterwards, and only
    // when it is set.
    c.ports().timers.Stop("FlyTimer");
    c.ports().timers.Stop("FlyTimerOut");
    if (flightsStopped) {
        flightsStopped();
    }
}

}  // namespace tesselux
