#include "media/BoothColours.h"

#include <array>

#include "common/BackgroundWork.h"
#include "common/Rounding.h"
#include "dynamics/console/Console.h"
#include "engine/render/PictureOps.h"
#include "engine/render/SourcePicture.h"

namespace tesselux {

namespace {

struct Bar {
    const char* bar;
    const char* label;
    int key;    // the interface text of its name
    int shown;  // the label shows the position times this
};

// Brightness and contrast read -100..100 on their labels, like the others,
// while the adjustment takes -50..50.
constexpr std::array<Bar, 6> kBars = {{
    {"BrightBar", "BrightnessLbl", 8, 2},
    {"ContrastBar", "ContrastLbl", 22, 2},
    {"SaturationBar", "SaturationLbl", 83, 1},
    {"RedBar", "RedLbl", 80, 1},
    {"GreenBar", "GreenLbl", 29, 1},
    {"BlueBar", "BlueLbl", 6, 1},
}};

bool RedrawsSample(const std::string& name) {
    if (name == "CorrectBox" || name == "CorrectBox2") {
        return true;
    }
    for (const Bar& bar : kBars) {
        if (name == bar.bar) {
            return true;
        }
    }
    return false;
}

// The sample at 480 pixels across, 24-bit; empty when the file is no picture.
cv::Mat ReadSample(const std::string& path) {
    const cv::Mat picture = ReadPictureFile(path);
    if (picture.empty() || picture.cols <= 0) {
        return {};
    }
    cv::Mat colour = picture;
    if (picture.depth() != CV_8U) {
        // 16-bit PNGs: the top byte of each channel.
        picture.convertTo(colour, CV_8U, 1.0 / 257.0);
    }
    colour = To24Bit(colour);
    const int height =
        std::max(1, Round(static_cast<double>(kFilterSampleWidth) * colour.rows / colour.cols));
    return ResampleBicubic(colour, kFilterSampleWidth, height);
}

}  // namespace

BoothCorrections CurrentBoothCorrections(const ControlValues& values) {
    return {values.Integer("BrightBar"),     values.Integer("ContrastBar"),
            values.Integer("SaturationBar"), values.Integer("RedBar"),
            values.Integer("GreenBar"),      values.Integer("BlueBar")};
}

BoothColours::BoothColours(Console& console, BackgroundWork& work)
    : console_(console), work_(work), alive_(std::make_shared<BoothColours*>(this)) {
    console_.values().AddListener(
        [alive = std::weak_ptr<BoothColours*>(alive_)](const std::string& name) {
            if (const auto self = alive.lock(); self && RedrawsSample(name)) {
                (*self)->ApplyFilters();
            }
        });
}

BoothColours::~BoothColours() = default;

void BoothColours::ShowLabels() {
    const ControlValues& values = console_.values();
    for (const Bar& bar : kBars) {
        console_.ports().view.SetText(bar.label,
                                      console_.texts().Text(bar.key) + ": " +
                                          std::to_string(values.Integer(bar.bar) * bar.shown));
    }
}

void BoothColours::ApplyFilters() {
    ShowLabels();
    // Reset is offered only when there is something to reset.
    console_.ports().view.SetEnabled(
        "ResetFilterBtn", CurrentBoothCorrections(console_.values()) != BoothCorrections{});
    // Always one application to the unchanged sample, whatever the check
    // boxes say: the operator judges the corrections before switching them on.
    shown_ = sample_.clone();
    steps_ = ApplyBoothCorrections(shown_, CurrentBoothCorrections(console_.values()));
    if (sampleShown && !shown_.empty()) {
        sampleShown(shown_);
    }
}

void BoothColours::OpenBoothExample() {
    FileDialogRequest request;
    const InterfaceTexts& texts = console_.texts();
    request.title = texts.Text(386);  // "Open picture"
    request.startFolder = console_.folders().PicturesFolder;
    request.filters = {texts.Text(392) + " (*.jpg *.jpeg *.png *.bmp)",  // "Pictures"
                       texts.Text(393) + " (*)"};                        // "All files"
    const auto choice = console_.ports().dialogs.ChooseOpenFile(request);
    if (choice && !choice->path.empty()) {
        LoadSample(choice->path);
    }
}

void BoothColours::ResetFilters() {
    for (const Bar& bar : kBars) {
        console_.values().SetNumber(bar.bar, 0);
    }
}

void BoothColours::LoadSample(const std::string& path) {
    auto result = std::make_shared<cv::Mat>();
    work_.Run([path, result] { *result = ReadSample(path); },
              [alive = std::weak_ptr<BoothColours*>(alive_), result] {
                  const auto self = alive.lock();
                  if (!self || result->empty()) {
                      return;  // unreadable: the old sample stays
                  }
                  (*self)->sample_ = std::move(*result);
                  (*self)->ApplyFilters();
              });
}

}  // namespace tesselux
