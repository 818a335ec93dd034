#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tesselux {

// The name typed by the operator with its extension made ".avi".
std::string AviName(const std::string& typed);

// The first name in `folder` that no file has yet: the name itself, then
// name_1.avi, name_2.avi, ...
std::string FreeRecordingName(const std::filesystem::path& folder, const std::string& typed);

// A recording with a maximum length stops at the first frame after more
// than `durationSeconds` whole seconds; 0 means no limit.
bool DurationReached(int durationSeconds, std::int64_t elapsedMs);

// The frame tick for a frame rate: Round(1000 / rate) milliseconds.
int FrameIntervalMs(double framesPerSecond);

// "yyyy-mm-dd  hh:nn:ss" (two blanks) in local time.
std::string RecordingTimeText(std::int64_t timeStampMs);

}  // namespace tesselux
