#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "dynamics/kept/PlacementObserver.h"
#include "export/KeptMosaic.h"

namespace tesselux {

class BackgroundWork;
struct MosaicState;

// The settings of a new mosaic that its description keeps.
struct KeptSettings {
    std::uint32_t BackColour = 0;
    bool AutoCorrect = false;
    bool ForceGray = false;
    int FrameIndex = 0;
    BoothCorrections Corrections;
    TintSettings Tint;
    std::string SourcePicture;
};

// Keeps the workspace's description of the mosaic the audience sees: a new
// mosaic writes its mask and blurred source and the description; each
// landing rewrites the description. Every file goes through a temporary
// file and a rename, on a worker, newest last, so a kill at any moment
// leaves the last complete description.
class MosaicKeeper final : public PlacementObserver {
public:
    // `workspace` answers the workspace folder; nothing is written while it
    // is empty.
    MosaicKeeper(std::function<std::string()> workspace, BackgroundWork& work);
    ~MosaicKeeper() override;

    MosaicKeeper(const MosaicKeeper&) = delete;
    MosaicKeeper& operator=(const MosaicKeeper&) = delete;

    // A new mosaic is shown: every cell as rendered (or empty, when the show
    // starts from the background colour).
    void MosaicBuilt(const MosaicState& state, const cv::Mat& sourceMask,
                     const cv::Mat& blurredSource, const KeptSettings& settings, bool empty);
    void Landed(const LandedPlacement& placement) override;
    void Cleared() override;
    // The show stopped: the description is written now, in the caller.
    void Flush();

    const KeptMosaic& Current() const { return mosaic_; }
    // The last problem of a write (empty: none), for the event log.
    std::string LastProblem() const;

private:
    struct Writer;
    // The description, and with `screen` the picture as the audience sees it.
    void Write(const cv::Mat& screen = {});

    std::function<std::string()> workspace_;
    BackgroundWork& work_;
    KeptMosaic mosaic_;
    std::shared_ptr<Writer> writer_;
};

}  // namespace tesselux
