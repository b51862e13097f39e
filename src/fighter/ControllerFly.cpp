/*
 * Lifts the local fighter while it has energy and returns it to walking or idling afterwards.
 * RequestFly sets the flight state and joins the per-frame list; EasyUpdate then steers, spends
 * energy and ends the flight when none is left. Each way of stopping goes through EndFlight, and
 * they differ in what follows it.
 */
#include "fighter/ControllerFly.hpp"

#include "arena/MatchConfigurationUI.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerMovement.hpp"
#include "fighter/ControllerRigidbody.hpp"
#include "fighter/FighterLayers.hpp"
#include "fighter/FighterServices.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/core/Time.hpp"
#include "techniques/ControllerUpdate.hpp"

namespace arena {

void ControllerFly::RequestFly() {
    if (!_instance || _instance->ChargeEnergy <= 0.0f) return;
    _instance->fly = true;
    if (auto* rb = _instance->ControllerRigidbody()) rb->ConfigureOnFly(true);
    if (auto* a = _instance->Animation()) a->UpdateAnimation(anim::kFly);
    RegisterUpdate();
}

void ControllerFly::RegisterUpdate() {
    // updateStarted keeps a second request during a flight from entering the list twice.
    if (updateStarted || !_instance || !_instance->ControllerUpdate()) return;
    updateStarted = true;
    _instance->ControllerUpdate()->InsertUpdate(this);
}

void ControllerFly::EasyUpdate() {
    if (!_instance) return;
    // The frame that spends the last energy still flies; the next one finds none left and stops.
    if (_instance->ChargeEnergy > 0.0f) {
        ControllerAttributes* attributes = _instance->Attributes();
        const int dir = _instance->ControllerMovement() ? _instance->ControllerMovement()->direction : 0;
        if (auto* rb = _instance->ControllerRigidbody(); rb && attributes)
            rb->SetVelocity(attributes->MovementSpeed() * static_cast<float>(dir), attributes->FlySpeed);
        if (attributes) _instance->ChargeEnergy -= attributes->FlyEnergyRate() * engine::Time::deltaTime();
        if (auto* ui = FighterServices::MatchUI()) ui->SetEnergy(_instance->ChargeEnergy);
    } else {
        StopFly();
    }
}

void ControllerFly::EndFlight() {
    // Cleared so that the next RequestFly can join the list again. Callers check _instance first,
    // as it is used here without a test.
    updateStarted = false;
    _instance->fly = false;
    if (auto* rb = _instance->ControllerRigidbody()) rb->ConfigureOnFly(false);
    if (auto* list = _instance->ControllerUpdate()) list->RemoveUpdate(this);
}

void ControllerFly::StopFly() {
    if (!_instance) return;
    // Must come before DoMovement, which leaves the animation alone while fly is set. With both
    // buttons held, right wins.
    EndFlight();
    ControllerMovement* m = _instance->ControllerMovement();
    if (_instance->RightButtonPressed && m)
        m->DoMovement(1);
    else if (_instance->LeftButtonPressed && m)
        m->DoMovement(-1);
    else if (auto* a = _instance->Animation())
        a->UpdateAnimation(anim::kIdle);
}

void ControllerFly::RequestStopFly() {
    StopFly();
    if (!_instance) return;
    // With no button held there is nothing to add, as StopFly has already played the idle
    // animation.
    if (ControllerMovement* m = _instance->ControllerMovement()) {
        if (_instance->RightButtonPressed)
            m->DoMovement(1);
        else if (_instance->LeftButtonPressed)
            m->DoMovement(-1);
    }
}

// Leaves the animation to the caller: on death, ControllerDeath holds the death animation right
// after this.
void ControllerFly::ExternalStop() {
    if (_instance) EndFlight();
}

void ControllerFly::OnDestroy() {
    if (updateStarted && _instance && _instance->ControllerUpdate()) _instance->ControllerUpdate()->RemoveUpdate(this);
    updateStarted = false;
}

}  // namespace arena
