#pragma once

#include <stdexcept>
#include <thread>
#include <vector>

#include "dynamics/console/MosaicDisplay.h"

namespace tesselux::testing {

// The audience's picture as the core drives it, kept for tests to read.
class RecordingDisplay final : public MosaicDisplay {
public:
    void ShowMosaic(const cv::Mat& mosaic) override {
        shown = mosaic;
        ++shows;
        shownOn = std::this_thread::get_id();
    }
    void MosaicChanged(const cv::Rect& area) override { changes.push_back(area); }
    void SetBackground(std::uint32_t colour) override { background = colour; }
    void SetPhotoLayer(const PhotoLayer& photo) override {
        if (failingLayerUpdates > 0) {
            --failingLayerUpdates;
            throw std::runtime_error("the display is gone");
        }
        layer = photo;
        ++layerUpdates;
    }
    cv::Mat Snapshot() const override { return shown.clone(); }
    void SetHighlight(const cv::Rect& area) override { highlight = area; }

    cv::Mat shown;
    int shows = 0;
    std::thread::id shownOn;  // the thread that showed the last mosaic
    std::vector<cv::Rect> changes;
    std::uint32_t background = 0xFFFFFFFF;
    PhotoLayer layer;
    cv::Rect highlight;  // the outlined area; empty: none
    int layerUpdates = 0;
    // This many photo-layer updates fail, as a lost display would.
    int failingLayerUpdates = 0;
};

}  // namespace tesselux::testing
