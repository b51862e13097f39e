// Overlap tests and ray casts: Box2D's broad phase finds candidates, our shape tests decide.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/physics/detail/Box2DConvert.hpp"

namespace engine {

using physics::ToB2;

namespace {
// Longest ray of an unbounded cast.
constexpr float kUnboundedRay = 100000.0f;

// Collects the colliders of the broad-phase proxies a query or a ray touches.
struct Collector {
    const b2BroadPhase* broadPhase;
    std::vector<Collider2D*>* out;
    void Add(int32 proxyId) {
        b2Fixture* f = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId))->fixture;
        // A fixture whose user data is zero has no collider to report and is passed over.
        if (auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer)) out->push_back(c);
    }
    bool QueryCallback(int32 proxyId) {
        Add(proxyId);
        return true;
    }
    // The returned fraction becomes the new length limit of Box2D's ray. A smaller value would
    // clip it, and 0 would end the cast, before every candidate had been gathered.
    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
        Add(proxyId);
        return input.maxFraction;  // keep going: the exact test picks the nearest
    }
};
}  // namespace

// Appends to `out` without clearing it, so it can follow a broad-phase pass that filled the same
// list. The scan visits every registered collider.
void PhysicsWorld::AddUnindexed(Vector2 lo, Vector2 hi, std::vector<Collider2D*>& out) const {
    // Colliders of bodies we move ourselves have no Box2D proxy (see UpdateBodyType).
    for (Collider2D* c : colliders_) {
        if (!c->attached_ || !c->attached_->proxied_ || !c->fixture_) continue;
        const physics::WorldShape& s = c->shape_;
        // The comparisons include equality, so boxes that share only an edge still become
        // candidates.
        if (s.lo.x <= hi.x && lo.x <= s.hi.x && s.lo.y <= hi.y && lo.y <= s.hi.y) out.push_back(c);
    }
}

// Replaces the contents of `out`. The result is a superset: Box2D stores enlarged boxes, so a
// collider listed here may lie outside lo..hi, and callers must run their own shape test.
void PhysicsWorld::QueryCandidates(Vector2 lo, Vector2 hi, std::vector<Collider2D*>& out) const {
    out.clear();
    const b2BroadPhase& bp = world_->GetContactManager().m_broadPhase;
    Collector collector{&bp, &out};
    b2AABB box;
    box.lowerBound = ToB2(lo);
    box.upperBound = ToB2(hi);
    bp.Query(&collector, box);
    AddUnindexed(lo, hi, out);
}

bool PhysicsWorld::AcceptedByQuery(const Collider2D& c, LayerMask mask) const {
    if (!Participates(c) || !mask.Contains(c.gameObject().layer())) return false;
    return settings_.queriesHitTriggers || !c.isTrigger_;
}

Collider2D* PhysicsWorld::OverlapCircle(Vector2 point, float radius, LayerMask layerMask) {
    if (!physics::Finite(point) || !std::isfinite(radius)) return nullptr;
    // Syncing comes before the candidates are gathered; done later, the search would run on
    // placements from before the sync.
    if (settings_.autoSyncTransforms) SyncTransforms();
    physics::WorldShape probe = physics::MakeCircle(point, radius);
    QueryCandidates(probe.lo, probe.hi, queryCandidates_);
    Collider2D* best = nullptr;
    for (Collider2D* c : queryCandidates_) {
        if (!AcceptedByQuery(*c, layerMask) || !physics::Overlaps(probe, c->shape_)) continue;
        // Candidates arrive in the order of Box2D's tree, which says nothing about age. Taking the
        // lowest serial makes the earliest registered collider the answer whatever that order is.
        if (!best || c->serial_ < best->serial_) best = c;
    }
    return best;
}

size_t PhysicsWorld::OverlapCircleNonAlloc(Vector2 point, float radius, std::vector<Collider2D*>& results,
                                           LayerMask layerMask) {
    // Cleared before the input is checked, so a call refused for a non-finite point or radius
    // leaves an empty list and not the previous results.
    results.clear();
    if (!physics::Finite(point) || !std::isfinite(radius)) return 0;
    if (settings_.autoSyncTransforms) SyncTransforms();
    physics::WorldShape probe = physics::MakeCircle(point, radius);
    QueryCandidates(probe.lo, probe.hi, queryCandidates_);
    for (Collider2D* c : queryCandidates_)
        if (AcceptedByQuery(*c, layerMask) && physics::Overlaps(probe, c->shape_)) results.push_back(c);
    // Sorting by serial hides the tree's order, and puts first the collider that OverlapCircle
    // would return for the same arguments.
    std::sort(results.begin(), results.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->serial_ < b->serial_; });
    return results.size();
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vector2 point, float radius, LayerMask layerMask) {
    std::vector<Collider2D*> out;
    OverlapCircleNonAlloc(point, radius, out, layerMask);
    return out;
}

// Gathers candidates along the ray from both the broad phase and the unindexed colliders, then
// keeps the nearest exact hit. Refused input and a miss both give a default hit with no collider.
// `direction` need not be of unit length, since distances are measured along its normalised form.
RaycastHit2D PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance, LayerMask layerMask) {
    if (!physics::Finite(origin) || !physics::Finite(direction)) return {};
    Vector2 dir = direction.normalized();
    if (dir == Vector2::zero() || std::isnan(distance) || distance < 0.0f) return {};
    // NaN and negative distances have already returned, so only positive infinity gets here as
    // non-finite.
    bool unbounded = !std::isfinite(distance);
    // A distance of 0 is raised to 1e-6, which keeps the division for the fraction below defined.
    float length = std::max(unbounded ? kUnboundedRay : distance, 1e-6f);
    if (settings_.autoSyncTransforms) SyncTransforms();
    queryCandidates_.clear();
    const b2BroadPhase& bp = world_->GetContactManager().m_broadPhase;
    Collector collector{&bp, &queryCandidates_};
    b2RayCastInput input;
    input.p1 = ToB2(origin);
    input.p2 = ToB2(origin + dir * length);
    input.maxFraction = 1.0f;
    bp.RayCast(&collector, input);
    Vector2 end = origin + dir * length;
    // Unindexed colliders are picked by the box around the whole ray. For a diagonal ray that box
    // also takes in colliders far from the line, which the exact test then drops.
    AddUnindexed({std::min(origin.x, end.x), std::min(origin.y, end.y)},
                 {std::max(origin.x, end.x), std::max(origin.y, end.y)}, queryCandidates_);

    RaycastHit2D hit;
    for (Collider2D* c : queryCandidates_) {
        if (!AcceptedByQuery(*c, layerMask)) continue;
        physics::RayResult r;
        if (!physics::RayCast(c->shape_, origin, dir, length, settings_.queriesStartInColliders, r)) continue;
        // Equal distances go to the lower serial, so colliders whose surfaces coincide give the
        // same hit in whatever order they were gathered.
        bool better = !hit.collider || r.distance < hit.distance ||
                      (r.distance == hit.distance && c->serial_ < hit.collider->serial_);
        if (!better) continue;
        hit.collider = c;
        hit.rigidbody = c->attached_;
        hit.distance = r.distance;
        hit.normal = r.normal;
        hit.point = origin + dir * r.distance;
    }
    // A hit at 2.5 on a ray of length 10 gives 0.25. An unbounded cast has no requested length to
    // compare with, so its fraction stays 0.
    if (hit.collider) hit.fraction = unbounded ? 0.0f : hit.distance / length;
    return hit;
}

}  // namespace engine
