#pragma once
// The per-use state of a pooled technique object: owner, carried power, hit circle, tags, layer,
// scale, attachment and lifetime.
#include <functional>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Math.hpp"
#include "techniques/DelayTimer.hpp"
#include "techniques/ITechniqueHit.hpp"
#include "catalogue/TechniqueData.hpp"

namespace engine {
class CircleCollider2D;
}

namespace arena {

class TechniqueComponent;
class TechniqueCollider;
class TechniquePooling;

/// Called when a sustained technique's object ends (by its lifetime or a contact). Keep what the
/// callback captures small (a handle or a pointer) so that it is stored without allocating.
using TechniqueFinishCallback = std::function<void()>;

/// Configures a pooled technique object for one use and carries what a fighter it hits needs: the
/// damage class, the caster's power at cast time and the caster's network id.
class TechniqueConfiguration : public engine::Component, public ITechniqueHit {
public:
    /// Back reference to the pool handle (set by the template).
    TechniqueComponent* _components = nullptr;
    /// The contact handler (set by the template).
    TechniqueCollider* _techniqueCollider = nullptr;
    /// The caster's network id.
    int playerNetworkId = 0;
    /// Instance id of the caster's root object (see CasterInstanceId); contacts with the caster's
    /// object tree are ignored.
    int ownerInstanceId = -1;
    /// The object's root: activated, positioned and scaled (set by the template).
    engine::GameObject* specialObject = nullptr;
    /// The part that carries the tags, the layer and the hit circle (set by the template).
    engine::Transform* specialHeadTransform = nullptr;
    /// The hit circle (set by the template).
    engine::CircleCollider2D* baseCollider = nullptr;
    /// The technique being shown (owned by the technique catalogue); null while free.
    const TechniqueProperty* localProperty = nullptr;
    /// The caster's finish callback (the local fighter's sustained techniques only), or none.
    TechniqueFinishCallback onFinishTechnique;
    /// The caster's power at cast time.
    float specialPower = 0.0f;
    /// Attached to the caster's body.
    bool onParent = false;
    /// Horizontal scale of the root: the facing direction, or 1 when attached.
    float objectScale = 1.0f;
    /// The hit circle is enabled.
    bool colliderStatus = true;
    /// The pool that made the object (set by the pool).
    TechniquePooling* ownerPool = nullptr;

    /// The instance id a caster passes for itself: the slot of the root of `object`'s tree.
    static int CasterInstanceId(const engine::GameObject& object);

    int OwnerInstanceId() const { return ownerInstanceId; }
    int PlayerNetworkId() const override { return playerNetworkId; }
    const TechniqueProperty* Property() const { return localProperty; }
    engine::Transform* HeadTransform() const { return specialHeadTransform; }
    const TechniqueFinishCallback& OnFinishTechnique() const { return onFinishTechnique; }
    float SpecialPower() const override { return specialPower; }
    float ObjectScale() const { return objectScale; }
    TechniqueComponent* Components() const { return _components; }
    bool ColliderStatus() const { return colliderStatus; }
    bool OnParent() const { return onParent; }
    void SetOnParent(bool value) { onParent = value; }
    /// The damage class of the technique being shown.
    TechniqueDamageType HitDamageType() const override;

    /// Sets up the object for one use: owner, finish callback, collider, movement, scale, carried
    /// power, hit circle and tags.
    void Configure(const TechniqueProperty& property, float direction, bool isNetworkClient, float ownerPower,
                   int networkId, int ownerInstance, TechniqueFinishCallback finish);
    /// Root's horizontal scale := `scaleX` (remembered as objectScale).
    void SetScale(float scaleX);
    /// Hit circle := the design's offset and radius.
    void UpdateCollider(const ColliderProperties& colliderProperty);
    /// The head carries "PlayerTechnique" for the local fighter's objects, "OpponentTechnique" otherwise.
    void ConfigureTag(bool isNetworkClient);
    /// The head's layer from the caster's: 13 gives 22, 12 gives 21, any other 24 (local) or 25 (replica).
    void ConfigureLayer(bool isNetworkClient, int ownerLayer);
    /// The head's physics layer := `layer`.
    void SetLayer(int layer);
    /// The root's world position := `position`.
    void SetPosition(engine::Vector2 position);
    /// Attaches the object to `target`, keeping its world position.
    void SetChild(engine::Transform& target);
    /// Detaches the object, keeping its world position.
    void RemoveChild();
    /// Ends the object with an explosion at `atPosition` (through the pool).
    void Disable(engine::Vector2 atPosition, bool hitPlayer);

    /// Records a contact that ends the object; it is carried out at the end of this frame (see
    /// TechniqueCollider), and later contacts are ignored until then. The lifetime stops now.
    void RequestDisable(engine::Vector2 atPosition, bool hitPlayer);
    /// True between a contact that ends the object and the end of its frame.
    bool DisablePending() const { return disablePending_; }

    /// Starts the lifetime: after `seconds` the object is released silently and the finish
    /// callback runs.
    void StartLifetime(float seconds) { lifetime_.Start(seconds); }
    /// True while the lifetime runs.
    bool LifetimeRunning() const { return lifetime_.Running(); }
    /// Stops what runs on this object for one use (lifetime, pending end).
    void StopUse();

    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    DelayTimer lifetime_;
    bool disablePending_ = false;
    engine::Vector2 pendingPosition_;
    bool pendingHitPlayer_ = false;
};

}  // namespace arena
