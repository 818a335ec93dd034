#include "media/transitions/Compose.h"
#include "media/transitions/Transition.h"

namespace tesselux::transitions {

// Effects 97..180.
void AddPatternEffects(EffectTable& /*table*/) {}

}  // namespace tesselux::transitions
