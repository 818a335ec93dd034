#pragma once

#include <functional>
#include <memory>
#include <string>

#include <opencv2/core.hpp>

#include "engine/render/BoothCorrections.h"

namespace tesselux {

class BackgroundWork;
class Console;
class ControlValues;

// The sample picture is this wide before correction.
inline constexpr int kFilterSampleWidth = 480;

// The six correction bars as they stand.
BoothCorrections CurrentBoothCorrections(const ControlValues& values);

// The "Colours" tab: the six correction bars with their value labels, the
// sample picture `FilterImg` showing the corrections applied to the
// unchanged `FilterSample`, the sample's choice and the reset.
class BoothColours {
public:
    BoothColours(Console& console, BackgroundWork& work);
    ~BoothColours();

    BoothColours(const BoothColours&) = delete;
    BoothColours& operator=(const BoothColours&) = delete;

    // The labels, the sample view and whether Reset is offered, from the
    // bars as they stand. Runs on every change of a bar or of the two check
    // boxes.
    void ApplyFilters();
    // Asks for a picture and makes it the sample.
    void OpenBoothExample();
    // Every bar back to 0.
    void ResetFilters();
    // Reads a picture off the interface thread and makes it the sample,
    // 480 pixels wide; a picture that cannot be read keeps the old sample.
    void LoadSample(const std::string& path);

    const cv::Mat& FilterSample() const { return sample_; }
    // What `FilterImg` shows, and which operations made it.
    const cv::Mat& Shown() const { return shown_; }
    CorrectionSteps ShownSteps() const { return steps_; }

    // Receives every new picture for `FilterImg`.
    std::function<void(const cv::Mat&)> sampleShown;

private:
    void ShowLabels();

    Console& console_;
    BackgroundWork& work_;
    cv::Mat sample_;
    cv::Mat shown_;
    CorrectionSteps steps_;
    // Tells a decode that ends after this object is gone to drop its result.
    std::shared_ptr<BoothColours*> alive_;
};

}  // namespace tesselux
