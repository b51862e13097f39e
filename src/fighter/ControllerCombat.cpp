/*
 * Runs the local fighter's melee combo as a chain of timed blows. DoCombat starts the first blow
 * or queues the next, EasyUpdate counts the window down, and ComboSequence then strikes again or
 * hands over to ResetCombat. Each blow probes ahead, shows the hit, then strikes the target.
 * OnCombat marks a running combo, and a new combo starts with the comboTime that ResetCombat or
 * OnDeath refilled.
 */
#include "fighter/ControllerCombat.hpp"

#include "core/SoundManager.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerTransform.hpp"
#include "fighter/FighterLayers.hpp"
#include "fighter/FighterServices.hpp"
#include "fighter/IMeleeTarget.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "techniques/ControllerUpdate.hpp"
#include "techniques/EffectPooling.hpp"
#include "techniques/HitFeedback.hpp"

namespace arena {
namespace {
void Play(PlayerInstance& p, const char* name) {
    if (auto* a = p.Animation()) a->UpdateAnimation(name);
}

// A blow that found something shows a combat effect where it landed.
void ShowHit(const std::optional<RaycastData>& hit, const PlayerInstance& attacker) {
    if (!hit || !hit->onHit) return;
    if (EffectPooling* effects = EffectPooling::instance)
        effects->RequestRandomEffect(EffectType::Combat, hit->atPosition, 1.0f);
    if (HitFeedback* feel = HitFeedback::instance) {
        // The sign gives the side of the attacker that was hit: an attacker at x = 2 and a hit at
        // 1.7 give -1. An equal x counts as right.
        const float direction = hit->atPosition.x < attacker.transform().position().x ? -1.0f : 1.0f;
        feel->Impact(HitKind::Melee, hit->atPosition, {1.0f, 0.85f, 0.5f, 1.0f}, 1.0f, direction);
    }
}
}  // namespace

// With the default window of 0.5 s, a press during a combo counts once comboTime is down to 0.25.
// An earlier press is dropped, and several late ones still queue a single blow.
void ControllerCombat::DoCombat() {
    if (!_instance) return;
    if (!_instance->OnCombat)
        InitializeCombat();
    else if (comboTime <= comboTimeMax / 2.0f)
        sequence = true;
}

void ControllerCombat::InitializeCombat() {
    _instance->OnCombat = true;
    if (auto* attributes = _instance->Attributes()) attributes->OnCombat(true);
    Play(*_instance, anim::kCombo1);
    // From 1 this gives 2, so a queued blow takes the second animation. ResetCombat leaves the
    // index as it is, so it can be 3 here; ComboSequence treats any value but 1 as the second
    // blow.
    ++comboIndex;
    hitInfo = GetHitInfo();
    ShowHit(hitInfo, *_instance);
    StrikeTarget();
    FighterServices::PlayEffect(kSoundBlow1);
    if (auto* list = _instance->ControllerUpdate()) list->InsertUpdate(this);
}

void ControllerCombat::EasyUpdate() {
    comboTime -= engine::Time::deltaTime();
    if (comboTime <= 0.0f) ComboSequence();
}

void ControllerCombat::ComboSequence() {
    if (!sequence) {
        ResetCombat();
        return;
    }
    if (comboIndex == 1) {
        FighterServices::PlayEffect(kSoundBlow1);
        Play(*_instance, anim::kCombo1);
        ++comboIndex;
    } else {
        FighterServices::PlayEffect(kSoundBlow2);
        Play(*_instance, anim::kCombo2);
        comboIndex = 1;
    }
    hitInfo = GetHitInfo();
    ShowHit(hitInfo, *_instance);
    StrikeTarget();
    sequence = false;
    // The window restarts in full whatever the last frame ran over: ending at -0.01 still gives
    // the next blow 0.5 s.
    comboTime = comboTimeMax;
}

void ControllerCombat::ResetCombat() {
    // This is reached from EasyUpdate, so the entry leaves the per-frame list during its own call.
    if (auto* list = _instance->ControllerUpdate()) list->RemoveUpdate(this);
    _instance->OnCombat = false;
    comboTime = comboTimeMax;
    if (auto* attributes = _instance->Attributes()) attributes->OnCombat(false);
    // ControllerMovement changes no animation while OnCombat is set, so a direction pressed or
    // released during the combo shows only from here.
    Play(*_instance, _instance->DirectionHeld() ? anim::kRun : anim::kIdle);
}

std::optional<RaycastData> ControllerCombat::GetHitInfo() const {
    if (!raycastObject || !_instance) return std::nullopt;
    const int facing = _instance->ControllerTransform() ? _instance->ControllerTransform()->Direction() : 1;
    const engine::Vector2 origin = raycastObject->transform().position();
    engine::RaycastHit2D hit =
        engine::Physics2D::Raycast(origin, {static_cast<float>(facing), 0.0f}, kProbeLength, layer);
    if (!hit) return std::nullopt;
    return RaycastData(true, hit.point.x, hit.point.y);
}

// RaycastData keeps a point but no collider, so the probe of GetHitInfo is cast again here; both
// must use the same origin, length and layers.
void ControllerCombat::StrikeTarget() {
    if (!raycastObject || !_instance) return;
    const int facing = _instance->ControllerTransform() ? _instance->ControllerTransform()->Direction() : 1;
    engine::RaycastHit2D hit = engine::Physics2D::Raycast(raycastObject->transform().position(),
                                                          {static_cast<float>(facing), 0.0f}, kProbeLength, layer);
    if (!hit || !hit.collider) return;
    // The collider may sit on a child object, so the target is looked up through its parents.
    if (IMeleeTarget* target = hit.collider->gameObject().GetComponentInParent<IMeleeTarget>()) {
        const float power = _instance->Attributes() ? _instance->Attributes()->AttributePower() : 0.0f;
        target->OnMeleeBlow(power, _instance->networkId);
    }
}

void ControllerCombat::OnDeath() {
    if (!_instance) return;
    if (auto* list = _instance->ControllerUpdate()) list->RemoveUpdate(this);
    _instance->OnCombat = false;
    sequence = false;
    comboIndex = 0;
    comboTime = comboTimeMax;
    if (auto* attributes = _instance->Attributes()) attributes->OnCombat(false);
}

void ControllerCombat::OnDestroy() {
    // The list was given this pointer and must not keep it after the component is gone.
    if (_instance && _instance->ControllerUpdate()) _instance->ControllerUpdate()->RemoveUpdate(this);
}

}  // namespace arena
