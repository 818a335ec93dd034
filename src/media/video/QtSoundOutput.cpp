// The sound device through Qt Multimedia, pulling from the decoder's buffer.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include "media/video/FfmpegVideoPlayer.h"

namespace tesselux {

namespace {

// What the sink reads: the buffered sound, or silence while the decoder
// catches up, so the device never stalls.
class BufferDevice final : public QIODevice {
public:
    explicit BufferDevice(std::shared_ptr<SoundBuffer> buffer) : buffer_(std::move(buffer)) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        // The count is whole queued frames times bytes per frame, plus whatever the base class
        // holds buffered.
        return static_cast<qint64>(buffer_->QueuedFrames()) * FrameBytes() +
               QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // maxSize is rounded down to whole frames, and that many bytes are always returned, with
        // Pull filling any gap with silence; for example, stereo has 4 bytes per frame, so maxSize
        // 4002 gives 1000 frames and 4000 bytes.
        const int frames = static_cast<int>(maxSize / FrameBytes());
        buffer_->Pull(reinterpret_cast<std::int16_t*>(data), frames);
        return static_cast<qint64>(frames) * FrameBytes();
    }
    // The device is only read from; writes fail.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Two bytes for each 16-bit sample.
    qint64 FrameBytes() const { return static_cast<qint64>(buffer_->Channels()) * 2; }

    std::shared_ptr<SoundBuffer> buffer_;
};

class QtSoundOutput final : public SoundOutput {
public:
    bool Prepare(Format& format, std::string& error) override {
        device_ = QMediaDevices::defaultAudioOutput();
        if (device_.isNull()) {
            error = "no sound device";
            return false;
        }
        // The device's preferred format is forced to 16-bit samples and one or two channels, so a
        // six-channel preference becomes stereo; 48000 Hz is used when the device reports no rate.
        format_ = device_.preferredFormat();
        format_.setSampleFormat(QAudioFormat::Int16);
        format_.setChannelCount(std::clamp(format_.channelCount(), 1, 2));
        if (format_.sampleRate() <= 0) {
            format_.setSampleRate(48000);
        }
        // The adjusted format may be one the device refuses.
        if (!device_.isFormatSupported(format_)) {
            error = "the sound device takes no 16-bit sound";
            return false;
        }
        format.rate = format_.sampleRate();
        format.channels = format_.channelCount();
        return true;
    }

    void Start(std::shared_ptr<SoundBuffer> buffer) override {
        source_ = std::make_unique<BufferDevice>(std::move(buffer));
        // The source is opened before the sink starts reading from it.
        source_->open(QIODevice::ReadOnly);
        sink_ = std::make_unique<QAudioSink>(device_, format_);
        // A short device buffer keeps the sound close to the picture.
        sink_->setBufferSize(format_.bytesForDuration(100000));
        sink_->start(source_.get());
    }
    void Suspend() override {
        if (sink_) {
            sink_->suspend();
        }
    }
    void Resume() override {
        if (sink_) {
            sink_->resume();
        }
    }
    void Stop() override {
        if (sink_) {
            sink_->stop();
        }
        // The sink goes before the source it reads from.
        sink_.reset();
        source_.reset();
    }
    ~QtSoundOutput() override { Stop(); }

private:
    QAudioDevice device_;
    QAudioFormat format_;
    std::unique_ptr<BufferDevice> source_;
    std::unique_ptr<QAudioSink> sink_;
};

}  // namespace

std::unique_ptr<SoundOutput> MakeQtSoundOutput() { return std::make_unique<QtSoundOutput>(); }

}  // namespace tesselux
