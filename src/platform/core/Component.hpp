#pragma once
// A behaviour attached to a game object, reacting to the engine's callbacks.
#include <cstdint>

#include "platform/core/Object.hpp"
#include "platform/core/Task.hpp"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

/// Base of every component. Override the callbacks you need; all run on the engine's thread.
class Component : public Object {
public:
    ~Component() override = default;

    /// The object this component is attached to.
    GameObject& gameObject() const { return *gameObject_; }
    /// The object's transform.
    Transform& transform() const;

    /// Whether the component takes part in callbacks (when its object is active too).
    bool enabled() const { return enabled_; }
    /// Enables or disables; OnEnable / OnDisable run when the effective state changes.
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Called once, when the component first exists on an active object.
    virtual void Awake() {}
    /// Called whenever the component becomes enabled and active.
    virtual void OnEnable() {}
    /// Called once before the component's first Update or FixedUpdate.
    virtual void Start() {}
    /// Called every frame.
    virtual void Update() {}
    /// Called every fixed step, before the physics step.
    virtual void FixedUpdate() {}
    /// Called every frame after all Updates.
    virtual void LateUpdate() {}
    /// Called whenever the component stops being enabled and active.
    virtual void OnDisable() {}
    /// Called once when the component or its object is destroyed.
    virtual void OnDestroy() {}
    /// A trigger collider began touching one of this object's colliders.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    /// A trigger collider still touches (every physics step). This default marks the component
    /// as not listening, and the physics stops queueing these calls for it; an override must not
    /// call it.
    virtual void OnTriggerStay2D(Collider2D& /*other*/) { ignoresTriggerStay_ = true; }
    /// False once the component showed that it has no continuing-trigger handler.
    bool ListensToTriggerStay() const { return !ignoresTriggerStay_; }
    /// A trigger collider stopped touching.
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    /// A solid collider began touching.
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    /// A solid collider still touches (every physics step).
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
    /// A solid collider stopped touching (the contact as it was last seen).
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}

    /// Starts a timed task owned by this component; it runs at once up to its first wait.
    TaskHandle StartTask(Task task);
    /// Stops one task of this component (a stopped or finished handle is ignored).
    void StopTask(TaskHandle handle);
    /// Stops every task this component owns.
    void StopAllTasks();

    /// Creation order, used for the update order.
    uint64_t creationOrder() const { return order_; }
    /// True once destruction was requested.
    bool destroyed() const { return destroyed_; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    uint64_t order_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool startQueued_ = false;
    bool awaitingBuild_ = false;  // created inside a build scope, Awake not yet run
    bool destroyed_ = false;
    bool ignoresTriggerStay_ = false;
    size_t slot_ = 0;  // position in the engine's component list
};

}  // namespace engine
