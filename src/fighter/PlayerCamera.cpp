/*
 * Points the camera at a fighter and switches following on or off; stopping keeps the target, so
 * following can resume without naming it again.
 */
#include "fighter/PlayerCamera.hpp"

#include "platform/core/Engine.hpp"

namespace arena {

void PlayerCamera::OwnerIt(engine::GameObject* fighter) {
    SetEnabled(true);
    target = fighter;
    if (fighter) transform().SetPosition(fighter->transform().position());
    followPlayer = true;
}

void PlayerCamera::GoodByeCamera() {
    SetEnabled(false);
    followPlayer = false;
}

void PlayerCamera::FollowPlayer() {
    SetEnabled(true);
    followPlayer = true;
}

}  // namespace arena
