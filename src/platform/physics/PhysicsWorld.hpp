#pragma once
// The 2D physics of one engine: bodies, colliders, the step, contact callbacks and queries.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Subsystem.hpp"
#include "platform/physics/LayerMask.hpp"
#include "platform/physics/PhysicsSettings.hpp"
#include "platform/physics/PhysicsTypes.hpp"

class b2World;
class b2Body;
class b2Fixture;
class b2Contact;

namespace engine {

class Collider2D;
class Component;
class Rigidbody2D;
class GameObject;

/// The physics subsystem of an engine (add it before creating physics components).
///
/// Each fixed step: transforms moved by code are pushed to their bodies, Box2D steps, body poses
/// are written back to the transforms, then the contact callbacks run: the solid ones
/// (OnCollisionEnter2D / Stay / Exit) first, then OnTriggerEnter2D / Stay / Exit from our own
/// overlap pass, each group in a stable order (by the colliders' registration). Enter comes in
/// the first step two colliders touch, Stay in every later step they still do, Exit in the
/// first step they no longer do. Triggers work between bodies of any kind (kinematic with
/// kinematic, static with kinematic); at least one of the two colliders must belong to a
/// Rigidbody2D. Solid contacts are Box2D's, which needs a dynamic body; a kinematic body with
/// useFullKinematicContacts also reports solid contacts with static and kinematic colliders
/// (found by our own pass, through the whole of its move in the step, so a fast body does not
/// pass through a thin one unheard). Solid contacts never change the motion of such a body.
///
/// Every callback goes to the enabled components of the collider's object and, for a collider
/// on a child, of the body's object too. A step's callbacks are collected first and delivered
/// afterwards; before each call the recipient and both colliders are checked again, so handlers
/// may destroy, disable or deactivate anything. A collider that leaves the world while touching
/// (disabled, deactivated or destroyed) makes both sides hear OnTriggerExit2D (or
/// OnCollisionExit2D) at once, from its OnDisable, while it still exists; Enters still waiting
/// for it are dropped with their Exits.
/// Inside such an Exit the leaving object is in the middle of being disabled by the engine: use
/// Destroy there, not DestroyImmediate, on it or its parents.
///
/// Queries (OverlapCircle, Raycast) see the world as of the last step, plus colliders enabled
/// or changed through their setters since; call SyncTransforms first, or turn on
/// autoSyncTransforms, to see transforms moved by code in between.
class PhysicsWorld : public Subsystem {
public:
    explicit PhysicsWorld(PhysicsSettings settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// One physics step of `dt` seconds with its contact callbacks (called by the engine).
    void FixedStep(float dt) override;

    /// World gravity.
    Vector2 gravity() const { return settings_.gravity; }
    void SetGravity(Vector2 g);
    /// The layer-collision matrix.
    const LayerMatrix& layers() const { return settings_.layers; }
    /// Changes whether two layers touch; existing contacts are filtered again.
    void SetLayerCollision(int a, int b, bool collide);
    /// Whether overlap tests and ray casts report triggers.
    bool queriesHitTriggers() const { return settings_.queriesHitTriggers; }
    void SetQueriesHitTriggers(bool v) { settings_.queriesHitTriggers = v; }
    /// Whether ray casts report colliders they start in.
    bool queriesStartInColliders() const { return settings_.queriesStartInColliders; }
    void SetQueriesStartInColliders(bool v) { settings_.queriesStartInColliders = v; }

    /// Whether queries push transforms moved by code into the world first (see PhysicsSettings).
    bool autoSyncTransforms() const { return settings_.autoSyncTransforms; }
    void SetAutoSyncTransforms(bool v) { settings_.autoSyncTransforms = v; }
    /// Pushes transforms moved by code since the last step into the world, so that queries see
    /// them (every step starts with this).
    void SyncTransforms();

    /// The collider that overlaps the circle, on a layer of the mask (the earliest registered of
    /// several), or null.
    Collider2D* OverlapCircle(Vector2 point, float radius, LayerMask layerMask = LayerMask::Everything());
    /// Every collider that overlaps the circle, in registration order.
    std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius,
                                              LayerMask layerMask = LayerMask::Everything());
    /// As OverlapCircleAll into `results` (cleared first; no allocation once it has capacity).
    size_t OverlapCircleNonAlloc(Vector2 point, float radius, std::vector<Collider2D*>& results,
                                 LayerMask layerMask = LayerMask::Everything());
    /// The first collider on a layer of the mask that a ray from `origin` along `direction`
    /// meets within `distance`; an empty hit when none.
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                         float distance = std::numeric_limits<float>::infinity(),
                         LayerMask layerMask = LayerMask::Everything());

    /// Bodies in the world.
    size_t bodyCount() const { return bodies_.size(); }
    /// Colliders in the world.
    size_t colliderCount() const { return colliders_.size(); }
    /// Trigger pairs touching after the last step.
    size_t triggerPairCount() const { return pairs_.size(); }
    /// Solid pairs touching after the last step.
    size_t contactPairCount() const { return contacts_.size(); }
    /// Steps run so far.
    uint64_t stepCount() const { return stepCount_; }

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    struct Hooks;  // Box2D's contact filter and listener

    enum class TriggerPhase : uint8_t { Enter, Stay, Exit };
    struct TriggerPair {
        uint64_t sa = 0, sb = 0;  // serials, sa < sb
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        bool operator<(const TriggerPair& o) const { return sa != o.sa ? sa < o.sa : sb < o.sb; }
    };
    // One trigger callback to make: `recipient` (on `self`'s side) hears about `other`.
    struct TriggerEntry {
        Component* recipient = nullptr;
        Handle<Component> recipientHandle;
        Collider2D* self = nullptr;
        Collider2D* other = nullptr;
        Handle<Collider2D> selfHandle, otherHandle;
        TriggerPhase phase = TriggerPhase::Enter;
        bool cancelled = false;
        bool enterCancelled = false;  // an Enter dropped before delivery: its Exit is dropped too
    };
    // A run of queue entries being delivered; sessions nest when a handler makes a collider leave.
    struct Session {
        size_t begin = 0, end = 0, cursor = 0;
    };
    // A solid contact between two colliders; a is the earlier registered (sa < sb).
    struct CollisionRecord {
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        Handle<Collider2D> ha, hb;
        uint64_t sa = 0, sb = 0;
        Vector2 normal;  // from a towards b
        int count = 0;
        Vector2 points[2];
        float separations[2] = {0, 0};
        Vector2 velA, velB;
        uint32_t found = 0;  // place in the step's search (the first found of a pair wins)
        bool operator<(const CollisionRecord& o) const { return sa != o.sa ? sa < o.sa : sb < o.sb; }
        bool SamePair(const CollisionRecord& o) const { return sa == o.sa && sb == o.sb; }
    };
    enum class CollisionPhase : uint8_t { Enter, Stay, Exit };
    // One solid-contact callback of a step to make, to both sides.
    struct CollisionEvent {
        CollisionRecord r;
        CollisionPhase phase = CollisionPhase::Enter;
        bool heardA = false, heardB = false;  // sides already called (or being called)
        bool cancelled = false;
    };

    // registration (called by the components)
    void Register(Rigidbody2D& rb);
    void Unregister(Rigidbody2D& rb);
    void Register(Collider2D& c);
    void Unregister(Collider2D& c, bool notify = true);  // notify: deliver the Exits

    // synchronisation
    Rigidbody2D* FindBodyFor(const Collider2D& c) const;
    void SyncBody(Rigidbody2D& rb);
    void RefreshCollider(Collider2D& c);
    void CreateFixture(Collider2D& c);
    void UpdateFixtureShape(Collider2D& c);
    void DetachFixture(Collider2D& c);
    void ApplyMass(Rigidbody2D& rb);
    void UpdateBodyType(Rigidbody2D& rb);
    void ApplyEnabled(Rigidbody2D& rb);
    void MoveProxiedBodies(float dt);
    void ApplyMovesBeforeStep(float dt);
    void WriteBack();
    void UpdateShapesFromBodies();
    bool Participates(const Collider2D& c) const;
    bool AcceptedByQuery(const Collider2D& c, LayerMask mask) const;
    void QueryCandidates(Vector2 lo, Vector2 hi, std::vector<Collider2D*>& out) const;
    void AddUnindexed(Vector2 lo, Vector2 hi, std::vector<Collider2D*>& out) const;

    // solid contacts
    void OnBeginContact(b2Contact* contact);
    /// The record of a solid (non-sensor) contact between two live colliders; false when it is
    /// none (with `participantsOnly`, also when either side takes no part in contacts now).
    bool SolidContactRecord(b2Contact* contact, bool participantsOnly, CollisionRecord& r) const;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) const;
    void RecordStepStart();
    void FindSolidContacts();
    void AddBox2DContact(b2Contact* contact);
    void FindKinematicContacts(Collider2D& k);
    bool KinematicContactWanted(const Collider2D& k, const Collider2D& other) const;
    bool DispatchCollisions();
    void DeliverCollision(const CollisionRecord& r, bool sideA, CollisionPhase phase, const Collider2D* leaving);
    void LeaveContacts(Collider2D& c, uint64_t serial);
    void FindTriggerPairs();
    void QueueTriggerEvents();
    static GameObject* BodyObjectOf(const Collider2D& c);  // the body's object when not c's own
    void QueueSide(Collider2D& self, GameObject* bodyObject, Collider2D& other, TriggerPhase phase,
                   bool skipCancelledEnters);
    void RunSession(size_t begin);
    void Deliver(const TriggerEntry& e);
    void LeavePairs(Collider2D& c, uint64_t serial, GameObject* bodyObject, bool notify);
    bool EnterWasCancelled(const Handle<Component>& recipient, const Handle<Collider2D>& other) const;

    PhysicsSettings settings_;
    std::unique_ptr<Hooks> hooks_;
    std::unique_ptr<b2World> world_;
    std::vector<Rigidbody2D*> bodies_;
    struct BodyByObject {
        const GameObject* object;
        Rigidbody2D* body;
        bool operator<(const BodyByObject& o) const { return object < o.object; }
    };
    std::vector<BodyByObject> bodyIndex_;  // sorted by object, for the attachment search
    std::vector<Collider2D*> colliders_;
    uint64_t nextSerial_ = 0;
    uint64_t stepCount_ = 0;

    std::vector<TriggerPair> pairs_, newPairs_;
    std::vector<TriggerEntry> queue_;
    std::vector<Session> sessions_;
    std::vector<CollisionRecord> collisions_;  // solid contacts Box2D began in this step
    std::vector<CollisionRecord> contacts_, newContacts_;  // touching solid pairs, sorted
    std::vector<CollisionEvent> collisionEvents_;          // the step's solid callbacks, being delivered
    std::vector<Collider2D*> kinematicCandidates_;
    struct SweepEntry {
        float lo, hi;  // bounds on x
        Collider2D* collider;
        bool operator<(const SweepEntry& o) const { return lo < o.lo; }
    };
    std::vector<SweepEntry> sweep_;  // the trigger pass's sort-and-sweep list
    std::vector<Collider2D*> queryCandidates_;
};

/// Static access to the current engine's physics world, in the style of an engine's physics class.
struct Physics2D {
    /// The current engine's physics world, or null.
    static PhysicsWorld* World();
    /// PhysicsWorld::OverlapCircle on the current engine (null without a world).
    static Collider2D* OverlapCircle(Vector2 point, float radius,
                                     LayerMask layerMask = LayerMask::Everything());
    /// PhysicsWorld::OverlapCircleAll on the current engine (empty without a world).
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius,
                                                     LayerMask layerMask = LayerMask::Everything());
    /// PhysicsWorld::Raycast on the current engine (no hit without a world).
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                                float distance = std::numeric_limits<float>::infinity(),
                                LayerMask layerMask = LayerMask::Everything());
};

}  // namespace engine
