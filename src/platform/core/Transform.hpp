#pragma once
// Position, scale and rotation of a game object within its parent.
#include <string_view>
#include <vector>

#include "platform/core/Math.hpp"

namespace engine {

class GameObject;

/// The place of a game object: local position, scale and rotation relative to its parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    /// The object this transform belongs to.
    GameObject& gameObject() const { return owner_; }

    /// Position relative to the parent.
    Vector2 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector2 p) { localPosition_ = p; }
    /// Scale relative to the parent (a negative x mirrors the object).
    Vector2 localScale() const { return localScale_; }
    void SetLocalScale(Vector2 s) { localScale_ = s; }
    /// Rotation in degrees (counter-clockwise) relative to the parent.
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) { localRotation_ = degrees; }
    /// Depth used for drawing order among siblings (larger is nearer the viewer).
    float localDepth() const { return localDepth_; }
    void SetLocalDepth(float z) { localDepth_ = z; }

    /// World position.
    Vector2 position() const;
    /// Moves the object so that its world position becomes `p`.
    void SetPosition(Vector2 p);
    /// World scale (product of the chain of local scales).
    Vector2 lossyScale() const;
    /// World rotation in degrees.
    float rotation() const;
    void SetRotation(float degrees);
    /// World depth.
    float depth() const;

    /// Maps a point from this transform's local space to world space.
    Vector2 TransformPoint(Vector2 local) const;
    /// Maps a world point into this transform's local space.
    Vector2 InverseTransformPoint(Vector2 world) const;
    /// Adds `delta` to the world position.
    void Translate(Vector2 delta) { SetPosition(position() + delta); }

    /// The parent transform, or null for a root.
    Transform* parent() const { return parent_; }
    /// Re-parents; with `keepWorldPosition` the world position is kept, otherwise the local one.
    void SetParent(Transform* parent, bool keepWorldPosition = true);
    /// The children in the order they were attached.
    const std::vector<Transform*>& children() const { return children_; }
    /// Number of children.
    size_t childCount() const { return children_.size(); }
    /// The child at `index` (no bounds check beyond the vector's).
    Transform* GetChild(size_t index) const { return children_.at(index); }
    /// A direct child whose object has this name, or null.
    Transform* Find(std::string_view name) const;
    /// True when `other` is this transform or one of its ancestors.
    bool IsChildOf(const Transform& other) const;
    /// Position among the parent's children (0 for a root).
    int GetSiblingIndex() const;
    /// Moves this transform to `index` among its parent's children, clamped to the list; the
    /// others keep their order. Nothing else changes (no re-parenting, no activation callbacks).
    void SetSiblingIndex(int index);

private:
    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector2 localPosition_{};
    Vector2 localScale_{1.0f, 1.0f};
    float localRotation_ = 0.0f;
    float localDepth_ = 0.0f;
};

}  // namespace engine
