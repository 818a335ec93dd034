#include "media/transitions/Compose.h"
#include "media/transitions/Transition.h"

namespace tesselux::transitions {

// Effects 181..240.
void AddShapeEffects(EffectTable& /*table*/) {}

}  // namespace tesselux::transitions
