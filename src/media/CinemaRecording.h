#pragma once

namespace tesselux {

class CinemaShow;
class RecordingControl;

// While the cinema runs it draws its own frames: the recording's ticker
// pauses, each frame the cinema shows is recorded as it is shown, and a
// recording's frame rate sets the cinema's tick.
void ConnectCinemaToRecording(CinemaShow& cinema, RecordingControl& recording);

}  // namespace tesselux
