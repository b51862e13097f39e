/*
 * Replays the owner's casts on a replica through two callbacks that Awake places in the fighter's
 * RPCS. RequestTechnique turns a slot index into a technique, TechniqueDelay waits for the slot's
 * time, and ExecuteTechnique asks the pool for the object. Objects that end by callback are
 * remembered in instantiateData, and the end message releases them through FinishDelay and
 * DisableTechniques. The root must be known when Awake runs, or be found on the same object, for
 * the callbacks to be bound.
 */
#include "fighter/OpponentTechnique.hpp"

#include <string>

#include "fighter/BasePlayerInstance.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerTransform.hpp"
#include "fighter/PlayerConfiguration.hpp"
#include "fighter/RPCS.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "techniques/TechniqueComponent.hpp"
#include "techniques/TechniqueConfiguration.hpp"
#include "catalogue/TechniqueData.hpp"
#include "techniques/TechniquePooling.hpp"

namespace arena {

void OpponentTechnique::Awake() {
    if (!_instance) _instance = gameObject().GetComponent<BasePlayerInstance>();
    RPCS* rpcs = _instance ? _instance->NetworkPlayer() : nullptr;
    if (!rpcs) return;
    // The callbacks are stored in RPCS, outside this component, so they hold a handle and test it
    // on each call instead of keeping a raw this.
    engine::Handle<OpponentTechnique> self(this);
    rpcs->replicaTechnique = [self](int index) {
        if (OpponentTechnique* t = self.get()) t->RequestTechnique(index);
    };
    rpcs->replicaTechniqueEnd = [self] {
        if (OpponentTechnique* t = self.get()) t->FinishTechniqueWithDelay();
    };
}

void OpponentTechnique::OnDestroy() {
    if (RPCS* rpcs = _instance ? _instance->NetworkPlayer() : nullptr) {
        rpcs->replicaTechnique = nullptr;
        rpcs->replicaTechniqueEnd = nullptr;
    }
}

TechniquePooling* OpponentTechnique::Pool() const { return pool ? pool : TechniquePooling::instance; }

void OpponentTechnique::RequestTechnique(int techniqueIndex) {
    if (!_instance) return;
    if (_instance->IsCustomizeCharacter) {
        // The cast names the fighter's technique slot; the fighter's own list says which technique of
        // the catalogue sits in it.
        const PlayerConfiguration* configuration = _instance->Configuration();
        // The range is tested before the list is indexed. With two techniques, indexes 0 and 1 are
        // accepted, while -1 and 2 give the id -1 and skip the catalogue lookup.
        const bool inList = configuration && techniqueIndex >= 0 &&
                            static_cast<size_t>(techniqueIndex) < configuration->techniqueData.size();
        const int techniqueId = inList ? configuration->techniqueData[static_cast<size_t>(techniqueIndex)].techniqueId : -1;
        // An unbound customTechniques is tested first, because calling an empty std::function
        // throws.
        std::optional<CustomTechniqueSlot> slot =
            customTechniques && inList ? customTechniques(techniqueId) : std::optional<CustomTechniqueSlot>();
        if (!slot || !slot->techniqueProperty) {
            engine::Debug::LogWarning("replica cast dropped: no custom technique in slot " +
                                      std::to_string(techniqueIndex));
            return;
        }
        // Cleared because a customised cast has no TechniqueCharacterSettings slot, and the
        // pointer from an earlier cast must not remain.
        settingsReference = nullptr;
        propertyReference = slot->techniqueProperty;
        StartTask(TechniqueDelay(slot->specialTime, slot->techniqueProperty, slot->offset, 0));
        return;
    }
    ControllerAttributes* attributes = _instance->Attributes();
    const TechniqueCharacterSettings* slot = attributes ? attributes->GetTechnique(techniqueIndex) : nullptr;
    if (!slot || !slot->Property()) {
        engine::Debug::LogWarning("replica cast dropped: no technique " + std::to_string(techniqueIndex));
        return;
    }
    settingsReference = slot;
    propertyReference = slot->Property();
    StartTask(TechniqueDelay(slot->specialTime.Get(), slot->Property(), slot->specialOffset, slot->techniqueAlternative));
}

engine::Task OpponentTechnique::TechniqueDelay(float time, const TechniqueProperty* property, engine::Vector2 offset,
                                               int alternative) {
    // A task of this component: a removed replica's pending spawns are stopped with it.
    ++pendingSpawns_;
    // The arguments are held by value across the wait, but property is only a pointer, so the
    // technique it names must outlive the delay. Several casts may wait at once, each with its own
    // task: two overlapping ones count as 2 in pendingSpawns_.
    co_await engine::WaitSeconds(time);
    --pendingSpawns_;
    ExecuteTechnique(*property, offset, alternative);
}

void OpponentTechnique::ExecuteTechnique(const TechniqueProperty& property, engine::Vector2 offset, int alternative) {
    if (!_instance) return;
    TechniquePooling* techniques = Pool();
    if (!techniques) {
        engine::Debug::LogError("no technique pool: a replica's cast of \"" + property.id + "\" shows nothing");
        return;
    }
    ControllerTransform* facing = _instance->ControllerTransform();
    // Position, direction and power are read here, after the delay, so the object appears where
    // the replica is now and not where it stood when the cast arrived. Without a
    // ControllerTransform the object's own position and direction 1 are used.
    positionReference = facing ? facing->Pos() : transform().position();
    const float direction = static_cast<float>(facing ? facing->Direction() : 1);
    const float power = _instance->Attributes() ? _instance->Attributes()->AttributePower() : 0.0f;
    TechniqueComponent* object = techniques->RequestTechnique(
        property, offset, alternative, positionReference, direction, false, gameObject().layer(), power,
        _instance->networkId, TechniqueConfiguration::CasterInstanceId(gameObject()), nullptr);
    if (!object) return;
    // Only objects that finish by callback are remembered. The others are not tracked here, so the
    // end message does not touch them.
    if (property.settings.finishByCallback) {
        instantiateData.emplace_back(object);
        OnTechniqueCallback = true;
    }
    // The object is attached to the animated body only when both sides exist; otherwise it stays
    // where the pool placed it.
    if (property.setParent && object->configuration && facing && facing->AnimationObject()) {
        object->configuration->SetChild(facing->AnimationObject()->transform());
        object->configuration->SetScale(1.0f);
    }
}

void OpponentTechnique::FinishTechniqueWithDelay() { StartTask(FinishDelay()); }

engine::Task OpponentTechnique::FinishDelay() {
    co_await engine::WaitSeconds(networkDelay);
    DisableTechniques();
}

void OpponentTechnique::DisableTechniques() {
    engine::Debug::Log("DisableTechniques");
    OnTechniqueCallback = false;
    TechniquePooling* techniques = Pool();
    // The same id was given to the pool at the spawn, which lets the loop below recognise this
    // replica's objects.
    const int caster = TechniqueConfiguration::CasterInstanceId(gameObject());
    // The entry is removed before the object is examined, so the loop ends even when there is no
    // pool or the handle has gone null.
    while (!instantiateData.empty()) {
        TechniqueComponent* object = instantiateData.back().get();
        instantiateData.pop_back();
        // An object that ended by itself went back to the pool, which may have handed it to another
        // caster since (the local fighter's own beam, say): only what this replica still holds is
        // released.
        const bool stillOurs = object && object->enable && object->configuration &&
                               object->configuration->OwnerInstanceId() == caster;
        if (techniques && stillOurs) techniques->DisableTechnique(*object);
    }
}

}  // namespace arena
