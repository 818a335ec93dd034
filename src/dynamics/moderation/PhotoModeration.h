#pragma once

#include <memory>
#include <optional>
#include <string>

#include "dynamics/moderation/ModerationQueue.h"
#include "dynamics/moderation/PhotoFinder.h"
#include "dynamics/moderation/PhotoWhereabouts.h"

namespace tesselux {

class BackgroundWork;
class Console;
class FlyAnimation;
class MosaicDisplay;
class PhotoIntake;
class PhotoList;
struct MosaicState;

// The guests' side of the live cycle: the moderation queue in front of the
// intake, where each guest's photo is (for the upload service, through
// `whereabouts()`, a PhotoStatusSource), the tile labels in the photo list,
// and the search that outlines a photo's cell on the audience's picture.
// Owned by the DynamicsController; it hooks itself to the intake and the
// animation it is given.
class PhotoModeration {
public:
    PhotoModeration(Console& console, PhotoIntake& intake, FlyAnimation& animation, PhotoList& list,
                    MosaicState& mosaic, MosaicDisplay& display, BackgroundWork& work);
    ~PhotoModeration();

    ModerationQueue& queue() { return queue_; }
    PhotoWhereabouts& whereabouts() { return whereabouts_; }
    const CellHighlight& highlight() const { return highlight_; }

    // Finds a placed photo by label or name and outlines its cell for
    // CellHighlight::kHighlightMs; nothing found: nothing changes.
    std::optional<FoundPhoto> Find(const std::string& query);

private:
    void EnsureLoaded();

    Console& console_;
    PhotoList& list_;
    MosaicState& mosaic_;
    ModerationQueue queue_;
    PhotoWhereabouts whereabouts_;
    CellHighlight highlight_;
    bool loaded_ = false;
};

}  // namespace tesselux
