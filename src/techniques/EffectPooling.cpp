/*
 * Shows short-lived effects on reused objects. A request picks a design, takes an object that is
 * not in use or makes one, then configures, places and times it. The object's own enable flag is
 * the only record of whether it is free, so the pool is told nothing when a display time ends.
 */
#include "techniques/EffectPooling.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "techniques/EffectConfiguration.hpp"

namespace arena {

void EffectPooling::Awake() {
    instance = this;
}

void EffectPooling::Start() {
    objectData.reserve(static_cast<size_t>(warmCount > 0 ? warmCount : 0) + 8);
    // Counting starts at the present size, so objects made by requests before Start are included:
    // with warmCount 5 and 2 objects present, 3 are made. The first failure ends the loop, since
    // each further try would use the same template.
    for (int i = static_cast<int>(objectData.size()); i < warmCount; ++i)
        if (!CreateEffect()) break;
}

void EffectPooling::OnDestroy() {
    // Another pool may have replaced this one in Awake; its registration must survive this pool's
    // end.
    if (instance == this) instance = nullptr;
}

const EffectData* EffectPooling::GetData(EffectType type) const {
    for (const EffectData& d : effectDatabase)
        if (d.type == type) return &d;
    return nullptr;
}

EffectConfiguration* EffectPooling::RequestRandomEffect(EffectType type, engine::Vector2 position,
                                                        float direction) {
    const EffectData* data = GetData(type);
    const EffectProperty* property = data ? data->GetRandomData() : nullptr;
    if (!property) {
        engine::Debug::LogError("no effect design of category " + std::to_string(static_cast<int>(type)));
        return nullptr;
    }
    return RequestEffect(*property, position, direction);
}

EffectConfiguration* EffectPooling::RequestEffect(const EffectProperty& property, engine::Vector2 position,
                                                  float direction) {
    EffectConfiguration* effect = GetEffect();
    if (!effect) return nullptr;
    effect->Configure(property);
    effect->SetPosition(position, property.Offset(), direction);
    // Configure only marks the object in use; without this wait its Update would never free it,
    // and GetEffect would pass over it from then on.
    DisableDelay(property, *effect);
    return effect;
}

EffectConfiguration* EffectPooling::GetEffect() {
    for (EffectConfiguration* e : objectData)
        if (!e->enable) return e;
    return CreateEffect();
}

EffectConfiguration* EffectPooling::CreateEffect() {
    engine::GameObject* root = engine().Instantiate(objectReference, {});
    EffectConfiguration* effect = root ? root->GetComponentInChildren<EffectConfiguration>(true) : nullptr;
    if (!effect) {
        engine::Debug::LogError("effect template \"" + objectReference + "\" cannot be made");
        // The root was made but carries no effect component, so it is removed rather than left in
        // the scene unused.
        if (root) engine().Destroy(root);
        return nullptr;
    }
    // Puts the new object into the free state before it is listed, whatever state the template
    // gave it.
    effect->Disable();
    objectData.push_back(effect);
    return effect;
}

void EffectPooling::DisableDelay(const EffectProperty& property, EffectConfiguration& effect) {
    effect.StartDisplayTime(property.CoolDown());
}

size_t EffectPooling::ShowingCount() const {
    size_t n = 0;
    for (const EffectConfiguration* e : objectData) n += e->enable;
    return n;
}

}  // namespace arena
