/*
 * Carries a technique object through one use, from setup to release. Configure binds the design,
 * owner and finish callback, then prepares the contact handler, movement, scale, hit circle and
 * tags. A use ends either by a contact, which RequestDisable records and LateUpdate carries out,
 * or by the lifetime, which Update checks. Both ways go through the owning pool when there is one
 * and end the object locally otherwise.
 */
#include "techniques/TechniqueConfiguration.hpp"

#include "platform/core/Engine.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "techniques/TechniqueCollider.hpp"
#include "techniques/TechniqueComponent.hpp"
#include "techniques/TechniqueLayers.hpp"
#include "techniques/TechniqueMovement.hpp"
#include "techniques/TechniquePooling.hpp"

namespace arena {

int TechniqueConfiguration::CasterInstanceId(const engine::GameObject& object) {
    // Climbs to the topmost parent, so a hand under an arm under a root with index 7 gives 7, as
    // does the root itself.
    const engine::Transform* t = &object.transform();
    while (t->parent()) t = t->parent();
    return static_cast<int>(t->gameObject().objectIndex());
}

TechniqueDamageType TechniqueConfiguration::HitDamageType() const {
    return localProperty ? localProperty->damageType : TechniqueDamageType::EnergyBall;
}

// Does not set the layer or start the lifetime; those are separate calls. The design is kept by
// address, so it must outlive the use.
void TechniqueConfiguration::Configure(const TechniqueProperty& property, float direction,
                                       bool isNetworkClient, float ownerPower, int networkId,
                                       int ownerInstance, TechniqueFinishCallback finish) {
    localProperty = &property;
    onFinishTechnique = std::move(finish);
    playerNetworkId = networkId;
    ownerInstanceId = ownerInstance;
    if (_techniqueCollider) _techniqueCollider->Configure(property.type, *this);
    // A beam always travels along its root's x axis; the root's scale mirrors it.
    if (_components && _components->movement)
        _components->movement->Configure(property.attributes,
                                         property.type == TechniqueType::Blast ? 1.0f : direction);
    // With direction -1 a ball gets -1 for both movement and scale, while a beam gets movement 1
    // and scale -1.
    SetScale(direction);
    specialPower = ownerPower;
    UpdateCollider(property.collider);
    ConfigureTag(isNetworkClient);
}

void TechniqueConfiguration::SetScale(float scaleX) {
    objectScale = scaleX;
    if (specialObject) specialObject->transform().SetLocalScale({scaleX, 1.0f});
}

void TechniqueConfiguration::UpdateCollider(const ColliderProperties& colliderProperty) {
    if (!baseCollider) return;
    baseCollider->SetOffset(colliderProperty.offSet);
    baseCollider->SetRadius(colliderProperty.radius);
    // Only records whether the circle is enabled at this moment; nothing here switches it on or
    // off.
    colliderStatus = baseCollider->enabled();
}

void TechniqueConfiguration::ConfigureTag(bool isNetworkClient) {
    if (!specialHeadTransform) return;
    engine::GameObject& head = specialHeadTransform->gameObject();
    head.AddTag(isNetworkClient ? techniquetags::kPlayerTechnique : techniquetags::kOpponentTechnique);
    // A reused object may still carry the other side's tag from its previous use, so that one has
    // to be taken off.
    head.RemoveTag(isNetworkClient ? techniquetags::kOpponentTechnique : techniquetags::kPlayerTechnique);
}

void TechniqueConfiguration::ConfigureLayer(bool isNetworkClient, int ownerLayer) {
    int layer;
    // The two team layers take precedence over isNetworkClient, which decides only when the caster
    // is on neither.
    if (ownerLayer == 13)
        layer = techniquelayers::kTeam2;
    else if (ownerLayer == 12)
        layer = techniquelayers::kTeam1;
    else
        layer = isNetworkClient ? techniquelayers::kLocal : techniquelayers::kReplica;
    SetLayer(layer);
}

void TechniqueConfiguration::SetLayer(int layer) {
    if (specialHeadTransform) specialHeadTransform->gameObject().SetLayer(layer);
}

void TechniqueConfiguration::SetPosition(engine::Vector2 position) {
    if (specialObject) specialObject->transform().SetPosition(position);
}

void TechniqueConfiguration::SetChild(engine::Transform& target) {
    if (!specialObject) return;
    onParent = true;
    specialObject->transform().SetParent(&target, true);
}

void TechniqueConfiguration::RemoveChild() {
    onParent = false;
    if (specialObject) specialObject->transform().SetParent(nullptr, true);
}

void TechniqueConfiguration::Disable(engine::Vector2 atPosition, bool hitPlayer) {
    if (!_components || !localProperty) return;
    if (ownerPool) {
        ownerPool->DisableTechnique(atPosition, *localProperty, nullptr, hitPlayer, *_components);
    } else {
        // Not made by a pool (a hand-built object): just end it.
        StopUse();
        // The contact handler checks this flag, so later contacts on the ended object are ignored.
        _components->enable = false;
        if (specialObject) specialObject->SetActive(false);
    }
}

void TechniqueConfiguration::RequestDisable(engine::Vector2 atPosition, bool hitPlayer) {
    // The first contact of the frame wins; its position and hit kind are not overwritten by later
    // ones.
    if (disablePending_) return;
    disablePending_ = true;
    pendingPosition_ = atPosition;
    pendingHitPlayer_ = hitPlayer;
    // Keeps Update from ending the object a second time by its lifetime while this request waits.
    lifetime_.Stop();
}

void TechniqueConfiguration::StopUse() {
    lifetime_.Stop();
    disablePending_ = false;
}

void TechniqueConfiguration::Update() {
    if (!lifetime_.Due() || !_components || !localProperty) return;
    if (ownerPool) {
        ownerPool->DisableDelay(*localProperty, specialObject, *_components, onFinishTechnique);
    } else {
        // Copied because the callback may configure this object again, which would replace the
        // stored function while it is running.
        TechniqueFinishCallback finish = onFinishTechnique;
        Disable(transform().position(), false);
        if (finish) finish();
    }
}

void TechniqueConfiguration::LateUpdate() {
    if (!disablePending_) return;
    // Lowered before the call, so the flag is already down if ending the object leads to its
    // reuse.
    disablePending_ = false;
    Disable(pendingPosition_, pendingHitPlayer_);
}

void TechniqueConfiguration::OnDestroy() {
    if (ownerPool && _components) ownerPool->Forget(*_components);
}

}  // namespace arena
