/*
 * Keeps a body's settings in component fields and mirrors them into a Box2D body while a
 * PhysicsWorld holds one. Enabling registers the component with the engine's world; disabling or
 * destroying it unregisters it. Setters store the value first and forward it only when body_ is
 * set, so values given earlier stay in the fields. Body type, mass and the simulated state go
 * through the world instead of straight to Box2D. Angles are degrees here and radians in Box2D.
 */
#include "platform/physics/Rigidbody2D.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/detail/Box2DConvert.hpp"

namespace engine {

using physics::FromB2;
using physics::kDegToRad;
using physics::kRadToDeg;
using physics::ToB2;

Rigidbody2D::~Rigidbody2D() {
    if (world_ && body_) world_->Unregister(*this);
}

void Rigidbody2D::OnEnable() {
    PhysicsWorld* w = engine().Get<PhysicsWorld>();
    if (!w) {
        Debug::LogWarning("Rigidbody2D on \"" + gameObject().name() + "\": the engine has no physics world");
        return;
    }
    w->Register(*this);
}

void Rigidbody2D::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void Rigidbody2D::SetKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    if (body_) world_->UpdateBodyType(*this);
}

Vector2 Rigidbody2D::velocity() const {
    // A proxied body is static in Box2D and cannot carry a velocity, so the stored field is the
    // real value.
    if (!body_ || proxied_) return velocity_;
    return moving_ ? savedVelocity_ : FromB2(body_->GetLinearVelocity());
}

namespace {
// Rejects NaN and infinity with a warning, so the caller returns before it changes any state.
bool Usable(Vector2 v, const char* what, const GameObject& go) {
    if (physics::Finite(v)) return true;
    Debug::LogWarning(std::string("Rigidbody2D on \"") + go.name() + "\": ignored a non-finite " + what);
    return false;
}
}  // namespace

void Rigidbody2D::SetVelocity(Vector2 v) {
    if (!Usable(v, "velocity", gameObject())) return;
    velocity_ = v;
    if (body_ && !proxied_) body_->SetLinearVelocity(ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
    return body_ && !proxied_ ? body_->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    // The scalar travels as the x of a vector whose y is 0, which reuses the same finite check.
    if (!Usable({degreesPerSecond, 0.0f}, "angular velocity", gameObject())) return;
    angularVelocity_ = degreesPerSecond;
    if (body_ && !proxied_) body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!std::isfinite(scale)) return;
    gravityScale_ = scale;
    if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetDrag(float drag) {
    if (!std::isfinite(drag)) return;
    // Negative drag becomes 0, since negative damping would speed the body up.
    drag_ = drag < 0 ? 0 : drag;
    if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    if (!std::isfinite(drag)) return;
    angularDrag_ = drag < 0 ? 0 : drag;
    if (body_) body_->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetMass(float mass) {
    if (!std::isfinite(mass)) return;
    // Zero and negative masses become 0.0001, so the stored mass is always positive.
    mass_ = mass > 1e-4f ? mass : 1e-4f;
    if (body_) world_->ApplyMass(*this);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (!body_) return;
    body_->SetFixedRotation(freeze);
    // Box2D recomputes the mass from the fixtures when fixed rotation changes, so mass_ has to be
    // applied again afterwards.
    world_->ApplyMass(*this);
}

void Rigidbody2D::SetSimulated(bool simulated) {
    simulated_ = simulated;
    if (body_) world_->ApplyEnabled(*this);
}

Vector2 Rigidbody2D::position() const {
    return body_ ? FromB2(body_->GetPosition()) : transform().position();
}

float Rigidbody2D::rotation() const {
    return body_ ? body_->GetAngle() * kRadToDeg : transform().rotation();
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    // The finite check comes last, so a body that ignores forces logs no warning.
    if (!body_ || isKinematic_ || !simulated_ || !Usable(force, "force", gameObject())) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter(ToB2(force), true);
    else
        body_->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::MovePosition(Vector2 position) {
    if (!Usable(position, "position", gameObject())) return;
    if (!body_) {
        transform().SetPosition(position);
        return;
    }
    // Only records the target; a second call before it is used replaces the first.
    moveTarget_ = position;
    hasMove_ = true;
}

}  // namespace engine
