/*
 * Measures the booth backlog and turns it into status text. MeasurePhotoQueue adds the photos
 * waiting in the booth folder to those waiting in the photo list, and takes the earlier of the two
 * oldest times. PhotoQueueText renders that as a count and a whole-second wait, and ShowPhotoQueue
 * writes the text to the status panel and the "QueueLbl" label.
 */
#include "dynamics/live/PhotoQueue.h"

#include <algorithm>

#include "common/ConsoleView.h"
#include "config/texts/InterfaceTexts.h"
#include "dynamics/console/ConsoleLabels.h"
#include "dynamics/live/PhotoIntake.h"
#include "dynamics/live/PhotoList.h"

namespace tesselux {

PhotoQueue MeasurePhotoQueue(const PhotoIntake& intake, const PhotoList& list, TimeStampMs now) {
    PhotoQueue queue;
    queue.waiting = intake.WaitingInBoothFolder() + list.WaitingBoothPhotos();
    std::optional<TimeStampMs> oldest = intake.OldestWaitingSighting();
    // The list's oldest arrival wins only when the intake has no sighting or the arrival is
    // earlier; a sighting at 5000 and an arrival at 3000 give 3000.
    if (const auto listed = list.OldestWaitingArrival(); listed && (!oldest || *listed < *oldest)) {
        oldest = listed;
    }
    if (oldest) {
        // Clamped at zero, so a time later than `now` never shows a negative wait.
        queue.oldestWaitMs = std::max<std::int64_t>(0, ElapsedMs(*oldest, now));
    }
    return queue;
}

std::string PhotoQueueText(const PhotoQueue& queue, const InterfaceTexts& texts,
                           const QLocale& locale) {
    std::string text = std::to_string(queue.waiting) + " " + texts.Text(kWaitingKey);
    if (queue.waiting > 0 && queue.oldestWaitMs) {
        // Whole seconds: the tenths would only flicker.
        const auto seconds = static_cast<float>(*queue.oldestWaitMs / 1000);
        text += ", " + texts.Text(kOldestKey) + " " +
                TimerFormat(seconds, locale, texts.Text(kSecondsUnitKey));
    }
    return text;
}

void ShowPhotoQueue(const PhotoQueue& queue, const InterfaceTexts& texts, ConsoleView& view,
                    const std::string& notice) {
    // No locale is passed here, so the text is always formatted with the default QLocale.
    const std::string text = PhotoQueueText(queue, texts);
    view.SetStatusText(kQueuePanel, notice.empty() ? text : text + " - " + notice);
    view.SetText("QueueLbl", text);
}

}  // namespace tesselux
