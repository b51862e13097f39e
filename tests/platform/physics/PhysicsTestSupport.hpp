#pragma once
// A small headless scene for physics tests: an engine with a physics world, object builders and
// a journal of every contact callback heard.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/BoxCollider2D.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody2D.hpp"

namespace physics_test {

using namespace engine;

/// One callback heard by a Recorder.
struct Heard {
    std::string who;    // the recipient's object
    std::string what;   // "enter", "stay", "exit", "collide", "collide-stay", "collide-exit", "disabled"
    std::string other;  // the other collider's object ("" for "disabled")
    uint64_t step = 0;  // the physics step it was heard in (or after)
    bool operator==(const Heard&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Heard& h) {
    return os << h.who << " " << h.what << " " << h.other << " @" << h.step;
}

/// Every callback heard in a scene, in order.
struct Journal {
    std::vector<Heard> entries;

    /// How many times `who` heard `what` about `other`.
    size_t Count(const std::string& who, const std::string& what, const std::string& other) const {
        size_t n = 0;
        for (const Heard& h : entries) n += h.who == who && h.what == what && h.other == other;
        return n;
    }
    /// The steps in which `who` heard `what` about `other`.
    std::vector<uint64_t> Steps(const std::string& who, const std::string& what,
                                const std::string& other) const {
        std::vector<uint64_t> out;
        for (const Heard& h : entries)
            if (h.who == who && h.what == what && h.other == other) out.push_back(h.step);
        return out;
    }
};

/// Records every contact callback of its object and runs optional hooks after recording.
class Recorder : public Component {
public:
    Recorder(Journal& journal, PhysicsWorld& world) : journal_(journal), world_(world) {}

    std::function<void(Collider2D&)> onEnter, onStay, onExit;
    std::function<void(const Collision2D&)> onCollision, onCollisionExit;
    /// The last solid contact that began, the last one still touching, the last one ended.
    Collision2D lastCollision, lastStay, lastExit;

    void OnTriggerEnter2D(Collider2D& other) override {
        Note("enter", other.gameObject().name());
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay2D(Collider2D& other) override {
        Note("stay", other.gameObject().name());
        if (onStay) onStay(other);
    }
    void OnTriggerExit2D(Collider2D& other) override {
        Note("exit", other.gameObject().name());
        if (onExit) onExit(other);
    }
    void OnCollisionEnter2D(const Collision2D& c) override {
        lastCollision = c;
        Note("collide", c.gameObject->name());
        if (onCollision) onCollision(c);
    }
    void OnCollisionStay2D(const Collision2D& c) override {
        lastStay = c;
        Note("collide-stay", c.gameObject->name());
    }
    void OnCollisionExit2D(const Collision2D& c) override {
        lastExit = c;
        Note("collide-exit", c.gameObject->name());
        if (onCollisionExit) onCollisionExit(c);
    }
    void OnDisable() override { Note("disabled", ""); }

private:
    void Note(const char* what, const std::string& other) {
        journal_.entries.push_back({gameObject().name(), what, other, world_.stepCount()});
    }
    Journal& journal_;
    PhysicsWorld& world_;
};

/// An engine with a physics world and helpers to build objects. One fixed step per Steps(1).
struct Scene {
    explicit Scene(PhysicsSettings settings = {}) {
        SetLogEchoDefault(false);
        world = &engine.AddSubsystem(std::make_unique<PhysicsWorld>(std::move(settings)));
    }

    Journal journal;  // declared first: it outlives the engine's teardown callbacks
    Engine engine;
    PhysicsWorld* world = nullptr;

    GameObject* Object(const std::string& name, Vector2 position, int layer = 0,
                       GameObject* parent = nullptr) {
        GameObject* go = engine.CreateObject(name);
        go->SetLayer(layer);
        if (parent) go->transform().SetParent(&parent->transform(), false);
        go->transform().SetLocalPosition(position);
        return go;
    }
    Rigidbody2D* Body(GameObject* go, bool kinematic, Vector2 velocity = {}) {
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->SetKinematic(kinematic);
        rb->SetVelocity(velocity);
        return rb;
    }
    CircleCollider2D* Circle(GameObject* go, float radius, bool trigger = false, Vector2 offset = {}) {
        auto* c = go->AddComponent<CircleCollider2D>();
        c->SetRadius(radius);
        c->SetTrigger(trigger);
        c->SetOffset(offset);
        return c;
    }
    BoxCollider2D* Box(GameObject* go, Vector2 size, bool trigger = false, Vector2 offset = {}) {
        auto* c = go->AddComponent<BoxCollider2D>();
        c->SetSize(size);
        c->SetTrigger(trigger);
        c->SetOffset(offset);
        return c;
    }
    Recorder* Listen(GameObject* go) { return go->AddComponent<Recorder>(journal, *world); }

    /// Runs `n` frames of one fixed step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(0.02);
    }
};

}  // namespace physics_test
