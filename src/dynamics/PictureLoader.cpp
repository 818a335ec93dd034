/*
 * Loads the source list's current picture into the preview and into the source bitmap and mask. It
 * sets the transparency choices to match the picture and stops both fly timers.
 */
#include "dynamics/PictureLoader.h"

#include "dynamics/Console.h"
#include "engine/SourcePicture.h"

namespace tesselux {

void PictureLoader::LoadPicture() {
    Console& c = console_;
    const std::string path = c.sourceLists().CurrentSourcePath();
    // An empty path loads nothing, but the fly timers are still stopped.
    if (!path.empty()) {
        c.log().LogEvent(c.texts().Text(104) + " " + path);
        c.sourcePicturePath() = path;
        const bool gray = c.values().Flag("CBForceGray");
        c.ports().view.SetPicture("SourceImg", path,
                                  gray ? PictureTone::Gray : PictureTone::Colour);
        bool hasAlpha = false;
        if (LoadSourcePicture(path, gray, c.bitmaps().SourceBitmap, c.bitmaps().SourceMask,
                              hasAlpha)) {
            // The transparency choices mean nothing for a picture without it.
            for (const char* choice : {"TransparentBox", "SceneBox6"}) {
                // Without alpha, each choice is set to 0 and disabled; with alpha, it is enabled
                // and keeps its value.
                if (!hasAlpha) {
                    c.values().SetNumber(choice, 0);
                }
                c.ports().view.SetEnabled(choice, hasAlpha);
            }
        }
    }
    c.ports().timers.Stop("FlyTimer");
    c.ports().timers.Stop("FlyTimerOut");
}

}  // namespace tesselux
