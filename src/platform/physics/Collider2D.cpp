#include "platform/physics/Collider2D.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace engine {

Collider2D::~Collider2D() {
    // Normally OnDisable has left the world already; a half-destroyed collider is never handed
    // to callbacks, so this removal is silent.
    if (world_ && serial_) world_->Unregister(*this, false);
}

void Collider2D::OnEnable() {
    PhysicsWorld* w = engine().Get<PhysicsWorld>();
    if (!w) {
        Debug::LogWarning("collider on \"" + gameObject().name() + "\": the engine has no physics world");
        return;
    }
    w->Register(*this);
}

void Collider2D::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void Collider2D::Changed() {
    if (world_ && serial_) world_->RefreshCollider(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return world_ && serial_ ? world_->FindBodyFor(*this) : nullptr;
}

}  // namespace engine
