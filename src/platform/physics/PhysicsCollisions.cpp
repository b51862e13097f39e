// Solid contacts: Box2D's touching contacts, the contacts of kinematic bodies that ask for them,
// and their Enter, Stay and Exit callbacks.
#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/physics/detail/Box2DConvert.hpp"

namespace engine {

using physics::FromB2;
using physics::ToB2;

namespace {
// A kinematic body's move is tested in pieces no longer than this share of its shape's size.
constexpr float kSweepPiece = 0.5f;
constexpr int kMaxSweepPieces = 64;

Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

// Box2D's manifold of two shapes placed at `xa` and `xb`; false when they do not touch.
bool Touching(const b2Shape* a, const b2Transform& xa, const b2Shape* b, const b2Transform& xb,
              b2WorldManifold& world, int& count) {
    b2Manifold m;
    bool swapped = false;
    const bool circleA = a->GetType() == b2Shape::e_circle;
    const bool circleB = b->GetType() == b2Shape::e_circle;
    if (circleA && circleB) {
        b2CollideCircles(&m, static_cast<const b2CircleShape*>(a), xa, static_cast<const b2CircleShape*>(b), xb);
    } else if (!circleA && circleB) {
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(a), xa, static_cast<const b2CircleShape*>(b),
                                  xb);
    } else if (circleA && !circleB) {
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(b), xb, static_cast<const b2CircleShape*>(a),
                                  xa);
        swapped = true;
    } else {
        b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(a), xa, static_cast<const b2PolygonShape*>(b), xb);
    }
    if (m.pointCount <= 0) return false;
    if (swapped) {
        world.Initialize(&m, xb, b->m_radius, xa, a->m_radius);
        world.normal = -world.normal;  // from a towards b
    } else {
        world.Initialize(&m, xa, a->m_radius, xb, b->m_radius);
    }
    count = std::clamp(m.pointCount, 0, 2);
    return true;
}
}  // namespace

bool PhysicsWorld::ShouldCollide(b2Fixture* fa, b2Fixture* fb) const {
    // Triggers never make Box2D contacts: the overlap pass handles them between any body kinds.
    if (fa->IsSensor() || fb->IsSensor()) return false;
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return false;
    return settings_.layers.Collides(a->layer_, b->layer_);
}

namespace {
// The record of two touching colliders from Box2D's world manifold (normal from a towards b).
template <class Record>
void Fill(Record& r, Collider2D* a, Collider2D* b, const b2WorldManifold& wm, int count, b2Body* ba, b2Body* bb,
          b2Vec2 fallback) {
    r.a = a;
    r.b = b;
    r.ha = Handle<Collider2D>(a);
    r.hb = Handle<Collider2D>(b);
    r.normal = FromB2(wm.normal);
    r.count = count;
    for (int i = 0; i < count; ++i) {
        r.points[i] = FromB2(wm.points[i]);
        r.separations[i] = wm.separations[i];
    }
    b2Vec2 at = count > 0 ? wm.points[0] : fallback;
    r.velA = FromB2(ba->GetLinearVelocityFromWorldPoint(at));
    r.velB = FromB2(bb->GetLinearVelocityFromWorldPoint(at));
}

// Serials in order: the earlier registered collider becomes side a.
template <class Record>
void Normalise(Record& r, uint64_t serialA, uint64_t serialB) {
    r.sa = serialA;
    r.sb = serialB;
    if (serialA < serialB) return;
    std::swap(r.a, r.b);
    std::swap(r.ha, r.hb);
    std::swap(r.sa, r.sb);
    std::swap(r.velA, r.velB);
    r.normal = -r.normal;
}
}  // namespace

bool PhysicsWorld::SolidContactRecord(b2Contact* contact, bool participantsOnly, CollisionRecord& r) const {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (fa->IsSensor() || fb->IsSensor()) return false;
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b || !a->serial_ || !b->serial_) return false;
    if (participantsOnly && (!Participates(*a) || !Participates(*b))) return false;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    Fill(r, a, b, wm, std::clamp(contact->GetManifold()->pointCount, 0, 2), fa->GetBody(), fb->GetBody(),
         fa->GetBody()->GetPosition());
    Normalise(r, a->serial_, b->serial_);
    return true;
}

void PhysicsWorld::OnBeginContact(b2Contact* contact) {
    CollisionRecord r;
    if (SolidContactRecord(contact, false, r)) collisions_.push_back(r);
}

void PhysicsWorld::AddBox2DContact(b2Contact* contact) {
    if (!contact->IsTouching() || !contact->IsEnabled()) return;
    CollisionRecord r;
    if (SolidContactRecord(contact, true, r)) newContacts_.push_back(r);
}

void PhysicsWorld::RecordStepStart() {
    for (Rigidbody2D* rb : bodies_) {
        rb->stepStartPos_ = FromB2(rb->body_->GetPosition());
        rb->stepStartAngle_ = rb->body_->GetAngle();
    }
}

bool PhysicsWorld::KinematicContactWanted(const Collider2D& k, const Collider2D& o) const {
    if (&o == &k || !o.serial_ || o.isTrigger_ || !Participates(o)) return false;
    if (o.attached_ == k.attached_) return false;                   // parts of one body
    if (o.attached_ && !o.attached_->isKinematic_) return false;    // Box2D reports those itself
    return settings_.layers.Collides(k.gameObject().layer(), o.gameObject().layer());
}

void PhysicsWorld::FindKinematicContacts(Collider2D& k) {
    Rigidbody2D* rb = k.attached_;
    b2Body* body = rb->body_;
    const b2Transform end = body->GetTransform();
    const Vector2 start = rb->stepStartPos_;
    const Vector2 delta = FromB2(end.p) - start;
    const float startAngle = rb->stepStartAngle_;
    const float turn = body->GetAngle() - startAngle;
    // Pieces of the step's move short enough that nothing thicker than a sliver is jumped over.
    const float size = k.kind_ == physics::ShapeKind::Circle ? k.local_.radius : std::min(k.local_.half.x, k.local_.half.y);
    const float length = delta.magnitude();
    int pieces = 1;
    if (size > 0.0f && length > size * kSweepPiece)
        pieces = std::min(kMaxSweepPieces, static_cast<int>(std::ceil(length / (size * kSweepPiece))));
    // Candidates around the whole move.
    const float skin = 2.0f * b2_polygonRadius;
    Vector2 lo = k.shape_.lo, hi = k.shape_.hi;
    lo = {std::min(lo.x, lo.x - delta.x) - skin, std::min(lo.y, lo.y - delta.y) - skin};
    hi = {std::max(hi.x, hi.x - delta.x) + skin, std::max(hi.y, hi.y - delta.y) + skin};
    QueryCandidates(lo, hi, kinematicCandidates_);
    const b2Shape* shape = k.fixture_->GetShape();
    for (Collider2D* o : kinematicCandidates_) {
        if (!KinematicContactWanted(k, *o)) continue;
        const b2Transform xo = o->fixture_->GetBody()->GetTransform();
        b2WorldManifold wm;
        int count = 0;
        // The end of the move first: the contact as it stands after the step.
        bool touching = Touching(shape, end, o->fixture_->GetShape(), xo, wm, count);
        for (int i = 1; i < pieces && !touching; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(pieces);
            const b2Transform at(ToB2(start + delta * t), b2Rot(startAngle + turn * t));
            touching = Touching(shape, at, o->fixture_->GetShape(), xo, wm, count);
        }
        if (!touching) continue;
        CollisionRecord r;
        Fill(r, &k, o, wm, count, body, o->fixture_->GetBody(), end.p);
        Normalise(r, k.serial_, o->serial_);
        newContacts_.push_back(r);
    }
}

void PhysicsWorld::FindSolidContacts() {
    // The contacts Box2D began during the step come first: for a new contact their data (the
    // velocities at the moment of impact) is the one reported.
    newContacts_.clear();
    newContacts_.insert(newContacts_.end(), collisions_.begin(), collisions_.end());
    collisions_.clear();
    for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) AddBox2DContact(c);
    for (Collider2D* c : colliders_) {
        Rigidbody2D* rb = c->attached_;
        if (!rb || !rb->isKinematic_ || !rb->fullKinematicContacts_ || rb->proxied_ || c->isTrigger_) continue;
        if (!Participates(*c)) continue;
        FindKinematicContacts(*c);
    }
    // In place (a stable sort takes a buffer from the heap every step): ties keep their search order.
    for (size_t i = 0; i < newContacts_.size(); ++i) newContacts_[i].found = static_cast<uint32_t>(i);
    std::sort(newContacts_.begin(), newContacts_.end(), [](const CollisionRecord& x, const CollisionRecord& y) {
        return x.SamePair(y) ? x.found < y.found : x < y;
    });
    newContacts_.erase(std::unique(newContacts_.begin(), newContacts_.end(),
                                   [](const CollisionRecord& x, const CollisionRecord& y) { return x.SamePair(y); }),
                       newContacts_.end());
}

bool PhysicsWorld::DispatchCollisions() {
    // One merge of last step's pairs with this step's gives every pair's callback in a stable
    // order; the side of the earlier registered collider is told first.
    collisionEvents_.clear();
    size_t i = 0, j = 0;
    while (i < contacts_.size() || j < newContacts_.size()) {
        if (j == newContacts_.size() || (i < contacts_.size() && contacts_[i] < newContacts_[j])) {
            collisionEvents_.push_back({contacts_[i++], CollisionPhase::Exit});
        } else if (i == contacts_.size() || newContacts_[j] < contacts_[i]) {
            collisionEvents_.push_back({newContacts_[j++], CollisionPhase::Enter});
        } else {
            collisionEvents_.push_back({newContacts_[j++], CollisionPhase::Stay});
            ++i;
        }
    }
    contacts_.swap(newContacts_);
    if (collisionEvents_.empty()) return false;
    // Handlers only flag entries (LeaveContacts): the list keeps its place while they run.
    for (size_t k = 0; k < collisionEvents_.size(); ++k) {
        if (collisionEvents_[k].cancelled) continue;
        collisionEvents_[k].heardA = true;
        DeliverCollision(collisionEvents_[k].r, true, collisionEvents_[k].phase, nullptr);
        if (collisionEvents_[k].cancelled) continue;
        collisionEvents_[k].heardB = true;
        DeliverCollision(collisionEvents_[k].r, false, collisionEvents_[k].phase, nullptr);
    }
    collisionEvents_.clear();
    return true;
}

void PhysicsWorld::DeliverCollision(const CollisionRecord& r, bool sideA, CollisionPhase phase,
                                    const Collider2D* leaving) {
    auto valid = [&r, leaving] {
        return r.ha && r.hb && (r.a->serial_ == r.sa || r.a == leaving) && (r.b->serial_ == r.sb || r.b == leaving);
    };
    if (!valid()) return;
    Collider2D* self = sideA ? r.a : r.b;
    Handle<GameObject> targets[2] = {Handle<GameObject>(&self->gameObject()),
                                     Handle<GameObject>(BodyObjectOf(*self))};
    for (const Handle<GameObject>& target : targets) {
        for (size_t i = 0;; ++i) {
            if (!valid()) return;  // a handler removed one of the two colliders
            GameObject* go = target.get();
            if (!go || go->destroyed()) break;
            const auto& comps = go->components();
            if (i >= comps.size()) break;
            Component* comp = comps[i].get();
            if (comp->destroyed() || !comp->isActiveAndEnabled()) continue;
            Collider2D* other = sideA ? r.b : r.a;
            Collision2D col;
            col.collider = other;
            col.otherCollider = self;
            col.rigidbody = other->attached_;
            col.otherRigidbody = self->attached_;
            col.gameObject = &other->gameObject();
            col.normal = sideA ? -r.normal : r.normal;
            col.relativeVelocity = sideA ? r.velB - r.velA : r.velA - r.velB;
            col.contactCount = r.count;
            for (int k = 0; k < r.count; ++k) col.contacts[k] = {r.points[k], col.normal, r.separations[k]};
            switch (phase) {
                case CollisionPhase::Enter: comp->OnCollisionEnter2D(col); break;
                case CollisionPhase::Stay: comp->OnCollisionStay2D(col); break;
                case CollisionPhase::Exit: comp->OnCollisionExit2D(col); break;
            }
        }
    }
}

void PhysicsWorld::LeaveContacts(Collider2D& c, uint64_t serial) {
    // Exits owed because `c` leaves: of every pair it touches (to the sides that heard of it),
    // and those of this step not yet delivered. Its other callbacks still waiting are dropped.
    std::vector<CollisionEvent> exits;
    for (size_t i = 0; i < contacts_.size();) {
        if (contacts_[i].sa != serial && contacts_[i].sb != serial) {
            ++i;
            continue;
        }
        CollisionEvent x{contacts_[i], CollisionPhase::Exit};
        for (CollisionEvent& ev : collisionEvents_) {
            if (!ev.r.SamePair(x.r) || ev.cancelled) continue;
            if (ev.phase == CollisionPhase::Enter) {
                // Only the sides that heard this step's Enter hear its Exit.
                x.heardA = !ev.heardA;
                x.heardB = !ev.heardB;
            }
            ev.cancelled = true;
        }
        exits.push_back(x);
        contacts_.erase(contacts_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (CollisionEvent& ev : collisionEvents_) {
        if (ev.cancelled || ev.phase != CollisionPhase::Exit || (ev.r.sa != serial && ev.r.sb != serial)) continue;
        ev.cancelled = true;
        exits.push_back(ev);  // its sides not yet told
    }
    for (const CollisionEvent& x : exits) {
        if (!x.heardA) DeliverCollision(x.r, true, CollisionPhase::Exit, &c);
        if (!x.heardB) DeliverCollision(x.r, false, CollisionPhase::Exit, &c);
    }
}

}  // namespace engine
