/*
 * Ends the fighter's technique state by clearing both technique flags, then stops its walk and
 * restores the normal speed.
 */
#include "fighter/ControllerTechnique.hpp"

#include "fighter/ControllerMovement.hpp"
#include "fighter/PlayerInstance.hpp"

namespace arena {

void ControllerTechnique::RequestTechnique(int /*techniqueIndex*/) {}

void ControllerTechnique::ForceDisableTechniques() {
    if (!_instance) return;
    _instance->OnTechnique = false;
    _instance->OnTechniqueCallback = false;
    if (ControllerMovement* m = _instance->ControllerMovement()) {
        // Together these two steps undo InitializeAutoWalk, which sets a direction and raises the
        // speed.
        m->direction = 0;
        m->SetDefaultSpeed();
    }
}

}  // namespace arena
