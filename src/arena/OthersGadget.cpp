// The effects of the arena pick-ups, applied by the configuration asset to the local fighter.
#include <string>

#include "arena/Others.hpp"
#include "core/SceneRegistries.hpp"
#include "fighter/ControllerCharging.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/ControllerTransformation.hpp"
#include "fighter/GlobalInput.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/core/Log.hpp"
#include "remote/DefeatEnemyController.hpp"

namespace arena {
namespace {
/// Life a vital pick-up restores, energy an energy pick-up grants, the kill money multiplier of
/// the money pick-up.
constexpr float kGadgetLife = 0.3f;
constexpr float kGadgetEnergy = 5.0f;
constexpr int kGadgetMoneyMultiplier = 2;
}  // namespace

void Others::SetGadget(int gadgetID) const {
    ArenaComponents* arena = ArenaComponents::instance;
    PlayerInstance* fighter = arena && arena->GlobalInput ? arena->GlobalInput->Instance() : nullptr;
    switch (gadgetID) {
        case 0:
            if (fighter && fighter->Health()) fighter->Health()->ExternalIncrease(kGadgetLife);
            break;
        case 1:
            if (fighter && fighter->TransformationController()) fighter->TransformationController()->RequestTransformation(true);
            break;
        case 2:
            if (fighter && fighter->ControllerCharging()) fighter->ControllerCharging()->ExternalEnergy(kGadgetEnergy);
            break;
        case 3:
            if (arena && arena->defeatEnemyController)
                arena->defeatEnemyController->SetAdditionalMoney(kGadgetMoneyMultiplier);
            break;
        default: engine::Debug::Log("gadget " + std::to_string(gadgetID) + " has no effect"); return;
    }
    if (!fighter && gadgetID != 3) engine::Debug::LogWarning("gadget taken without a local fighter: no effect");
}

}  // namespace arena
