/*
 * Lends out reusable technique objects and takes them back. RequestTechnique picks a free object
 * or creates one, configures it, marks it in use, shows it and, if the design moves, joins it to
 * the per-frame list. An object comes back through the explosion overload of DisableTechnique or
 * through DisableDelay, both of which end in the silent overload. The enable flag on
 * TechniqueComponent tells free from in use. Templates, pooled lists and warm counts are all
 * indexed by the number of the TechniqueType, so their order must agree.
 */
#include "techniques/TechniquePooling.hpp"

#include "techniques/TechniqueFeel.hpp"

#include "core/SceneRegistries.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "techniques/BaseSpecialArt.hpp"
#include "techniques/ControllerUpdate.hpp"
#include "techniques/EffectPooling.hpp"
#include "techniques/TechniqueComponent.hpp"
#include "techniques/TechniqueFeel.hpp"
#include "techniques/TechniqueMovement.hpp"

namespace arena {
namespace {

size_t Index(TechniqueType type) {
    // A negative type wraps to a huge index, so the callers' single upper-bound test rejects it
    // too.
    return static_cast<size_t>(static_cast<int32_t>(type));
}

}  // namespace

void TechniquePooling::Awake() {
    instance = this;
    // Start indexes this list by template number without a check of its own, so it must be at
    // least that long by then.
    if (instantiatedList.size() < specialObjectData.size()) instantiatedList.resize(specialObjectData.size());
    for (size_t i = 0; i < instantiatedList.size(); ++i)
        instantiatedList[i].type = static_cast<TechniqueType>(i);
}

void TechniquePooling::Start() {
    for (size_t i = 0; i < warmCount.size() && i < specialObjectData.size(); ++i) {
        const auto type = static_cast<TechniqueType>(i);
        instantiatedList[i].data.reserve(static_cast<size_t>(std::max(warmCount[i], 0)) + 8);
        // A failed creation adds nothing to the count, so without the break the loop would never
        // end.
        while (static_cast<int>(PooledCount(type)) < warmCount[i])
            if (!CreateTechnique(type)) break;
    }
}

void TechniquePooling::OnDestroy() {
    // If another pool has taken over as the instance, it stays in place.
    if (instance == this) instance = nullptr;
    // The pooled objects may outlive the pool during a scene teardown: they must not call back.
    // A pooled object that never woke up gets no destroy callback of its own, so only handles
    // tell which of them are still there.
    for (auto& configuration : pooledConfigurations_)
        if (configuration) configuration->ownerPool = nullptr;
    pooledConfigurations_.clear();
    instantiatedList.clear();
}

ControllerUpdate* TechniquePooling::UpdateList() const {
    // A list set on the pool wins over the arena's. With neither, Register receives null and the
    // object stays where it was placed.
    if (updateList) return updateList;
    return ArenaComponents::instance ? ArenaComponents::instance->Update : nullptr;
}

TechniqueComponent* TechniquePooling::RequestTechnique(
    const TechniqueProperty& property, engine::Vector2 offset, int alternative, engine::Vector2 position,
    float direction, bool isNetworkClient, int ownerLayer, float attributePower, int playerNetworkId,
    int instanceId, TechniqueFinishCallback onFinishTechnique) {
    TechniqueComponent* c = GetTechnique(property.type);
    if (!c || !c->configuration) return nullptr;
    TechniqueConfiguration& cfg = *c->configuration;
    cfg.Configure(property, direction, isNetworkClient, attributePower, playerNetworkId, instanceId,
                  std::move(onFinishTechnique));
    if (c->art) c->art->Configure(property, property.layer, alternative);
    cfg.ConfigureLayer(isNetworkClient, ownerLayer);
    // From here on GetTechnique skips this object; until now it still counted as free.
    c->enable = true;
    // Only the x offset is mirrored: position (4, 1), offset (0.5, 0.2) and direction -1 give
    // (3.5, 1.2). Placing it before activation keeps it from showing at the spot where its last
    // use ended.
    cfg.SetPosition({position.x + offset.x * direction, position.y + offset.y});
    if (cfg.specialObject) cfg.specialObject->SetActive(true);
    if (property.settings.move && c->movement) c->movement->Register(UpdateList());
    if (property.destroySettings.Enable) cfg.StartLifetime(property.destroySettings.TimeToDestroy);
    return c;
}

TechniqueComponent* TechniquePooling::GetTechnique(TechniqueType specialType) {
    const size_t i = Index(specialType);
    // A linear search that stops at the first free object, so those early in the list are reused
    // most.
    if (i < instantiatedList.size())
        for (TechniqueComponent* c : instantiatedList[i].data)
            if (!c->enable) return c;
    return CreateTechnique(specialType);
}

TechniqueComponent* TechniquePooling::CreateTechnique(TechniqueType specialType) {
    const size_t i = Index(specialType);
    if (i >= specialObjectData.size()) {
        engine::Debug::LogError("no technique template for type " + std::to_string(i));
        return nullptr;
    }
    if (instantiatedList.size() < specialObjectData.size()) instantiatedList.resize(specialObjectData.size());
    const std::string& name = specialObjectData[i].specialObject;
    engine::GameObject* root = engine().Instantiate(name, {});
    TechniqueConfiguration* cfg = root ? root->GetComponentInChildren<TechniqueConfiguration>(true) : nullptr;
    TechniqueComponent* c = cfg ? cfg->_components : nullptr;
    // A template without a configuration, or whose configuration has no component handle, is
    // unusable; its root is destroyed so that no stray object stays in the scene.
    if (!c) {
        engine::Debug::LogError("technique template \"" + name + "\" cannot be made");
        if (root) engine().Destroy(root);
        return nullptr;
    }
    cfg->ownerPool = this;
    // The object enters the list free and hidden; RequestTechnique is what takes it into use.
    c->enable = false;
    if (cfg->specialObject) cfg->specialObject->SetActive(false);
    instantiatedList[i].data.push_back(c);
    // OnDestroy relies on this handle to reach the configuration, since the raw pointers in the
    // lists cannot tell whether an object still exists.
    pooledConfigurations_.emplace_back(c->configuration);
    return c;
}

engine::Vector2 TechniquePooling::ExplosionPosition(const TechniqueProperty& property,
                                                    engine::Vector2 atPosition, bool hitPlayer,
                                                    float objectScale) {
    const engine::Vector2 offset =
        hitPlayer ? property.explosionSettings.playerOffset : property.explosionSettings.position;
    // An end at (5, 2) with offset (0.5, 0.3) and scale -1 gives (4.5, 2.3).
    return {atPosition.x + offset.x * objectScale, atPosition.y + offset.y};
}

void TechniquePooling::DisableTechnique(engine::Vector2 atPosition, const TechniqueProperty& property,
                                        engine::GameObject* /*specialObject*/, bool hitPlayer,
                                        TechniqueComponent& components) {
    TechniqueConfiguration* cfg = components.configuration;
    // An object already back in the pool is ignored, so a second contact after its end brings no
    // second callback or explosion.
    if (!cfg || !components.enable) return;
    if (cfg->onParent) cfg->RemoveChild();
    // The callback may release this object itself (the caster lets go of its sustained objects);
    // run a copy so that it survives whatever the caster does.
    if (TechniqueFinishCallback finish = cfg->onFinishTechnique) finish();
    const float direction = components.movement ? components.movement->moveDirection.x : 1.0f;
    const engine::Vector2 at = ExplosionPosition(property, atPosition, hitPlayer, cfg->objectScale);
    if (EffectPooling* effects = EffectPooling::instance)
        effects->RequestRandomEffect(EffectType::Explosion, at, direction);
    // The sparks are made before the release, while the object still carries the settings of this
    // use.
    TechniqueImpact(property, components, at);
    DisableTechnique(components);
}

void TechniquePooling::DisableTechnique(TechniqueComponent& components) {
    TechniqueConfiguration* cfg = components.configuration;
    if (cfg && cfg->onParent) cfg->RemoveChild();
    // Without this the per-frame list would go on moving a hidden object.
    if (components.movement) components.movement->Unregister();
    components.enable = false;
    if (cfg) {
        cfg->StopUse();
        // Dropped without being called, so the callback of this use cannot fire at the end of the
        // next one.
        cfg->onFinishTechnique = nullptr;
        if (cfg->specialObject) cfg->specialObject->SetActive(false);
    }
}

void TechniquePooling::DisableDelay(const TechniqueProperty& /*property*/,
                                    engine::GameObject* /*specialObject*/, TechniqueComponent& components,
                                    const TechniqueFinishCallback& onFinishTechnique) {
    TechniqueFinishCallback finish = onFinishTechnique;  // the release below clears the object's own copy
    // The reverse of the explosion overload: the object is already free when the callback runs, so
    // a technique requested from inside it may get this same object.
    DisableTechnique(components);
    if (finish) finish();
}

size_t TechniquePooling::PooledCount(TechniqueType type) const {
    const size_t i = Index(type);
    // A type beyond the lists counts as zero rather than being an error.
    return i < instantiatedList.size() ? instantiatedList[i].data.size() : 0;
}

size_t TechniquePooling::InUseCount(TechniqueType type) const {
    const size_t i = Index(type);
    size_t n = 0;
    if (i < instantiatedList.size())
        for (const TechniqueComponent* c : instantiatedList[i].data) n += c->enable;
    return n;
}

void TechniquePooling::Forget(TechniqueComponent& components) {
    // The type is not passed in, so every list is searched. The lists hold raw pointers: an object
    // destroyed without this call would leave one dangling for GetTechnique to read.
    for (auto& list : instantiatedList) std::erase(list.data, &components);
}

}  // namespace arena
