/*
 * Plays a clip in the sources tab's preview label: the video player decodes it, a timer fetches
 * the due frame every kFrameIntervalMs and draws it at the label's pixel size, and the button
 * label's picture shows play, pause or stop. The main constructor builds a player with sound and a
 * separate probe, which CanPlay uses to read file heads without closing what plays; each answer is
 * cached per path. Open closes any previous clip first, and the player's finished callback, raised
 * inside the timer's frame fetch, pauses on the last frame.
 */
#include "ui/platform/QtPreviewPlayer.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "media/video/FfmpegVideoPlayer.h"
#include "ui/style/Icons.h"

namespace tesselux {

namespace {

// noSound is copied into the callback so it does not refer to the log passed in; the player's
// message is dropped.
std::unique_ptr<VideoPlayer> MakePlayer(const Clock& clock, const QtPreviewPlayer::Log& log) {
    VideoPlayerOptions options;
    options.makeSoundOutput = MakeQtSoundOutput;
    options.soundUnavailable = [noSound = log.noSound](const std::string&) {
        if (noSound) {
            noSound();
        }
    };
    return MakeFfmpegVideoPlayer(clock, std::move(options));
}

}  // namespace

QtPreviewPlayer::QtPreviewPlayer(const Clock& clock, QLabel& previewer, QLabel& button, Log log)
    : QtPreviewPlayer(MakePlayer(clock, log), previewer, button, log) {
    // Built without the sound settings given to the main player.
    probe_ = MakeFfmpegVideoPlayer(clock, {});
}

QtPreviewPlayer::QtPreviewPlayer(std::unique_ptr<VideoPlayer> player, QLabel& previewer,
                                 QLabel& button, Log log)
    : player_(std::move(player)), previewer_(&previewer), button_(&button), log_(std::move(log)) {
    timer_.setInterval(kFrameIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { ShowDueFrame(); });
    // Told from TakeFrame, inside ShowDueFrame.
    player_->finished = [this] { Ended(); };
}

QtPreviewPlayer::~QtPreviewPlayer() {
    // The timer is stopped and finished cleared before Close, so neither can call back into this
    // object while it is destroyed.
    timer_.stop();
    player_->finished = nullptr;
    player_->Close();
}

bool QtPreviewPlayer::CanPlay(const std::string& path) {
    const auto known = playable_.find(path);
    if (known != playable_.end()) {
        return known->second;
    }
    // Reading the head of the file tells a clip from a still or from what
    // is no media at all; the answer is kept for the next click.
    VideoPlayer& probe = probe_ ? *probe_ : *player_;
    if (&probe == player_.get() && player_->IsOpen()) {
        return false;  // a test's single player: do not disturb what plays
    }
    VideoPlayer::ClipInfo info;
    std::string error;
    // A file that fails to open, or opens as a still, counts as not playable.
    const bool playable = probe.Open(path, info, error) && !info.isStill;
    probe.Close();
    playable_[path] = playable;
    return playable;
}

void QtPreviewPlayer::Open(const std::string& path, bool muted) {
    Close();
    VideoPlayer::ClipInfo info;
    std::string error;
    if (!player_->Open(path, info, error)) {
        // A failed open is remembered, so later CanPlay calls answer false without probing.
        playable_[path] = false;
        if (log_.warning) {
            log_.warning(error);
        }
        return;
    }
    if (previewer_) {
        // The output size is in device pixels: a 320 x 180 label at ratio 2 asks for 640 x 360.
        const qreal ratio = previewer_->devicePixelRatioF();
        player_->SetOutputSize(cv::Size(static_cast<int>(previewer_->width() * ratio),
                                        static_cast<int>(previewer_->height() * ratio)));
    }
    player_->Play(!muted);
    timer_.start();
    ShowState(PlayerPart::Play);
}

void QtPreviewPlayer::Close() {
    timer_.stop();
    player_->Close();
    ShowState(PlayerPart::Stop);
}

void QtPreviewPlayer::Stop() {
    timer_.stop();
    player_->Stop();
    ShowState(PlayerPart::Stop);
}

void QtPreviewPlayer::Play() {
    if (!player_->IsOpen()) {
        return;
    }
    player_->Resume();
    timer_.start();
    ShowState(PlayerPart::Play);
}

void QtPreviewPlayer::Pause() {
    if (!player_->IsOpen()) {
        return;
    }
    player_->Pause();
    ShowState(PlayerPart::Pause);
}

void QtPreviewPlayer::ShowDueFrame() {
    cv::Mat frame;
    if (!player_->TakeFrame(frame) || frame.empty() || !previewer_) {
        return;
    }
    // The QImage only wraps the matrix's memory; copy() gives the pixmap its own pixels before
    // frame is released at the end of this call.
    QImage image(frame.data, frame.cols, frame.rows, static_cast<qsizetype>(frame.step),
                 QImage::Format_BGR888);
    QPixmap pixmap = QPixmap::fromImage(image.copy());
    // With the ratio set, a 640 x 360 frame fills the 320 x 180 label at ratio 2 instead of
    // showing twice as large.
    pixmap.setDevicePixelRatio(previewer_->devicePixelRatioF());
    previewer_->setPixmap(pixmap);
}

void QtPreviewPlayer::Ended() {
    // The last frame stays; Play starts the clip again.
    timer_.stop();
    player_->Pause();
    ShowState(PlayerPart::Stop);
}

void QtPreviewPlayer::ShowState(PlayerPart part) {
    if (!button_) {
        return;
    }
    const int lit = static_cast<int>(part);
    // An unset property reads as 0, so isValid keeps the first call from being skipped when the
    // part's value is 0.
    if (button_->property("litPart").toInt() == lit && button_->property("litPart").isValid()) {
        return;
    }
    button_->setProperty("litPart", lit);
    const QPixmap current = button_->pixmap();
    const QSize size = current.isNull() ? QSize(111, 32) : current.size();
    const qreal ratio = current.isNull() ? 1.0 : current.devicePixelRatio();
    button_->setPixmap(icons::PlayerButton(size, ratio, lit));
}

}  // namespace tesselux
