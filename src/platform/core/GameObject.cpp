#include "platform/core/GameObject.hpp"

#include <algorithm>
#include <mutex>
#include <set>

#include "platform/core/Engine.hpp"

namespace engine {

GameObject::GameObject(Engine& /*engine*/, std::string name) : name_(std::move(name)), transform_(*this) {
    tags_.reserve(4);  // pooled objects change tags on every use without allocating
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    Engine& e = engine();
    e.RegisterComponent(raw);
    if (e.buildDepth_ > 0) {
        raw->awaitingBuild_ = true;
        e.pendingAwake_.push_back(raw);
    } else if (activeInHierarchy_) {
        e.AwakeAndEnable(raw);
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_.parent();
    RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::OnParentChanged() {
    Transform* p = transform_.parent();
    RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Engine& e = engine();
    Engine::StructuralScope scope(e);
    // Index loop: a callback may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_ || c->awaitingBuild_) continue;
        if (now) {
            e.AwakeAndEnable(c);
        } else {
            e.DisableIfEnabled(c);
            e.scheduler().StopAllOf(c);  // an inactive object's tasks stop, as they would in any engine
        }
    }
    // By index, without a copy: activation changes happen every time a pooled object is reused.
    const auto& children = transform_.children();
    for (size_t i = 0; i < children.size(); ++i) children[i]->gameObject().RefreshActive(now);
}

namespace {
// Tags are a small vocabulary used over and over (pooled techniques change side on every use), so
// each text is stored once per process and objects hold pointers to it.
const std::string* InternTag(std::string_view t) {
    static std::mutex mutex;
    static std::set<std::string, std::less<>> texts;
    std::lock_guard lock(mutex);
    auto it = texts.find(t);
    if (it == texts.end()) it = texts.emplace(t).first;
    return &*it;
}
}  // namespace

void GameObject::AddTag(std::string_view t) {
    if (!HasTag(t)) tags_.push_back(InternTag(t));
}

void GameObject::RemoveTag(std::string_view t) {
    std::erase_if(tags_, [t](const std::string* s) { return *s == t; });
}

bool GameObject::HasTag(std::string_view t) const {
    for (const std::string* s : tags_)
        if (*s == t) return true;
    return false;
}

bool GameObject::HasAnyTag(std::initializer_list<std::string_view> ts) const {
    for (auto t : ts)
        if (HasTag(t)) return true;
    return false;
}

bool GameObject::persistent() const {
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    return t->gameObject().persistent_;
}

// ---------------------------------------------------------------- Component

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Engine& e = engine();
    if (enabled)
        e.EnableIfActive(this);
    else
        e.DisableIfEnabled(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

TaskHandle Component::StartTask(Task task) {
    if (destroyed_ || !gameObject_->activeInHierarchy()) return {};  // an inactive object runs no tasks
    return engine().scheduler().Start(std::move(task), this);
}

void Component::StopTask(TaskHandle handle) { engine().scheduler().Stop(handle); }

void Component::StopAllTasks() { engine().scheduler().StopAllOf(this); }

}  // namespace engine
