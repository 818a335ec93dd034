/*
 * Helpers that name recording files, test the duration limit, derive the frame tick and format
 * time stamps for the log.
 */
#include "media/recording/RecordingNames.h"

#include <cmath>
#include <ctime>

#include "common/Rounding.h"

namespace tesselux {

namespace fs = std::filesystem;

std::string AviName(const std::string& typed) {
    // A last extension is replaced and a missing one added: "take.mov" becomes take.avi, and
    // "show" becomes show.avi.
    return fs::path(typed).replace_extension(".avi").string();
}

std::string FreeRecordingName(const fs::path& folder, const std::string& typed) {
    const std::string name = AviName(typed);
    std::error_code error;
    if (!fs::exists(folder / name, error)) {
        return name;
    }
    const std::string stem = fs::path(typed).replace_extension().string();
    // The loop has no upper bound and returns at the first k whose name is free.
    for (int k = 1;; ++k) {
        std::string numbered = stem + "_" + std::to_string(k) + ".avi";
        if (!fs::exists(folder / numbered, error)) {
            return numbered;
        }
    }
}

bool DurationReached(int durationSeconds, std::int64_t elapsedMs) {
    // Integer seconds: with 10 s the limit is reached at 11000 ms, not at 10000.
    return durationSeconds > 0 && elapsedMs / 1000 > durationSeconds;
}

int FrameIntervalMs(double framesPerSecond) {
    // A rate of zero or below yields one frame a second.
    return framesPerSecond > 0 ? Round(1000.0 / framesPerSecond) : 1000;
}

std::string RecordingTimeText(std::int64_t timeStampMs) {
    const std::time_t seconds = static_cast<std::time_t>(timeStampMs / 1000);
    std::tm local{};
    // localtime_r is the POSIX reentrant form.
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d  %H:%M:%S", &local);
    return text;
}

}  // namespace tesselux
