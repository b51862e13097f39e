#pragma once
// Moves a technique object each frame while it is in the arena's per-frame list.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "techniques/ControllerUpdate.hpp"
#include "techniques/IEasyUpdate.hpp"

namespace engine {
class Rigidbody2D;
class Transform;
}  // namespace engine

namespace arena {

class TechniqueAttributes;
struct SpecialAttributesProperty;

/// Moves `objectTransform` along `moveDirection` at the object's travel speed, within its parent's
/// space: a ball (a root) moves in the world, a beam's head moves within its root, so the root's
/// horizontal scale mirrors it.
class TechniqueMovement : public engine::Component, public IEasyUpdate {
public:
    /// The travel speed (set by the template).
    TechniqueAttributes* _attributes = nullptr;
    /// The object's body (set by the template; the movement does not use it).
    engine::Rigidbody2D* rb = nullptr;
    /// The transform that is moved (set by the template).
    engine::Transform* objectTransform = nullptr;
    /// Direction of travel in the moved transform's parent space.
    engine::Vector2 moveDirection{1.0f, 0.0f};

    /// Direction of travel.
    engine::Vector2 MoveDirection() const { return moveDirection; }

    /// Travel speed := `attributes.speed`; direction := (`direction`, 0).
    void Configure(const SpecialAttributesProperty& attributes, float direction);
    /// One frame of travel: moveDirection × frame time × speed, rotated by the transform's own rotation.
    void EasyUpdate() override;
    /// Reverses the horizontal direction of travel (kept for authored events; nothing calls it).
    void RefletDirection();

    /// Joins `list` (leaving any list it was in first).
    void Register(ControllerUpdate* list);
    /// Leaves the list it joined, if any.
    void Unregister();
    /// True while it is in a per-frame list.
    bool Registered() const;

    void OnDestroy() override { Unregister(); }

private:
    engine::Handle<ControllerUpdate> list_;
};

}  // namespace arena
