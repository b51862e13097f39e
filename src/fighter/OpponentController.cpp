/*
 * Passes a collision layer and box to a replica's damage collider, and reads its network id and
 * attribute power from linked components, giving 0 when the link is null.
 */
#include "fighter/OpponentController.hpp"

#include "fighter/BasePlayerInstance.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/OpponentAttributes.hpp"
#include "platform/core/GameObject.hpp"

namespace arena {

void OpponentController::ConfigureLayer(int layer) {
    if (damageCollider) damageCollider->gameObject().SetLayer(layer);
}

// Without a damage collider the data is dropped, not kept for later.
void OpponentController::ConfigureCollider(const BoxColliderProperty& data) {
    if (!damageCollider) return;
    damageCollider->SetOffset({data.x, data.y});
    damageCollider->SetSize({data.sizeX, data.sizeY});
}

int OpponentController::OpponentNetworkId() const { return _instance ? _instance->networkId : 0; }

float OpponentAttributes::AttributePower() const { return _attributes ? _attributes->AttributePower() : 0.0f; }

}  // namespace arena
