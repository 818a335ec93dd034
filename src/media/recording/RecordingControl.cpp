/*
 * Runs the console's recording tab. StartRecording checks the codec position, the folder and the
 * shown mosaic before it opens the recorder, then starts the kTicker timer, whose ticks call
 * RecordFrame. RecordFrame pulls the current view from the picture source and submits it until the
 * recorder reports a problem or the duration limit passes. StopRecording closes the recorder, logs
 * the counts and may hand the file to ManualConvert, whose result reaches ConversionFinished
 * either at once or through a callback. An outside drawer can take over frame timing with
 * PauseTicker and ResumeTicker while active_ stays set.
 */
#include "media/recording/RecordingControl.h"

#include <cstdio>
#include <filesystem>

#include "dynamics/console/Console.h"
#include "dynamics/console/ViewFit.h"
#include "media/recording/RecordingNames.h"

namespace tesselux {

namespace fs = std::filesystem;

namespace {

constexpr int kStartRecordingKey = 320;
constexpr int kStopRecordingKey = 321;
constexpr int kAskStartKey = 326;
constexpr int kConversionSuccessfulKey = 333;
// This program's own texts of the recording tab.
constexpr int kCannotStartKey = 431;
constexpr int kNoCodecKey = 432;
constexpr int kFolderNotWritableKey = 433;
constexpr int kWritingStoppedKey = 434;
constexpr int kFramesWrittenKey = 435;
constexpr int kFramesDroppedKey = 436;
constexpr int kConversionFailedKey = 437;
constexpr int kNothingToConvertKey = 438;
constexpr int kConvertingKey = 439;
constexpr int kConversionRunningKey = 440;
constexpr int kNoMosaicKey = 441;

constexpr char kButton[] = "RecordBtn";

// Creation errors are ignored here and surface through is_directory. A folder can exist and still
// refuse writes, so a probe file is created and then removed. A failure to remove the probe does
// not change the answer.
bool FolderWritable(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) {
        return false;
    }
    const fs::path probe = folder / ".tesselux-write-test";
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    fs::remove(probe, error);
    return true;
}

}  // namespace

RecordingControl::RecordingControl(Console& console, PictureSource picture)
    : console_(console), picture_(std::move(picture)) {
    // The timer is defined once with the initial frameIntervalMs_, and StartRecording sets the
    // real interval before each start. The callback captures this, so it calls into this object on
    // every tick.
    console_.ports().timers.Define(kTicker, frameIntervalMs_, [this] { RecordFrame(); });
}

RecordingControl::~RecordingControl() {
    // The file is finished properly however the console ends.
    recorder_.Stop();
}

void RecordingControl::ListCodecs() {
    codecs_ = tesselux::ListCodecs();
    ShowCodecNames();
}

void RecordingControl::ShowCodecNames() {
    // "Uncompressed"
    constexpr int kUncompressedKey = 295;
    // The names line up index for index with codecs_, so the box position selects
    // codecs_[position]. The uncompressed entry keeps its own description when the translated text
    // is empty.
    std::vector<std::string> names;
    for (const CodecEntry& codec : codecs_) {
        const std::string& uncompressed = console_.texts().Text(kUncompressedKey);
        names.push_back(codec.description == kUncompressedName && !uncompressed.empty()
                            ? uncompressed
                            : codec.description);
    }
    console_.ports().view.SetItems("CodecBox", names, console_.values().Integer("CodecBox"));
}

void RecordingControl::SettingsRead() {
    const int position = console_.values().Integer("CodecBox");
    // A stored position outside the list is replaced, for example -1, or 5 when there are three
    // codecs.
    if (position < 0 || position >= static_cast<int>(codecs_.size())) {
        console_.values().SetNumber("CodecBox", DefaultCodecPosition(codecs_));
    }
}

void RecordingControl::RecordBtnClick() {
    if (active_) {
        StopRecording();
    } else {
        StartRecording();
    }
}

std::string RecordingControl::RecordingFolder() const {
    const std::string& chosen = console_.values().Text("RecordingFolder");
    // An empty setting falls back to the console's default recording folder.
    return chosen.empty() ? console_.folders().RecordingFolder : chosen;
}

// Prefixes the cannot-start text, logs the message and shows it as a warning. It always returns
// false.
bool RecordingControl::Refuse(const std::string& reason) {
    const std::string text = console_.texts().Text(kCannotStartKey) + ": " + reason;
    console_.log().LogEvent(text);
    console_.ports().dialogs.Warning(text);
    return false;
}

void RecordingControl::StartRecording() {
    Console& c = console_;
    // When a recording is already running, or the operator declines, nothing changes.
    if (active_ || !c.ports().dialogs.Confirm(c.texts().Text(kAskStartKey))) {
        return;
    }
    const int position = c.values().Integer("CodecBox");
    // This check also refuses when the codec list is empty.
    if (position < 0 || position >= static_cast<int>(codecs_.size())) {
        Refuse(c.texts().Text(kNoCodecKey));
        return;
    }
    const CodecEntry& codec = codecs_[static_cast<std::size_t>(position)];
    const fs::path folder = RecordingFolder();
    if (!FolderWritable(folder)) {
        Refuse(c.texts().Text(kFolderNotWritableKey) + " (" + folder.string() + ")");
        return;
    }
    ShownView shown;
    if (picture_) {
        picture_(shown);
    }
    // A missing picture source leaves the mosaic empty, so the start is refused before any file
    // exists.
    if (shown.mosaic.empty()) {
        Refuse(c.texts().Text(kNoMosaicKey));
        return;
    }
    // If show.avi already exists in the folder, the name "show" becomes show_1.avi, so an earlier
    // recording is never overwritten.
    const std::string name = FreeRecordingName(folder, c.values().Text("RecordName"));
    const std::string path = (folder / name).string();
    const double rate = c.values().Number("RateBox");
    // The frames have the view's size and show the mosaic as the view does;
    // without a view the mosaic fills them.
    const cv::Size size = RecordingFrameSize(shown.mosaic.size(), shown.viewSize);
    const double fill = shown.viewSize.empty() ? 1.0 : kViewFill;
    const std::string problem = recorder_.Start(path, codec, size, fill, rate);
    if (!problem.empty()) {
        std::error_code error;
        fs::remove(path, error);  // an empty beginning of a file helps nobody
        Refuse(problem);
        return;
    }
    // State changes only after the recorder has started, so a refused start keeps the previous
    // path_ and frame size.
    active_ = true;
    recordedFrames_ = 0;
    path_ = path;
    frameSize_ = size;
    c.ports().view.SetText(kButton, c.texts().Text(kStopRecordingKey));
    c.ports().view.SetEnabled(kButton, true);
    // A rate of 25 gives 40 ms. The cinema is told about the new interval before the timer
    // restarts.
    frameIntervalMs_ = tesselux::FrameIntervalMs(rate);
    if (frameIntervalChanged) {
        frameIntervalChanged(frameIntervalMs_);
    }
    Timers& timers = c.ports().timers;
    timers.SetInterval(kTicker, frameIntervalMs_);
    // start_ is taken just before the timer starts, and the duration limit is measured from it.
    start_ = c.ports().clock.NowMs();
    timers.Start(kTicker);
    c.log().LogEvent("Recording started at " + RecordingTimeText(start_));
    // snprintf cuts a very long codec description at the buffer end instead of overrunning it.
    char line[512];
    std::snprintf(line, sizeof line, "Frame size: %d x %d @%.2f FPS (codec: %s)", size.width,
                  size.height, rate, codec.description.c_str());
    c.log().LogEvent(line);
}

void RecordingControl::RecordFrame() {
    if (!active_) {
        return;
    }
    // A problem reported by the recorder's writer ends the recording on the next tick, and
    // StopRecording reports the problem.
    if (!recorder_.Problem().empty()) {
        StopRecording();
        return;
    }
    // The counter counts submissions. The written and dropped counts come from the recorder's
    // result.
    ++recordedFrames_;
    ShownView shown;
    if (picture_) {
        picture_(shown);
    }
    // Every tick is a frame written or a frame dropped, never lost between.
    recorder_.Submit(
        {shown.mosaic, shown.mosaicRevision, shown.layer, console_.values().Colour("BackCol")});
    const int duration = console_.values().Integer("Duration");
    // The check runs after the submit, so the frame that crosses the limit is still recorded. With
    // 10 s, ticks continue at 10999 ms and stop at 11000 ms.
    if (DurationReached(duration, ElapsedMs(start_, console_.ports().clock.NowMs()))) {
        StopRecording();
    }
}

void RecordingControl::StopRecording(bool convert) {
    if (!active_) {
        return;
    }
    Console& c = console_;
    // active_ is cleared first, so any later tick or nested call returns at the guards.
    active_ = false;
    c.ports().timers.Stop(kTicker);
    lastResult_ = recorder_.Stop();
    c.ports().view.SetText(kButton, c.texts().Text(kStartRecordingKey));
    // With the recording off, the button stays usable only while the dynamics run.
    DynamicsChanged();
    EventLog& log = c.log();
    if (!lastResult_.problem.empty()) {
        const std::string text = c.texts().Text(kWritingStoppedKey) + ": " + lastResult_.problem;
        log.LogEvent(text);
        c.ports().dialogs.Warning(text);
    }
    log.LogEvent("Recording finished at " + RecordingTimeText(c.ports().clock.NowMs()));
    log.LogEvent("Dynamics animation saved as " + path_);
    const double rate = c.values().Number("RateBox");
    char line[256];
    // Uses the current RateBox value, for example 250 frames at 25 give 10.0 sec. A rate of zero
    // prints 0.
    std::snprintf(line, sizeof line, "Animation duration: %2.1f sec (%lld frames)",
                  rate > 0 ? static_cast<double>(lastResult_.written) / rate : 0.0,
                  static_cast<long long>(lastResult_.written));
    log.LogEvent(line);
    log.LogEvent(c.texts().Text(kFramesWrittenKey) + ": " + std::to_string(lastResult_.written) +
                 ", " + c.texts().Text(kFramesDroppedKey) + ": " +
                 std::to_string(lastResult_.dropped));
    // Conversion needs the caller's permission, at least one written frame and the auto-convert
    // flag.
    if (convert && lastResult_.written > 0 && c.values().Flag("CBAutoConv")) {
        ManualConvert();
    }
}

void RecordingControl::DynamicsChanged() {
    // The button stays enabled during a recording so that it can always stop it.
    console_.ports().view.SetEnabled(kButton, active_ || console_.dynamics().DynamicsRunning);
}

// Stops the timer unconditionally. ResumeTicker restarts it only during a recording.
void RecordingControl::PauseTicker() { console_.ports().timers.Stop(kTicker); }

void RecordingControl::ResumeTicker() {
    if (active_) {
        console_.ports().timers.Start(kTicker);
    }
}

void RecordingControl::ManualConvert() {
    Console& c = console_;
    // Only one conversion runs at a time, and a second request only informs the operator.
    if (conversion_.Running()) {
        c.ports().dialogs.Information(c.texts().Text(kConversionRunningKey));
        return;
    }
    // The file last recorded, under the numbered name it really got; before
    // any recording, the file the name field names.
    const std::string input =
        !path_.empty()
            ? path_
            : (fs::path(RecordingFolder()) / AviName(c.values().Text("RecordName"))).string();
    std::error_code error;
    // A missing or non-regular input file is logged and warned about, and nothing is started.
    if (!fs::is_regular_file(input, error)) {
        const std::string text = c.texts().Text(kNothingToConvertKey) + ": " + input;
        c.log().LogEvent(text);
        c.ports().dialogs.Warning(text);
        return;
    }
    const std::string output = Mp4Name(input);
    // The operator's script goes beside the program, or into the workspace
    // when the program's folder is read-only (an installed program).
    if (!WriteConversionScript(c.folders().ProgramFolder, input, output)) {
        WriteConversionScript(c.folders().WorkspaceFolder, input, output);
    }
    c.log().LogEvent(c.texts().Text(kConvertingKey) + ": " + input);
    // In to-end mode the call blocks and reports at once. Otherwise the callback reports later,
    // holding output by value and this by pointer.
    if (convertToEnd_) {
        ConversionFinished(output, conversion_.RunToEnd(input, output));
        return;
    }
    conversion_.Start(input, output, [this, output](const ConversionResult& result) {
        ConversionFinished(output, result);
    });
}

void RecordingControl::ConversionFinished(const std::string& output,
                                          const ConversionResult& result) {
    Console& c = console_;
    // The success dialog appears only with CBMessage set, while failures are always shown.
    // conversionEnded is told in both cases.
    if (result.succeeded) {
        c.log().LogEvent(c.texts().Text(kConversionSuccessfulKey) + ": " + output);
        if (c.values().Flag("CBMessage")) {
            c.ports().dialogs.Information(c.texts().Text(kConversionSuccessfulKey));
        }
    } else {
        const std::string text = c.texts().Text(kConversionFailedKey) + ": " + result.problem;
        c.log().LogEvent(text);
        c.ports().dialogs.Warning(text);
    }
    if (conversionEnded) {
        conversionEnded(result);
    }
}

}  // namespace tesselux
