#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "common/Clock.h"
#include "dynamics/console/MosaicDisplay.h"
#include "media/recording/Codecs.h"
#include "media/recording/Conversion.h"
#include "media/recording/FrameRecorder.h"

namespace tesselux {

class Console;

// The console's recording tab: the codec list, start and stop of a
// recording, the frame clock and the conversion to MP4.
//
// The cinema draws its own frames while it runs: it calls `PauseTicker`,
// hands each drawn frame over with `RecordFrame` while `RecordingActive()`,
// ticks at `FrameIntervalMs()` (`frameIntervalChanged` tells it when a
// recording sets a new rate) and calls `ResumeTicker` when it ends.
class RecordingControl {
public:
    static constexpr char kTicker[] = "RecTicker";

    // What the audience sees: the mosaic at its own size (the show's own
    // pixels, read on the interface thread only), the count of its changes,
    // the photo layer and the size of the view showing them.
    struct ShownView {
        cv::Mat mosaic;
        std::uint64_t mosaicRevision = 0;
        PhotoLayer layer;
        // Empty without a view (a headless run): the mosaic fitted into full
        // HD is recorded then.
        cv::Size viewSize;
    };
    using PictureSource = std::function<void(ShownView& shown)>;

    RecordingControl(Console& console, PictureSource picture);
    ~RecordingControl();
    RecordingControl(const RecordingControl&) = delete;
    RecordingControl& operator=(const RecordingControl&) = delete;

    // Fills the codec list at the position the values hold; the settings
    // reader selects the stored position afterwards, see `SettingsRead`.
    void ListCodecs();
    // Puts the codec names up again, the uncompressed entry in the
    // interface language.
    void ShowCodecNames();
    // Pre-selects Motion JPEG when the settings named no codec.
    void SettingsRead();
    const std::vector<CodecEntry>& Codecs() const { return codecs_; }

    // "Start Recording" / "Stop Recording".
    void RecordBtnClick();
    void StartRecording();
    // `convert`: false when the console closes, which would end the encoder.
    void StopRecording(bool convert = true);
    void RecordFrame();
    // The button is usable while the dynamics run, and always to stop.
    void DynamicsChanged();

    void ManualConvert();

    bool RecordingActive() const { return active_; }
    int FrameIntervalMs() const { return frameIntervalMs_; }
    void PauseTicker();
    void ResumeTicker();
    std::function<void(int intervalMs)> frameIntervalChanged;

    // The size of the frames being or last written.
    cv::Size FrameSize() const { return frameSize_; }
    // The file being or last written; empty before the first recording.
    const std::string& RecordingPath() const { return path_; }
    std::int64_t RecordedFrames() const { return recordedFrames_; }
    const FrameRecorder::Result& LastResult() const { return lastResult_; }

    // The simulated show runs faster than real time and waits for the
    // encoder instead of dropping frames.
    void SetWaitForEncoder(bool wait) { recorder_.SetWaitForRoom(wait); }
    // Command-line runs have no event loop: a conversion runs to its end.
    void SetConvertToEnd(bool toEnd) { convertToEnd_ = toEnd; }
    // Told when a conversion has ended.
    std::function<void(const ConversionResult&)> conversionEnded;

private:
    bool Refuse(const std::string& reason);
    std::string RecordingFolder() const;
    void ConversionFinished(const std::string& output, const ConversionResult& result);

    Console& console_;
    PictureSource picture_;
    std::vector<CodecEntry> codecs_;
    FrameRecorder recorder_;
    Conversion conversion_;
    bool active_ = false;
    bool convertToEnd_ = false;
    std::int64_t recordedFrames_ = 0;
    TimeStampMs start_ = 0;
    int frameIntervalMs_ = 42;
    std::string path_;
    cv::Size frameSize_;
    FrameRecorder::Result lastResult_;
};

}  // namespace tesselux
