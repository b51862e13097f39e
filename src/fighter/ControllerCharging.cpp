/*
 * Raises the local fighter's energy and soul points, by charging over time or by outside grants,
 * and keeps the match HUD in step. Charge puts the component in the fighter's update list,
 * EasyUpdate then adds rate times frame time, and StopCharge, OnDeath or OnDestroy takes it out
 * again. The gauges themselves live on the fighter, so the grants work whether or not it is
 * charging.
 */
#include "fighter/ControllerCharging.hpp"

#include <algorithm>
#include <cmath>

#include "arena/MatchConfigurationUI.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerMovement.hpp"
#include "fighter/ControllerRenderer.hpp"
#include "fighter/ControllerTransformation.hpp"
#include "fighter/FighterLayers.hpp"
#include "fighter/FighterServices.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"
#include "platform/core/Time.hpp"
#include "techniques/ControllerUpdate.hpp"

namespace arena {
namespace {
void ShowSoulPoints(const PlayerInstance& p) {
    if (auto* ui = FighterServices::MatchUI()) ui->SetSoulPoints(p.ChargeSP);
}
}  // namespace

void ControllerCharging::Charge() {
    if (!_instance) return;
    _instance->Charging = true;
    if (auto* r = _instance->Renderer()) r->EnableAuraObject(true);
    if (auto* list = _instance->ControllerUpdate()) list->InsertUpdate(this);
    if (auto* a = _instance->Animation()) a->UpdateAnimation(anim::kCharge);
}

void ControllerCharging::EasyUpdate() {
    if (!_instance) return;
    const float dt = engine::Time::deltaTime();
    ControllerAttributes* attributes = _instance->Attributes();
    // The limit is tested before the gain and the sum is not clamped, so the last step may
    // overshoot: 9.9 at a rate of 5 over 0.1 s ends at 10.4, and charging then adds no more.
    if (_instance->ChargeEnergy <= kEnergyLimit) {
        if (attributes) _instance->ChargeEnergy += attributes->AttributeEnergy() * dt;
        UpdateChargeRenderer();
    }
    if (_instance->ChargeSP < kSoulLimit) {
        if (attributes) _instance->ChargeSP += attributes->AttributeSP() * dt;
        // Unlike energy, soul points are clamped, to exactly the limit. The outer test then fails
        // on later frames, so a full gauge is announced once and not on every frame.
        if (_instance->ChargeSP >= kSoulLimit) {
            _instance->ChargeSP = kSoulLimit;
            if (auto* t = _instance->TransformationController()) t->OnSoulPointComplete();
        }
        ShowSoulPoints(*_instance);
    }
}

void ControllerCharging::StopCharge() {
    if (!_instance) return;
    _instance->Charging = false;
    if (auto* list = _instance->ControllerUpdate()) list->RemoveUpdate(this);
    if (auto* r = _instance->Renderer()) r->EnableAuraObject(false);
    ControllerMovement* m = _instance->ControllerMovement();
    // Right is tested first and wins when both directions are held. In the air with neither held,
    // no new animation is fired.
    if (_instance->RightButtonPressed && m)
        m->DoMovement(1);
    else if (_instance->LeftButtonPressed && m)
        m->DoMovement(-1);
    else if (_instance->Grounded)
        if (auto* a = _instance->Animation()) a->UpdateAnimation(anim::kIdle);
}

// Ends charging as StopCharge does, but starts no walk or idle afterwards.
void ControllerCharging::OnDeath() {
    if (!_instance) return;
    _instance->Charging = false;
    if (auto* list = _instance->ControllerUpdate()) list->RemoveUpdate(this);
    if (_instance->Renderer()) _instance->Renderer()->EnableAuraObject(false);
}

// The grant has no upper limit and is reported through the fighter's remote-call endpoint, whereas
// OverrideEnergy sets the value without reporting it.
void ControllerCharging::ExternalEnergy(float value) {
    if (!_instance) return;
    _instance->ChargeEnergy += value;
    if (auto* net = _instance->NetworkPlayer()) net->OnExternalEnergy(value);
    UpdateChargeRenderer();
}

void ControllerCharging::ExternalSoulPoint(float value) {
    // A NaN or infinite grant is dropped here because it would stay in the gauge and spoil every
    // later sum.
    if (!_instance || _instance->Dead || !std::isfinite(value)) return;
    // An item may take the gauge past its limit; reaching the limit offers the step up, as
    // charging does (charging never gets there once the gauge is past it).
    const bool wasFull = _instance->ChargeSP >= kSoulLimit;
    // Only the lower end is clamped: 9 + 3 stays 12, while 2 - 5 becomes 0.
    _instance->ChargeSP = std::max(_instance->ChargeSP + value, 0.0f);
    ShowSoulPoints(*_instance);
    // Only a crossing counts: going from 9 to 12 announces the full gauge, going from 12 to 13
    // does not. A gauge that drops below the limit can announce again.
    if (!wasFull && _instance->ChargeSP >= kSoulLimit)
        if (auto* t = _instance->TransformationController()) t->OnSoulPointComplete();
}

void ControllerCharging::OverrideEnergy(float value) {
    if (!_instance) return;
    _instance->ChargeEnergy = value;
    UpdateChargeRenderer();
}

void ControllerCharging::UpdateChargeRenderer() {
    if (!_instance) return;
    if (auto* ui = FighterServices::MatchUI()) ui->SetEnergy(_instance->ChargeEnergy);
}

void ControllerCharging::OnDestroy() {
    // The aura is a child of the fighter and goes with it; only the list entry needs removing.
    if (_instance && _instance->ControllerUpdate()) _instance->ControllerUpdate()->RemoveUpdate(this);
}

}  // namespace arena
