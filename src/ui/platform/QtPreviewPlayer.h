#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QPointer>
#include <QTimer>

#include "common/Clock.h"
#include "config/folders/SourceLists.h"
#include "media/video/VideoPlayer.h"

class QLabel;

namespace tesselux {

// The small player of the sources tab: a clip decoded on the video
// player's worker, its due frame taken by a timer and shown in the
// previewer at the previewer's size. At the end of the clip it pauses and
// the button shows stopped.
class QtPreviewPlayer final : public PreviewPlayer {
public:
    struct Log {
        std::function<void(const std::string&)> warning;  // a clip that cannot be played
        std::function<void()> noSound;                    // no sound device, told once
    };

    QtPreviewPlayer(const Clock& clock, QLabel& previewer, QLabel& button, Log log);
    // With a player of the caller's choice (tests).
    QtPreviewPlayer(std::unique_ptr<VideoPlayer> player, QLabel& previewer, QLabel& button,
                    Log log);
    ~QtPreviewPlayer() override;

    void Open(const std::string& path, bool muted) override;
    bool IsOpen() const override { return player_->IsOpen(); }
    bool CanPlay(const std::string& path) override;
    void Close() override;
    void Stop() override;
    void Play() override;
    void Pause() override;

    VideoPlayer& player() { return *player_; }

    // How often the due frame is fetched: the show's frame time.
    static constexpr int kFrameIntervalMs = 20;

private:
    void ShowDueFrame();
    void Ended();
    void ShowState(PlayerPart part);

    std::unique_ptr<VideoPlayer> player_;
    QPointer<QLabel> previewer_;
    QPointer<QLabel> button_;
    Log log_;
    QTimer timer_;
    std::unique_ptr<VideoPlayer> probe_;
    std::map<std::string, bool> playable_;
};

}  // namespace tesselux
