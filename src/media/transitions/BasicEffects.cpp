#include "media/transitions/Compose.h"
#include "media/transitions/Transition.h"

namespace tesselux::transitions {

// Effects 1..96.
void AddBasicEffects(EffectTable& /*table*/) {}

}  // namespace tesselux::transitions
