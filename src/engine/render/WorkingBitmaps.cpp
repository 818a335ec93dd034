/*
 * Create gives each working bitmap its pixel format at 0 x 0 size and leaves SourceBitmap empty,
 * with no format set.
 */
#include "engine/render/WorkingBitmaps.h"

namespace tesselux {

void WorkingBitmaps::Create() {
    for (cv::Mat* bitmap : {&FramedPhoto, &CellPhoto, &StartPhoto, &FilterSample, &InitialMosaic}) {
        bitmap->create(0, 0, CV_8UC3);
    }
    for (cv::Mat* bitmap :
         {&BlurredSource, &SourceMask, &GrayMap, &CinemaFrame, &CinemaBackground}) {
        bitmap->create(0, 0, CV_8UC4);
    }
    SourceBitmap.release();
}

}  // namespace tesselux
