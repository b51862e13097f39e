// Trigger callbacks: our own overlap pass after each step, and the Exits of colliders that leave.
#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody2D.hpp"

namespace engine {

GameObject* PhysicsWorld::BodyObjectOf(const Collider2D& c) {
    Rigidbody2D* rb = c.attached_;
    return rb && &rb->gameObject() != &c.gameObject() ? &rb->gameObject() : nullptr;
}

// ---------------------------------------------------------------- the trigger pass

void PhysicsWorld::FindTriggerPairs() {
    // Sort and sweep on x over the shapes as placed after the step; exact tests decide.
    sweep_.clear();
    for (Collider2D* c : colliders_)
        if (Participates(*c)) sweep_.push_back({c->shape_.lo.x, c->shape_.hi.x, c});
    std::sort(sweep_.begin(), sweep_.end());
    newPairs_.clear();
    const size_t n = sweep_.size();
    for (size_t i = 0; i < n; ++i) {
        const SweepEntry& a = sweep_[i];
        Collider2D* x = a.collider;
        for (size_t j = i + 1; j < n && sweep_[j].lo <= a.hi; ++j) {
            Collider2D* y = sweep_[j].collider;
            if (!x->isTrigger_ && !y->isTrigger_) continue;
            if (x->shape_.lo.y > y->shape_.hi.y || y->shape_.lo.y > x->shape_.hi.y) continue;
            if (x->attached_ == y->attached_) continue;  // parts of one body, or two static colliders
            if (!settings_.layers.Collides(x->gameObject().layer(), y->gameObject().layer())) continue;
            if (!physics::Overlaps(x->shape_, y->shape_)) continue;
            if (x->serial_ < y->serial_)
                newPairs_.push_back({x->serial_, y->serial_, x, y});
            else
                newPairs_.push_back({y->serial_, x->serial_, y, x});
        }
    }
    std::sort(newPairs_.begin(), newPairs_.end());
}

void PhysicsWorld::QueueSide(Collider2D& self, GameObject* bodyObject, Collider2D& other, TriggerPhase phase,
                             bool skipCancelledEnters) {
    GameObject* objects[2] = {&self.gameObject(), bodyObject};
    Handle<Collider2D> selfHandle(&self), otherHandle(&other);
    for (GameObject* go : objects) {
        if (!go || go->destroyed()) continue;
        for (const auto& cp : go->components()) {
            Component* comp = cp.get();
            if (comp->destroyed() || !comp->isActiveAndEnabled()) continue;
            // Most components have nothing to do while a trigger keeps touching.
            if (phase == TriggerPhase::Stay && !comp->ListensToTriggerStay()) continue;
            TriggerEntry e;
            e.recipient = comp;
            e.recipientHandle = Handle<Component>(comp);
            if (skipCancelledEnters && EnterWasCancelled(e.recipientHandle, otherHandle)) continue;
            e.self = &self;
            e.other = &other;
            e.selfHandle = selfHandle;
            e.otherHandle = otherHandle;
            e.phase = phase;
            queue_.push_back(e);
        }
    }
}

void PhysicsWorld::QueueTriggerEvents() {
    // Both lists are sorted by serials: one merge gives every pair's event in a stable order.
    size_t i = 0, j = 0;
    auto both = [this](const TriggerPair& p, TriggerPhase phase) {
        QueueSide(*p.a, BodyObjectOf(*p.a), *p.b, phase, false);
        QueueSide(*p.b, BodyObjectOf(*p.b), *p.a, phase, false);
    };
    while (i < pairs_.size() || j < newPairs_.size()) {
        if (j == newPairs_.size() || (i < pairs_.size() && pairs_[i] < newPairs_[j])) {
            both(pairs_[i++], TriggerPhase::Exit);
        } else if (i == pairs_.size() || newPairs_[j] < pairs_[i]) {
            both(newPairs_[j++], TriggerPhase::Enter);
        } else {
            both(newPairs_[j++], TriggerPhase::Stay);
            ++i;
        }
    }
    pairs_.swap(newPairs_);
}

void PhysicsWorld::RunSession(size_t begin) {
    size_t end = queue_.size();
    if (begin >= end) return;
    size_t s = sessions_.size();
    sessions_.push_back({begin, end, begin});
    for (size_t i = begin; i < end; ++i) {
        sessions_[s].cursor = i;
        if (queue_[i].cancelled) continue;
        const TriggerEntry e = queue_[i];  // the queue may grow while handlers run
        Deliver(e);
    }
    sessions_.pop_back();
    queue_.resize(begin);
}

void PhysicsWorld::Deliver(const TriggerEntry& e) {
    if (!e.recipientHandle || !e.selfHandle || !e.otherHandle) return;
    Component* comp = e.recipient;
    if (comp->destroyed() || comp->gameObject().destroyed() || !comp->isActiveAndEnabled()) return;
    // An Enter or Stay whose collider has left meanwhile is void (its Exit went out already).
    if (e.phase != TriggerPhase::Exit && (!e.self->serial_ || !e.other->serial_)) return;
    switch (e.phase) {
        case TriggerPhase::Enter:
            comp->OnTriggerEnter2D(*e.other);
            break;
        case TriggerPhase::Stay:
            comp->OnTriggerStay2D(*e.other);
            break;
        case TriggerPhase::Exit:
            comp->OnTriggerExit2D(*e.other);
            break;
    }
}

bool PhysicsWorld::EnterWasCancelled(const Handle<Component>& recipient,
                                     const Handle<Collider2D>& other) const {
    for (const Session& s : sessions_)
        for (size_t i = s.begin; i < s.end; ++i) {
            const TriggerEntry& e = queue_[i];
            if (e.enterCancelled && e.recipientHandle == recipient && e.otherHandle == other) return true;
        }
    return false;
}

void PhysicsWorld::LeavePairs(Collider2D& c, uint64_t serial, GameObject* bodyObject, bool notify) {
    Handle<Collider2D> hc(&c);
    size_t begin = queue_.size();
    // Callbacks about `c` still waiting in a dispatch under way: an Exit is made now, while `c`
    // still exists; an Enter not yet heard is dropped together with its Exit; a Stay is dropped.
    for (const Session& s : sessions_) {
        for (size_t i = s.cursor + 1; i < s.end; ++i) {
            TriggerEntry& e = queue_[i];
            if (e.cancelled || !(e.selfHandle == hc || e.otherHandle == hc)) continue;
            e.cancelled = true;
            if (e.phase == TriggerPhase::Enter) {
                e.enterCancelled = true;
            } else if (e.phase == TriggerPhase::Exit && notify) {
                TriggerEntry again = e;
                again.cancelled = false;
                queue_.push_back(again);  // `e` is not used after this
            }
        }
    }
    for (size_t i = 0; i < pairs_.size();) {
        const TriggerPair p = pairs_[i];
        if (p.sa != serial && p.sb != serial) {
            ++i;
            continue;
        }
        pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
        if (!notify) continue;
        Collider2D* o = p.sa == serial ? p.b : p.a;
        if (p.a == &c) {
            QueueSide(c, bodyObject, *o, TriggerPhase::Exit, true);
            QueueSide(*o, BodyObjectOf(*o), c, TriggerPhase::Exit, true);
        } else {
            QueueSide(*o, BodyObjectOf(*o), c, TriggerPhase::Exit, true);
            QueueSide(c, bodyObject, *o, TriggerPhase::Exit, true);
        }
    }
    RunSession(begin);
}

}  // namespace engine
