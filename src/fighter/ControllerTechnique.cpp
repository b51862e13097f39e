/*
 * Casts a technique in two stages: the request is checked, paid for and announced at once, and the
 * object is spawned later, when the slot's delay has run out. A plain technique ends the cast at
 * the spawn, while a sustained one stays in instantiateData until its finish callback, the walk
 * timer, a forced stop or death ends it. Each of those endings goes through EndSustained, which
 * tells the others before the objects are released. OnTechnique stays set from the accepted cast
 * until FinishSpecial or ForceDisableTechniques clears it.
 */
#include "fighter/ControllerTechnique.hpp"

#include <string>

#include "arena/MatchConfigurationUI.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerCharging.hpp"
#include "fighter/ControllerJump.hpp"
#include "fighter/ControllerMovement.hpp"
#include "fighter/ControllerRigidbody.hpp"
#include "fighter/ControllerTransform.hpp"
#include "fighter/FighterLayers.hpp"
#include "fighter/FighterServices.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "techniques/NamedSound.hpp"
#include "techniques/TechniqueComponent.hpp"
#include "techniques/TechniqueConfiguration.hpp"
#include "catalogue/TechniqueData.hpp"
#include "techniques/TechniquePooling.hpp"

namespace arena {

TechniquePooling* ControllerTechnique::Pool() const {
    return pool ? pool : TechniquePooling::instance;
}

void ControllerTechnique::RequestTechnique(int techniqueIndex) {
    if (!_instance) return;
    ControllerAttributes* attributes = _instance->Attributes();
    const TechniqueCharacterSettings* slot = attributes ? attributes->GetTechnique(techniqueIndex) : nullptr;
    // Must be set before CanExecuteTechnique, which reads the technique from this member and not
    // from its argument.
    property = slot ? slot->Property() : nullptr;
    // The command layer sends indexes 0 to 2 whatever the fighter has; a missing slot is refused
    // like any other cast that cannot be made.
    if (!slot || !property || !CanExecuteTechnique(*slot)) return;

    // Animation names count from 1, so slot index 0 plays "ES1" and index 2 plays "ES3".
    if (auto* animation = _instance->Animation())
        animation->UpdateAnimation("ES" + std::to_string(techniqueIndex + 1));
    // The network call gets the energy held before the cost is taken, so it has to come before the
    // subtraction.
    if (auto* net = _instance->NetworkPlayer()) net->NetworkSpecial(_instance->ChargeEnergy, techniqueIndex);
    _instance->ChargeEnergy -= slot->MP().Get();
    if (auto* ui = FighterServices::MatchUI()) ui->SetEnergy(_instance->ChargeEnergy);
}

// Not a pure query: once the checks pass it changes the fighter and starts the tasks, so a second
// call would start a second cast. The refusals come first, so a refused cast leaves body, flags
// and timers untouched.
bool ControllerTechnique::CanExecuteTechnique(const ITechniqueSettings& data) {
    if (!_instance || !property) return false;
    if (property->settings.onGround) {
        ControllerJump* jump = _instance->ControllerJump();
        if (!jump || !jump->Grounded()) return false;
    }
    // Energy equal to the cost is enough: with 3 held and a cost of 3 the cast goes ahead and
    // leaves 0.
    if (_instance->ChargeEnergy < data.MP().Get()) return false;
    if (onTechniqueDelay && property->damageType != TechniqueDamageType::SmallBall) return false;

    if (auto* rb = _instance->ControllerRigidbody()) rb->ForceKinemactic();
    if (auto* movement = _instance->ControllerMovement()) movement->direction = 0;
    _instance->OnTechnique = true;
    if (auto* charging = _instance->ControllerCharging()) charging->UpdateChargeRenderer();

    // The technique pointer is passed along because a later request, even a refused one, replaces
    // property while this spawn is still waiting.
    StartTask(TechniqueDelay(data.Time(), property, data.Offset(), data.Alternative()));
    // The cool-down counts from this cast: a cast during an earlier cool-down (a small ball) starts
    // it over, so the flag holds for a full second after every accepted cast.
    StopTask(coolDown_);
    // With a cast at 0 s and a small ball at 0.6 s, the flag falls at 1.6 s. Had the first timer
    // been left running, it would have cleared the flag at 1.0 s.
    coolDown_ = StartTask(OnExecuteTechnique());
    return true;
}

engine::Task ControllerTechnique::TechniqueDelay(float time, const TechniqueProperty* technique,
                                                 engine::Vector2 offset, int alternative) {
    // A counter and not a flag, since a small ball can be cast while an earlier spawn still waits:
    // two casts give 2, and SpawnPending stays true until both have spawned.
    ++pendingSpawns_;
    co_await engine::WaitSeconds(time);
    --pendingSpawns_;
    ExecuteTechnique(*technique, offset, alternative);
}

engine::Task ControllerTechnique::OnExecuteTechnique() {
    onTechniqueDelay = true;
    co_await engine::WaitSeconds(kCoolDown);
    onTechniqueDelay = false;
    coolDown_ = {};
}

void ControllerTechnique::ExecuteTechnique(const TechniqueProperty& technique, engine::Vector2 offset,
                                           int alternative) {
    if (!_instance) return;
    ControllerTransform* facing = _instance->ControllerTransform();
    // Position, facing and power are read after the delay, so the object appears where the fighter
    // is now and not where the cast began.
    const engine::Vector2 position = facing ? facing->Pos() : transform().position();
    const float direction = static_cast<float>(facing ? facing->Direction() : 1);
    const float power = _instance->Attributes() ? _instance->Attributes()->AttributePower() : 0.0f;
    const int instanceId = TechniqueConfiguration::CasterInstanceId(gameObject());
    TechniquePooling* techniques = Pool();
    if (!techniques) {
        engine::Debug::LogError("no technique pool: the cast of \"" + technique.id +
                                "\" ends without an object");
        // The cast has to be ended here as well, or OnTechnique would stay set with no object to
        // end it.
        FinishSpecial();
        return;
    }

    const bool sustained = technique.settings.finishByCallback;
    TechniqueFinishCallback finish;
    if (sustained)
        finish = [self = engine::Handle<ControllerTechnique>(this)] {
            // The handle yields null once this component is gone, so a pool object that outlives
            // the fighter calls back into nothing.
            if (ControllerTechnique* t = self.get()) t->OnFinishTechnique();
        };
    TechniqueComponent* object = techniques->RequestTechnique(
        technique, offset, alternative, position, direction, _instance->isNetworkClient, gameObject().layer(),
        power, _instance->networkId, instanceId, std::move(finish));
    PlayNamedSound(technique.SoundEffect());
    // A sustained technique that got no object ends like a plain one, because no callback would
    // ever come to end it.
    if (!sustained || !object) {
        FinishSpecial();
        return;
    }

    _instance->OnTechniqueCallback = true;
    sustained_ = &technique;
    // The object is listed before the death check below, because EndSustained sends its message
    // and releases objects only for what is in the list.
    instantiateData.push_back(object);
    if (_instance->Dead) {
        ForceDisableTechniques();
        return;
    }
    if (technique.setParent && object->configuration && facing && facing->AnimationObject()) {
        object->configuration->SetChild(facing->AnimationObject()->transform());
        object->configuration->SetScale(1.0f);
    }
    if (technique.autoWalk && !_instance->Dead) EnableAutoWalk(true);
}

void ControllerTechnique::EnableAutoWalk(bool arg) {
    if (!_instance) return;
    ControllerMovement* movement = _instance->ControllerMovement();
    if (arg) {
        // The running sustained technique is preferred over property, which may already name a
        // later request.
        const float amount =
            sustained_ ? sustained_->walkDistance.Get() : (property ? property->walkDistance.Get() : 0.0f);
        StopTask(autoWalkHandle);
        autoWalkHandle = StartTask(AutoWalkTimer(amount));
        int direction = 0;
        // A held button beats the facing, and right beats left when both are held.
        if (_instance->RightButtonPressed)
            direction = 1;
        else if (_instance->LeftButtonPressed)
            direction = -1;
        else
            direction = _instance->ControllerTransform() ? _instance->ControllerTransform()->Direction() : 1;
        // The accepted cast made the body kinematic; it is made dynamic again before the walk
        // starts.
        if (auto* rb = _instance->ControllerRigidbody()) rb->SetKinematic(false);
        if (movement) movement->InitializeAutoWalk(direction);
        return;
    }
    _instance->OnTechniqueCallback = false;
    if (movement) {
        movement->direction = 0;
        movement->SetDefaultSpeed();
    }
    EndSustained();
    FinishSpecial();
}

engine::Task ControllerTechnique::AutoWalkTimer(float amount) {
    co_await engine::WaitSeconds(amount);
    // The handle is cleared first because this timer is the task it names and is about to finish.
    autoWalkHandle = {};
    EnableAutoWalk(false);
}

void ControllerTechnique::OnFinishTechnique() {
    engine::Debug::Log("OnFinishTechnique");
    if (!_instance) return;
    _instance->OnTechniqueCallback = false;
    // Without this stop, the old walk timer could fire later and end a technique cast in the
    // meantime.
    StopTask(autoWalkHandle);
    autoWalkHandle = {};
    if (auto* movement = _instance->ControllerMovement()) {
        movement->direction = 0;
        movement->SetDefaultSpeed();
    }
    EndSustained();
    FinishSpecial();
}

// Leaves body and animation alone, unlike OnFinishTechnique, because the command that cut the cast
// short sets them next.
void ControllerTechnique::ForceDisableTechniques() {
    if (!_instance) return;
    _instance->OnTechnique = false;
    _instance->OnTechniqueCallback = false;
    StopTask(autoWalkHandle);
    autoWalkHandle = {};
    if (auto* movement = _instance->ControllerMovement()) {
        movement->direction = 0;
        movement->SetDefaultSpeed();
    }
    EndSustained();
}

void ControllerTechnique::OnDeath() {
    // A held technique and its walk end here and on the other clients. A spawn already pending
    // still comes (the others were told of the cast when it began), but a held one it starts
    // ends at once (ExecuteTechnique).
    ForceDisableTechniques();
}

void ControllerTechnique::EndSustained() {
    // Sent before DisableTechniques empties the list. With nothing held no message goes out, so an
    // ordinary move or jump command costs no traffic here. Callers have already checked _instance.
    if (!instantiateData.empty())
        if (auto* net = _instance->NetworkPlayer()) net->DisableTechnique();
    DisableTechniques();
    sustained_ = nullptr;
}

void ControllerTechnique::DisableTechniques() {
    TechniquePooling* techniques = Pool();
    while (!instantiateData.empty()) {
        TechniqueComponent* object = instantiateData.back();
        // Taken off the list before it is released, so code reached from the release cannot find
        // the same object here again.
        instantiateData.pop_back();
        if (techniques && object) techniques->DisableTechnique(*object);
    }
}

void ControllerTechnique::FinishSpecial() {
    if (!_instance) return;
    // A spawn that was already pending when the fighter died ends the cast, but the body and the
    // animation stay as the death left them: no dead fighter stands up or walks.
    if (_instance->Dead) {
        _instance->OnTechnique = false;
        return;
    }
    // On the ground the body is stopped and kinematic; in the air it turns dynamic so that it
    // falls.
    if (auto* rb = _instance->ControllerRigidbody()) {
        if (_instance->Grounded)
            rb->ForceKinemactic();
        else
            rb->SetKinematic(false);
    }
    _instance->OnTechnique = false;
    ControllerMovement* movement = _instance->ControllerMovement();
    // A held direction resumes the walk, right before left; the idle or air animation is played
    // only when no walk is started.
    if (_instance->RightButtonPressed && movement) {
        movement->DoMovement(1);
    } else if (_instance->LeftButtonPressed && movement) {
        movement->DoMovement(-1);
    } else if (auto* animation = _instance->Animation()) {
        animation->UpdateAnimation(_instance->Grounded ? anim::kIdle : anim::kAir);
    }
}

}  // namespace arena
