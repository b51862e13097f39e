/*
 * Computes world values on demand by walking up the parent chain; nothing is cached, so a change
 * to a parent shows in its descendants at the next read. The setters for world values convert into
 * the parent's space and store only local ones. SetParent changes the links on both sides together
 * and refuses cycles, because the walks up the chain would never end in one.
 */
#include "platform/core/Transform.hpp"

#include <algorithm>
#include <cstddef>

#include "platform/core/GameObject.hpp"

namespace engine {
namespace {
Vector2 Rotate(Vector2 v, float degrees) {
    if (degrees == 0.0f) return v;
    float r = degrees * Mathf::PI / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Vector2 Transform::TransformPoint(Vector2 local) const {
    // Scale, then rotate, then move: with scale (2, 2), rotation 90 and position (5, 0), local (1,
    // 0) becomes (2, 0), then (0, 2), then (5, 2).
    Vector2 p = Rotate(Vector2::Scale(local, localScale_), localRotation_) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vector2 Transform::InverseTransformPoint(Vector2 world) const {
    // Undoes TransformPoint in reverse, so the ancestors' part comes off first.
    Vector2 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = Rotate(p - localPosition_, -localRotation_);
    // A zero scale has no inverse, so that axis gives 0 instead of dividing by zero.
    return {localScale_.x != 0 ? p.x / localScale_.x : 0.0f, localScale_.y != 0 ? p.y / localScale_.y : 0.0f};
}

Vector2 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vector2 p) { localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p; }

Vector2 Transform::lossyScale() const {
    return parent_ ? Vector2::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

float Transform::rotation() const { return parent_ ? parent_->rotation() + localRotation_ : localRotation_; }

void Transform::SetRotation(float degrees) {
    localRotation_ = parent_ ? degrees - parent_->rotation() : degrees;
}

float Transform::depth() const { return parent_ ? parent_->depth() + localDepth_ : localDepth_; }

void Transform::SetParent(Transform* parent, bool keepWorldPosition) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // Both values must be read before the links change, as they walk the old parent chain.
    Vector2 world = position();
    float worldRot = rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPosition) {
        // Local scale and depth are left as they are, so their world values may change with the
        // new parent.
        SetPosition(world);
        SetRotation(worldRot);
    }
    owner_.OnParentChanged();
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    const auto self = std::find(sib.begin(), sib.end(), this);
    if (self == sib.end()) return;
    const auto from = self - sib.begin();
    const auto last = static_cast<std::ptrdiff_t>(sib.size()) - 1;
    // Among A B C D, moving A to 2 gives B C A D; an index of 99 is taken as 3.
    const std::ptrdiff_t to = std::clamp<std::ptrdiff_t>(index, 0, last);
    // One rotation of the range between the two places keeps every other child's order.
    if (to < from)
        std::rotate(sib.begin() + to, sib.begin() + from, sib.begin() + from + 1);
    else if (to > from)
        std::rotate(sib.begin() + from, sib.begin() + from + 1, sib.begin() + to + 1);
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->gameObject().name() == name) return c;
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform itself, so SetParent also refuses to make an object its own parent.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace engine
