#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QLocale>

#include "common/Clock.h"

namespace tesselux {

class ConsoleView;
class InterfaceTexts;
class PhotoIntake;
class PhotoList;

// The booth photos not yet shown: those still in the booth folder and those
// taken into the photo list but not yet placed. When photos arrive faster
// than one per placement this is the backlog the operator must see.
struct PhotoQueue {
    int waiting = 0;
    // How long the longest-waiting photo has waited; none when none waits.
    std::optional<std::int64_t> oldestWaitMs;
};

PhotoQueue MeasurePhotoQueue(const PhotoIntake& intake, const PhotoList& list, TimeStampMs now);

// "3 waiting, oldest 2:15 min", or "0 waiting".
std::string PhotoQueueText(const PhotoQueue& queue, const InterfaceTexts& texts,
                           const QLocale& locale = QLocale());

// The text to the status bar (beside the progress bar, followed by `notice`
// when the intake has one) and to the "Images" tab.
void ShowPhotoQueue(const PhotoQueue& queue, const InterfaceTexts& texts, ConsoleView& view,
                    const std::string& notice = {});

// Keys of the queue's interface texts.
inline constexpr int kWaitingKey = 279;
inline constexpr int kOldestKey = 280;
inline constexpr int kSecondsUnitKey = 116;  // "sec"
// The status panel that carries the queue: the progress bar's room.
inline constexpr int kQueuePanel = 3;

}  // namespace tesselux
