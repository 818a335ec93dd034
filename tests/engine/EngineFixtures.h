/*
 * Helpers for the engine tests: a reporter that records every message, a lookup of the English
 * texts the engine asks for by number, a one-colour picture maker and a JPEG writer.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "engine/placement/EngineReporter.h"

namespace tesselux::testing {

// Collects what the engine reports.
class RecordingReporter : public EngineReporter {
public:
    void Log(const std::string& text) override { logs.push_back(text); }
    void Progress(int position, int maximum) override { progress.push_back({position, maximum}); }
    void Status(const std::string& text) override { statuses.push_back(text); }
    void Warning(const std::string& text) override { warnings.push_back(text); }

    // True when any logged line contains part as a substring, so tests can match without giving
    // whole lines.
    bool Logged(const std::string& part) const {
        for (const auto& line : logs) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> logs;
    std::vector<std::pair<int, int>> progress;
    std::vector<std::string> statuses;
    std::vector<std::string> warnings;
};

// The English texts the engine uses.
inline TextLookup EnglishTexts() {
    // Built once, on first use; the returned lambda reads it without capturing anything.
    static const std::map<int, std::string> texts = {
        {90, "Ready"},
        {96, "Animation"},
        {106, "No picture library detected."},
        {107, "Please add pictures in the \"/Pictures\" folder"},
        {118, "Analyzing library"},
        {134, "Creating grayscale map"},
        {139, "Initiating library"},
        {164, "Library loaded"},
        {337, "pictures"},
    };
    return [](int key) {
        const auto it = texts.find(key);
        // Keys not in the map give an empty string.
        return it == texts.end() ? std::string() : it->second;
    };
}

// A 24-bit picture of one colour (blue, green, red).
inline cv::Mat Solid(int width, int height, cv::Vec3b bgr) {
    // cv::Mat takes rows before columns, so the height comes first.
    return cv::Mat(height, width, CV_8UC3, cv::Scalar(bgr[0], bgr[1], bgr[2]));
}

// Writes a JPEG at the best quality, so solid colours survive nearly exactly.
inline void WriteJpeg(const std::string& path, const cv::Mat& picture) {
    cv::imwrite(path, picture, {cv::IMWRITE_JPEG_QUALITY, 100});
}

}  // namespace tesselux::testing
