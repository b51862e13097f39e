// The physics world's life cycle, registration, transform synchronisation and the step.
#include "platform/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/physics/detail/Box2DConvert.hpp"

namespace engine {

using physics::FromB2;
using physics::kDegToRad;
using physics::ToB2;

namespace {
// Box2D asserts on degenerate polygons; a box is never thinner than this.
constexpr float kMinHalfExtent = 0.0005f;
// Local placement is recomputed from world floats on each refresh, so tiny rounding differences
// are normal. Without this tolerance they would rebuild the fixture's shape again and again.
constexpr float kShapeEpsilon = 1e-5f;
// Box2D caps a body's travel per step (b2_maxTranslation); a longer MovePosition jumps.
constexpr float kMaxSweep = 0.9f * b2_maxTranslation;

// Turns v anticlockwise: (1, 0) by a quarter turn gives (0, 1). An angle of exactly zero returns v
// untouched, free of rounding.
Vector2 Rotate(Vector2 v, float radians) {
    if (radians == 0.0f) return v;
    float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Compares each axis on its own. A NaN on either side makes the test false, so it counts as a
// change.
bool Near(Vector2 a, Vector2 b) {
    return std::fabs(a.x - b.x) <= kShapeEpsilon && std::fabs(a.y - b.y) <= kShapeEpsilon;
}
bool Near(float a, float b) {
    return std::fabs(a - b) <= kShapeEpsilon;
}
}  // namespace

// Box2D's hooks: solid contacts only (triggers are found by our own pass), filtered by layer.
struct PhysicsWorld::Hooks : b2ContactFilter, b2ContactListener {
    explicit Hooks(PhysicsWorld& w) : world(w) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return world.ShouldCollide(a, b); }
    void BeginContact(b2Contact* contact) override { world.OnBeginContact(contact); }
    PhysicsWorld& world;
};

// The initialiser order matters: gravity is read from settings_, because the parameter has already
// been moved from. In the class, hooks_ is declared before world_, so world_ is destroyed first
// and Box2D does not outlive the filter and listener it points to.
PhysicsWorld::PhysicsWorld(PhysicsSettings settings)
    : settings_(std::move(settings)),
      hooks_(std::make_unique<Hooks>(*this)),
      world_(std::make_unique<b2World>(ToB2(settings_.gravity))) {
    world_->SetContactFilter(hooks_.get());
    world_->SetContactListener(hooks_.get());
    // Sleeping bodies would miss a support that disappears; our worlds are small.
    world_->SetAllowSleeping(false);
    // These are starting capacities, not limits. They spare the early steps repeated allocations.
    bodies_.reserve(64);
    bodyIndex_.reserve(64);
    colliders_.reserve(256);
    pairs_.reserve(256);
    newPairs_.reserve(256);
    queue_.reserve(1024);
    sessions_.reserve(16);
    collisions_.reserve(64);
    contacts_.reserve(64);
    newContacts_.reserve(64);
    collisionEvents_.reserve(128);
    kinematicCandidates_.reserve(64);
    sweep_.reserve(256);
    queryCandidates_.reserve(256);
}

// Runs before the members are destroyed, while both lists still hold their pointers. Afterwards a
// zero serial_ or a null body_ makes a late Unregister return at its first line instead of
// touching freed Box2D objects.
PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world (the engine normally destroys them first) forget it.
    for (Collider2D* c : colliders_) {
        c->world_ = nullptr;
        c->serial_ = 0;
        c->fixture_ = nullptr;
        c->ownBody_ = nullptr;
        c->attached_ = nullptr;
    }
    for (Rigidbody2D* rb : bodies_) {
        rb->world_ = nullptr;
        rb->body_ = nullptr;
    }
}

// Gravity is held twice, in settings_ for the getter and in Box2D for the solver, so both must
// change together.
void PhysicsWorld::SetGravity(Vector2 g) {
    settings_.gravity = g;
    world_->SetGravity(ToB2(g));
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    settings_.layers.Set(a, b, collide);
    for (Collider2D* c : colliders_)
        if (c->fixture_) c->fixture_->Refilter();
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Rigidbody2D& rb) {
    // A body pointer marks a component as registered, so a second call changes nothing.
    if (rb.body_) return;
    Transform& t = rb.transform();
    b2BodyDef def;
    // A kinematic body starts static here. UpdateBodyType makes it b2_kinematicBody once a solid
    // collider is attached.
    def.type = rb.isKinematic_ ? b2_staticBody : b2_dynamicBody;  // no solid fixture yet
    def.position = ToB2(t.position());
    def.angle = t.rotation() * kDegToRad;
    def.linearVelocity = ToB2(rb.velocity_);
    def.angularVelocity = rb.angularVelocity_ * kDegToRad;
    def.linearDamping = rb.drag_;
    def.angularDamping = rb.angularDrag_;
    def.gravityScale = rb.gravityScale_;
    def.fixedRotation = rb.freezeRotation_;
    def.enabled = rb.simulated_ && !rb.isKinematic_;  // a kinematic body starts moved-by-us
    def.allowSleep = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = world_->CreateBody(&def);
    rb.world_ = this;
    // Two poses are remembered: the synced one is the transform's, compared in SyncBody to notice
    // moves by code, and the body one is Box2D's, compared in WriteBack to notice moves by the
    // simulation.
    rb.syncedPos_ = t.position();
    rb.syncedRot_ = t.rotation();
    rb.bodyPos_ = FromB2(rb.body_->GetPosition());
    rb.bodyAngle_ = rb.body_->GetAngle();
    rb.hasMove_ = rb.moving_ = false;
    rb.proxied_ = rb.isKinematic_;
    ApplyMass(rb);
    rb.index_ = bodies_.size();
    bodies_.push_back(&rb);
    BodyByObject entry{&rb.gameObject(), &rb};
    // Inserting at the upper bound keeps the index sorted, which the binary search in FindBodyFor
    // relies on. The entry must exist before the loop below, or that search would not find the new
    // body.
    bodyIndex_.insert(std::upper_bound(bodyIndex_.begin(), bodyIndex_.end(), entry), entry);
    // Colliders already on the object or below it join the body at once.
    for (Collider2D* c : colliders_)
        if (c->attached_ != &rb && FindBodyFor(*c) == &rb) RefreshCollider(*c);
}

// Velocities are copied back to the component first, because the Box2D body that holds them is
// about to go. Registering again then resumes with them.
void PhysicsWorld::Unregister(Rigidbody2D& rb) {
    if (!rb.body_) return;
    if (!rb.proxied_) {
        rb.velocity_ = FromB2(rb.body_->GetLinearVelocity());
        rb.angularVelocity_ = rb.body_->GetAngularVelocity() * physics::kRadToDeg;
        // During a MovePosition the body carries the sweep's velocity, so the one saved before the
        // sweep is kept instead.
        if (rb.moving_) rb.velocity_ = rb.savedVelocity_;
    }
    rb.proxied_ = false;
    // The body's fixtures go with it.
    bool orphans = false;
    for (Collider2D* c : colliders_)
        if (c->attached_ == &rb) {
            // Cleared by hand, since DestroyBody frees the fixtures and would leave these pointers
            // dangling.
            c->fixture_ = nullptr;
            c->attached_ = nullptr;
            orphans = true;
        }
    world_->DestroyBody(rb.body_);
    rb.body_ = nullptr;
    size_t i = rb.index_;
    // Swap and pop: the last body takes the freed slot and learns its new index. Removing the last
    // one just assigns it to itself. The order of bodies_ is therefore not the registration order.
    bodies_[i] = bodies_.back();
    bodies_[i]->index_ = i;
    bodies_.pop_back();
    // Must precede the refresh below, or FindBodyFor would attach the orphans to the body just
    // destroyed.
    std::erase_if(bodyIndex_, [&rb](const BodyByObject& e) { return e.body == &rb; });
    // Its colliders that stay become static (or join a body further up) at once.
    if (orphans)
        for (Collider2D* c : colliders_)
            if (!c->fixture_ && c->gameObject().activeInHierarchy()) RefreshCollider(*c);
}

void PhysicsWorld::Register(Collider2D& c) {
    if (c.serial_) return;
    c.world_ = this;
    // Serials start at 1, as 0 means not registered. They grow with each registration, so they
    // give a stable order even though colliders_ is reshuffled on removal.
    c.serial_ = ++nextSerial_;
    c.attached_ = nullptr;
    c.fixture_ = nullptr;
    c.ownBody_ = nullptr;
    c.index_ = colliders_.size();
    colliders_.push_back(&c);
    RefreshCollider(c);  // in the world at once, for queries before the next step
}

// Takes the collider out of the world completely before the pair lists are handled, so code run
// from there finds it already gone and a nested call returns at once.
void PhysicsWorld::Unregister(Collider2D& c, bool notify) {
    if (!c.serial_) return;
    Rigidbody2D* body = c.attached_;
    // Worked out before attached_ is cleared. It stays null when the body sits on the collider's
    // own object, so that object is not treated as a second recipient.
    GameObject* bodyObject = body && &body->gameObject() != &c.gameObject() ? &body->gameObject() : nullptr;
    DetachFixture(c);
    c.attached_ = nullptr;
    size_t i = c.index_;
    colliders_[i] = colliders_.back();
    colliders_[i]->index_ = i;
    colliders_.pop_back();
    // The pair lists are keyed by serial, so the old value is kept for the clean-up after the
    // field is zeroed.
    uint64_t serial = c.serial_;
    c.serial_ = 0;
    if (notify)
        LeaveContacts(c, serial);
    else
        std::erase_if(contacts_, [serial](const CollisionRecord& r) { return r.sa == serial || r.sb == serial; });
    LeavePairs(c, serial, bodyObject, notify);
}

// ---------------------------------------------------------------- synchronisation

Rigidbody2D* PhysicsWorld::FindBodyFor(const Collider2D& c) const {
    if (bodyIndex_.empty()) return nullptr;
    // Walks from the collider's own object up to the root, so the nearest body wins: with bodies
    // on both a parent and a grandparent, the collider joins the parent's.
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        BodyByObject key{&t->gameObject(), nullptr};
        auto it = std::lower_bound(bodyIndex_.begin(), bodyIndex_.end(), key);
        if (it != bodyIndex_.end() && it->object == key.object) return it->body;
    }
    return nullptr;
}

void PhysicsWorld::SyncBody(Rigidbody2D& rb) {
    Transform& t = rb.transform();
    Vector2 pos = t.position();
    float rot = t.rotation();
    // An exact comparison works because WriteBack stores the values as read back from the
    // transform, so a pose it wrote itself does not look like a move by code.
    if (pos == rb.syncedPos_ && rot == rb.syncedRot_) return;
    if (!physics::Finite(pos) || !std::isfinite(rot)) return;  // a broken transform keeps the last pose
    rb.body_->SetTransform(ToB2(pos), rot * kDegToRad);
    rb.syncedPos_ = pos;
    rb.syncedRot_ = rot;
    // Recording the new pose here keeps WriteBack from mistaking this push for motion made by
    // Box2D.
    rb.bodyPos_ = FromB2(rb.body_->GetPosition());
    rb.bodyAngle_ = rb.body_->GetAngle();
}

// Bodies go first, since RefreshCollider places each collider relative to bodyPos_ and bodyAngle_.
// With stale values a collider that merely moved along with its body would seem to have shifted on
// it.
void PhysicsWorld::SyncTransforms() {
    for (Rigidbody2D* rb : bodies_) SyncBody(*rb);
    for (Collider2D* c : colliders_) RefreshCollider(*c);
}

// Brings one collider up to date with its transform and its own fields: it picks the body,
// rebuilds the world shape used by our own passes, then changes in Box2D what differs. A collider
// without a fixture gets one.
void PhysicsWorld::RefreshCollider(Collider2D& c) {
    Rigidbody2D* rb = FindBodyFor(c);
    if (rb != c.attached_) {
        // Detaching must happen while attached_ still names the old body, which owns the fixture
        // and needs its mass and type worked out again.
        DetachFixture(c);
        c.attached_ = rb;
    }
    // The shape in the world, from the transforms.
    const Transform& t = c.transform();
    Vector2 scale = t.lossyScale();
    Vector2 center = t.TransformPoint(c.offset_);
    float angle = t.rotation() * kDegToRad;
    Collider2D::LocalShape local;
    // A circle stays a circle under uneven scale by taking the larger axis: an extent of 0.5 with
    // scale (2, -3) gives a radius of 1.5.
    local.radius = c.extent_.x * std::max(std::fabs(scale.x), std::fabs(scale.y));
    // A box's extent is its full size, hence the halving: a width of 1 at scale 2 gives a
    // half-width of 1. Mirrored scales count as positive.
    local.half = {std::max(std::fabs(c.extent_.x * scale.x) * 0.5f, kMinHalfExtent),
                  std::max(std::fabs(c.extent_.y * scale.y) * 0.5f, kMinHalfExtent)};
    if (!physics::Finite(center) || !std::isfinite(angle) || !std::isfinite(local.radius) ||
        !physics::Finite(local.half)) {
        if (c.fixture_) return;  // a broken transform or size keeps the last placement
        center = {};
        angle = 0.0f;
        local.radius = 0.0f;
        local.half = {kMinHalfExtent, kMinHalfExtent};
    }
    if (c.kind_ == physics::ShapeKind::Circle) {
        local.half = {};
        c.shape_ = physics::MakeCircle(center, local.radius);
    } else {
        local.radius = 0.0f;
        c.shape_ = physics::MakeBox(center, local.half, angle);
    }
    // The same shape in the frame of the Box2D body that carries it.
    if (rb) {
        // Undoes the body's pose: for a body at (2, 0) turned by 90 degrees, a collider centred at
        // (2, 1) lies at (1, 0) on the body. Without a body the collider's own static body carries
        // the pose instead.
        local.center = Rotate(center - rb->bodyPos_, -rb->bodyAngle_);
        local.angle = angle - rb->bodyAngle_;
    }
    if (!c.fixture_) {
        c.local_ = local;
        c.ownPos_ = center;
        c.ownAngle_ = angle;
        CreateFixture(c);
        return;
    }
    // A collider without a body moves by its static body's pose, leaving the fixture's shape
    // alone.
    if (!rb && (center != c.ownPos_ || angle != c.ownAngle_)) {
        c.ownBody_->SetTransform(ToB2(center), angle);
        c.ownPos_ = center;
        c.ownAngle_ = angle;
    }
    if (!Near(local.center, c.local_.center) || !Near(local.angle, c.local_.angle) ||
        !Near(local.half, c.local_.half) || !Near(local.radius, c.local_.radius)) {
        // Stored only when the tolerance is exceeded, so slow drift adds up against the last
        // applied shape and is still noticed.
        c.local_ = local;
        UpdateFixtureShape(c);
    }
    b2Fixture* f = c.fixture_;
    bool refilter = false;
    if (f->IsSensor() != c.isTrigger_) {
        f->SetSensor(c.isTrigger_);
        refilter = true;
        // Turning a trigger solid, or back, can change whether a kinematic body needs Box2D's
        // solver.
        if (rb) UpdateBodyType(*rb);
    }
    int layer = c.gameObject().layer();
    if (layer != c.layer_) {
        c.layer_ = layer;
        refilter = true;
    }
    if (refilter) f->Refilter();
    if (f->GetFriction() != c.friction_) f->SetFriction(c.friction_);
    if (f->GetRestitution() != c.bounciness_) f->SetRestitution(c.bounciness_);
}

void PhysicsWorld::CreateFixture(Collider2D& c) {
    b2Body* body = nullptr;
    if (c.attached_) {
        body = c.attached_->body_;
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2(c.ownPos_);
        def.angle = c.ownAngle_;
        body = world_->CreateBody(&def);
        c.ownBody_ = body;
    }
    // Locals are enough here, as Box2D clones the shape in CreateFixture.
    b2CircleShape circle;
    b2PolygonShape box;
    b2FixtureDef def;
    if (c.kind_ == physics::ShapeKind::Circle) {
        circle.m_p = ToB2(c.local_.center);
        circle.m_radius = c.local_.radius;
        def.shape = &circle;
    } else {
        box.SetAsBox(c.local_.half.x, c.local_.half.y, ToB2(c.local_.center), c.local_.angle);
        def.shape = &box;
    }
    // Equal density makes each shape weigh by its area; ApplyMass then scales the total to the
    // body's own mass.
    def.density = 1.0f;
    def.friction = c.friction_;
    def.restitution = c.bounciness_;
    def.isSensor = c.isTrigger_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.layer_ = c.gameObject().layer();
    c.fixture_ = body->CreateFixture(&def);
    if (c.attached_) {
        ApplyMass(*c.attached_);
        UpdateBodyType(*c.attached_);
    }
}

// Edits the shape in place, so the fixture and the pointers to it stay valid.
void PhysicsWorld::UpdateFixtureShape(Collider2D& c) {
    b2Shape* shape = c.fixture_->GetShape();
    if (c.kind_ == physics::ShapeKind::Circle) {
        auto* circle = static_cast<b2CircleShape*>(shape);
        circle->m_p = ToB2(c.local_.center);
        circle->m_radius = c.local_.radius;
    } else {
        static_cast<b2PolygonShape*>(shape)->SetAsBox(c.local_.half.x, c.local_.half.y, ToB2(c.local_.center),
                                                      c.local_.angle);
    }
    // Re-placing the body at its own pose refreshes the broad-phase bounds of its fixtures.
    b2Body* body = c.fixture_->GetBody();
    body->SetTransform(body->GetPosition(), body->GetAngle());
    if (c.attached_) ApplyMass(*c.attached_);
}

void PhysicsWorld::DetachFixture(Collider2D& c) {
    if (!c.fixture_) return;
    // Destroying a collider's own static body takes the fixture with it. A fixture on a shared
    // body is removed singly, and that body's mass and type are then updated.
    if (c.ownBody_) {
        world_->DestroyBody(c.ownBody_);
        c.ownBody_ = nullptr;
    } else if (c.attached_ && c.attached_->body_) {
        c.attached_->body_->DestroyFixture(c.fixture_);
        c.fixture_ = nullptr;
        ApplyMass(*c.attached_);
        UpdateBodyType(*c.attached_);
    }
    c.fixture_ = nullptr;
}

// Lets Box2D derive the centre and inertia from the fixtures, then scales the inertia to the
// wanted mass: shapes totalling mass 2 on a body of mass 6 get three times the inertia. Mass is
// held at 0.0001 or more, and a body without fixture mass gets zero inertia.
void PhysicsWorld::ApplyMass(Rigidbody2D& rb) {
    b2Body* b = rb.body_;
    if (!b || b->GetType() != b2_dynamicBody) return;
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    float mass = std::max(rb.mass_, 1e-4f);
    md.I = md.mass > 0.0f ? md.I * (mass / md.mass) : 0.0f;
    md.mass = mass;
    b->SetMassData(&md);
}

void PhysicsWorld::UpdateBodyType(Rigidbody2D& rb) {
    // A kinematic body with only triggers needs nothing from Box2D's solver: it is a static
    // Box2D body that we move ourselves (Box2D makes no contact for it either way). This spares
    // Box2D an island per technique object.
    b2Body* b = rb.body_;
    bool solid = false;
    for (b2Fixture* f = b->GetFixtureList(); f && !solid; f = f->GetNext()) solid = !f->IsSensor();
    b2BodyType want = !rb.isKinematic_ ? b2_dynamicBody : solid ? b2_kinematicBody : b2_staticBody;
    if (b->GetType() == want) return;
    // Read before SetType, because Box2D zeroes the velocity of a body that turns static. A
    // proxied body already keeps its velocity in the component.
    if (!rb.proxied_) {
        rb.velocity_ = FromB2(b->GetLinearVelocity());
        rb.angularVelocity_ = b->GetAngularVelocity() * physics::kRadToDeg;
    }
    b->SetType(want);
    // Must be set before ApplyEnabled, which reads it to decide whether Box2D should keep the body
    // enabled.
    rb.proxied_ = want == b2_staticBody;
    ApplyEnabled(rb);
    // Box2D drops the body's contacts on a change of type and would make the new ones only at
    // the end of the next step, a step late: a body turning dynamic on the ground would seem to
    // leave it for one step. Making them now lets the next step touch them at its start.
    if (!world_->IsLocked()) const_cast<b2ContactManager&>(world_->GetContactManager()).FindNewContacts();
    if (!rb.proxied_) {
        b->SetLinearVelocity(ToB2(rb.velocity_));
        b->SetAngularVelocity(rb.angularVelocity_ * kDegToRad);
    }
    // SetType recomputes mass from density, so the body's own mass has to be applied again.
    ApplyMass(rb);
}

void PhysicsWorld::MoveProxiedBodies(float dt) {
    for (Rigidbody2D* rb : bodies_) {
        if (!rb->proxied_) continue;
        b2Body* b = rb->body_;
        bool move = rb->hasMove_;
        // Cleared even for a body that is not simulated, so its request is dropped rather than
        // carried out later.
        rb->hasMove_ = false;
        if (!rb->simulated_) continue;
        Vector2 p = FromB2(b->GetPosition());
        float a = b->GetAngle();
        // A requested target replaces linear velocity for this step; otherwise a velocity of (2,
        // 0) over 0.02 s moves the body 0.04 along x. Turning by angular velocity goes on in both
        // cases.
        Vector2 to = move ? rb->moveTarget_ : p + rb->velocity_ * dt;
        float angle = rb->freezeRotation_ ? a : a + rb->angularVelocity_ * kDegToRad * dt;
        if (to != p || angle != a) b->SetTransform(ToB2(to), angle);
    }
}

// A collider without a body takes part whenever it has a fixture; one on a body also needs that
// body to be simulated.
bool PhysicsWorld::Participates(const Collider2D& c) const {
    if (!c.serial_ || !c.fixture_) return false;
    return !c.attached_ || (c.attached_->body_ && c.attached_->simulated_);
}

void PhysicsWorld::ApplyEnabled(Rigidbody2D& rb) {
    // Box2D keeps no broad-phase entries for a moved-by-us body: its triggers are found by our
    // own pass, and queries look at them directly.
    bool enabled = rb.simulated_ && !rb.proxied_;
    if (rb.body_->IsEnabled() != enabled) rb.body_->SetEnabled(enabled);
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::ApplyMovesBeforeStep(float dt) {
    for (Rigidbody2D* rb : bodies_) {
        // Proxied bodies keep their request, which MoveProxiedBodies takes up after the Box2D
        // step.
        if (!rb->hasMove_ || rb->proxied_) continue;
        rb->hasMove_ = false;
        b2Body* b = rb->body_;
        if (!rb->simulated_ || dt <= 0.0f) continue;
        Vector2 delta = rb->moveTarget_ - FromB2(b->GetPosition());
        // WriteBack restores this velocity after the step, so a move does not leave the body
        // flying on at sweep speed.
        rb->savedVelocity_ = FromB2(b->GetLinearVelocity());
        rb->moving_ = true;
        if (delta.sqrMagnitude() > kMaxSweep * kMaxSweep) {
            // Farther than Box2D moves a body in one step: jump there and hold still this step.
            b->SetTransform(ToB2(rb->moveTarget_), b->GetAngle());
            b->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        } else {
            // The speed that covers the distance in one step: 0.5 units in 0.02 s needs 25 units
            // per second. Because Box2D performs the motion, a dynamic body can be stopped short
            // by what it hits.
            b->SetLinearVelocity(ToB2(delta / dt));
        }
    }
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        rb->movedThisStep_ = false;
        // Handled before the simulated_ test, so a finished move gives back the old velocity in
        // either case.
        if (rb->moving_) {
            b->SetLinearVelocity(ToB2(rb->savedVelocity_));
            rb->moving_ = false;
        }
        if (!rb->simulated_) continue;
        Vector2 p = FromB2(b->GetPosition());
        float a = b->GetAngle();
        if (p == rb->bodyPos_ && a == rb->bodyAngle_) continue;
        rb->movedThisStep_ = true;
        rb->bodyPos_ = p;
        rb->bodyAngle_ = a;
        Transform& t = rb->transform();
        t.SetPosition(p);
        // With rotation frozen, the transform's rotation is left as code set it.
        if (!rb->freezeRotation_) t.SetRotation(a * physics::kRadToDeg);
        // Read back instead of copying p and a, since passing through a parent's transform can
        // round them. Otherwise SyncBody would see a difference and push the pose into Box2D
        // again.
        rb->syncedPos_ = t.position();
        rb->syncedRot_ = t.rotation();
    }
}

void PhysicsWorld::UpdateShapesFromBodies() {
    // Only bodies moved; their colliders keep their place on the body.
    for (Collider2D* c : colliders_) {
        Rigidbody2D* rb = c->attached_;
        if (!rb || !rb->movedThisStep_ || !c->fixture_) continue;
        // The reverse of the step in RefreshCollider: local (1, 0) on a body at (2, 0) turned by
        // 90 degrees gives (2, 1). No transform needs to be read.
        Vector2 center = rb->bodyPos_ + Rotate(c->local_.center, rb->bodyAngle_);
        if (c->kind_ == physics::ShapeKind::Circle)
            c->shape_ = physics::MakeCircle(center, c->local_.radius);
        else
            c->shape_ = physics::MakeBox(center, c->local_.half, rb->bodyAngle_ + c->local_.angle);
    }
}

// The order matters: transforms go in before Box2D steps, and poses and shapes come out before
// contacts are searched. A dt of zero or less does nothing and is not counted as a step.
void PhysicsWorld::FixedStep(float dt) {
    if (dt <= 0.0f) return;
    ++stepCount_;
    SyncTransforms();
    ApplyMovesBeforeStep(dt);
    RecordStepStart();
    // Emptied before Step, during which Box2D reports new contacts through Hooks.
    collisions_.clear();
    world_->Step(dt, settings_.velocityIterations, settings_.positionIterations);
    // Runs before WriteBack, so the bodies we move ourselves reach their transforms in the same
    // pass as Box2D's.
    MoveProxiedBodies(dt);
    WriteBack();
    UpdateShapesFromBodies();
    FindSolidContacts();
    if (DispatchCollisions()) SyncTransforms();  // handlers may have moved, added or removed things
    FindTriggerPairs();
    // The session starts at the current end of the queue, so entries already there are not part of
    // it.
    size_t begin = queue_.size();
    QueueTriggerEvents();
    RunSession(begin);
}

// ---------------------------------------------------------------- static access

PhysicsWorld* Physics2D::World() {
    // Without a current engine there is no world, and the static queries below then answer as if
    // nothing was hit.
    Engine* e = Engine::CurrentOrNull();
    return e ? e->Get<PhysicsWorld>() : nullptr;
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, LayerMask layerMask) {
    PhysicsWorld* w = World();
    return w ? w->OverlapCircle(point, radius, layerMask) : nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, LayerMask layerMask) {
    PhysicsWorld* w = World();
    return w ? w->OverlapCircleAll(point, radius, layerMask) : std::vector<Collider2D*>{};
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, LayerMask layerMask) {
    PhysicsWorld* w = World();
    return w ? w->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

}  // namespace engine
