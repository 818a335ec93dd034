#include "media/CinemaRecording.h"

#include "media/cinema/CinemaShow.h"
#include "media/recording/RecordingControl.h"

namespace tesselux {

void ConnectCinemaToRecording(CinemaShow& cinema, RecordingControl& recording) {
    // The recording composes what the view shows, the cinema's frame included,
    // so the frame itself need not be handed over; the sink only times it.
    cinema.RecordingActive = true;
    cinema.frameSink = [&recording](const cv::Mat& /*frame*/) {
        if (recording.RecordingActive()) {
            recording.RecordFrame();
        }
    };
    cinema.runChanged = [&recording](bool running) {
        if (running) {
            recording.PauseTicker();
        } else {
            recording.ResumeTicker();
        }
    };
    recording.frameIntervalChanged = [&cinema](int intervalMs) { cinema.SetTickInterval(intervalMs); };
}

}  // namespace tesselux
