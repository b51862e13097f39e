#pragma once
// The contact handler of a technique object's hit circle, with the clash rules between techniques.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "catalogue/TechniqueData.hpp"

namespace engine {
class Collider2D;
class Transform;
}  // namespace engine

namespace arena {

class TechniqueConfiguration;

/// Decides what a contact does to a technique object. The contact is ignored when it is with the
/// caster, when the design ignores contacts, or ground it ignores; a clash with another technique
/// follows the damage classes (a small ball ends against a larger technique, which flies on; two of
/// a kind end each other); anything else ends the object with an explosion, offset for a fighter hit.
///
/// The end itself is carried out at the end of the frame rather than inside the contact callback:
/// the other side of the same contact (a fighter that takes the hit, a technique that clashes) must
/// still hear it, which it would not if this object left the physics world first.
class TechniqueCollider : public engine::Component {
public:
    /// The transform whose position is the hit position (set by the template).
    engine::Transform* objectTransform = nullptr;
    /// The object's configuration (set on every use).
    TechniqueConfiguration* techniqueConfiguration = nullptr;
    /// The object's technique type (set on every use).
    TechniqueType type = TechniqueType::EnergyBall;
    /// The last contact that ended the object was a fighter.
    bool hitPlayer = false;

    /// Points the handler at `configuration` for a use of a technique of `techniqueType`.
    void Configure(TechniqueType techniqueType, TechniqueConfiguration& configuration);
    /// Ends the object at `hitPosition` (forwarded to the configuration, at the end of the frame).
    void Disable(engine::Vector2 hitPosition, bool hitFighter);

    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace arena
