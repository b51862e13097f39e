/*
 * Owns the game objects and drives them frame by frame. AwakeAndEnable, the queue of pending
 * starts and ForEachRunnable together ensure that a component is awake, enabled and started before
 * it gets update callbacks. Destroy and LoadScene only record a request; Tick carries it out after
 * the late updates, so that a callback doesn't lose its object while it runs. Scene loads and
 * templates build inside a BuildScope, which holds back Awake until the whole tree exists.
 */
#include "platform/core/Engine.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.hpp"

namespace engine {
namespace {
thread_local Engine* t_current = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;
}  // namespace

// Engines can nest on one thread: the new one becomes current and remembers the one before it for
// its destructor to put back.
Engine::Engine() : audio_(std::make_unique<NullAudioOutput>()) {
    previousCurrent_ = t_current;
    t_current = this;
}

Engine::~Engine() {
    MakeCurrent();
    scheduler_.StopAll();
    // Tear down every object with its callbacks, children before the engine's services go.
    while (!objects_.empty()) {
        // The search starts afresh each round, because destroying a root also removes its children
        // and reorders objects_.
        GameObject* root = nullptr;
        for (auto& o : objects_)
            if (!o->transform().parent()) {
                root = o.get();
                break;
            }
        if (!root) root = objects_.back().get();
        DestroyNow(root);
    }
    subsystems_.clear();
    t_current = previousCurrent_ == this ? nullptr : previousCurrent_;
}

Engine& Engine::Current() {
    if (!t_current) {
        std::fprintf(stderr, "[error] no engine is current on this thread\n");
        std::abort();
    }
    return *t_current;
}

Engine* Engine::CurrentOrNull() { return t_current; }

void Engine::MakeCurrent() { t_current = this; }

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateObject(std::string name) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* raw = obj.get();
    table_.Register(*raw, *this);
    // The index lets DestroyNow remove the object without a search.
    raw->slot_ = objects_.size();
    objects_.push_back(std::move(obj));
    return raw;
}

void Engine::RegisterComponent(Component* c) {
    table_.Register(*c, *this);
    c->order_ = nextOrder_++;
    c->slot_ = components_.size();
    components_.push_back(c);
}

void Engine::AwakeAndEnable(Component* c) {
    if (c->destroyed_) return;
    if (!c->awoken_) {
        // Set before the call, so that a nested call can't run Awake a second time.
        c->awoken_ = true;
        c->Awake();
        if (c->destroyed_) return;
    }
    EnableIfActive(c);
}

void Engine::EnableIfActive(Component* c) {
    if (c->destroyed_ || !c->awoken_ || c->enabledCalled_) return;
    if (!c->enabled_ || !c->gameObject_->activeInHierarchy()) return;
    c->enabledCalled_ = true;
    c->OnEnable();
    // OnEnable may have disabled the component again, so the flag is tested once more before Start
    // is queued.
    if (!c->started_ && !c->startQueued_ && c->enabledCalled_) {
        c->startQueued_ = true;
        pendingStart_.push_back(c);
    }
}

void Engine::DisableIfEnabled(Component* c) {
    if (!c->enabledCalled_) return;
    // Clearing the flag first keeps a nested disable from calling OnDisable twice.
    c->enabledCalled_ = false;
    c->OnDisable();
}

void Engine::RunPendingStarts() {
    while (!pendingStart_.empty()) {
        std::vector<Component*> batch;
        // Start may queue further components. They go into the emptied list, and the outer loop
        // picks them up.
        batch.swap(pendingStart_);
        for (Component* c : batch) {
            c->startQueued_ = false;
            // A component disabled before its Start is dropped here; with startQueued_ cleared,
            // enabling it again queues it anew.
            if (c->destroyed_ || c->started_ || !c->enabledCalled_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

template <class F>
void Engine::ForEachRunnable(F&& f) {
    // The count is taken once, so components added by a callback wait for the next pass. Access is
    // by index because the list may grow and move meanwhile.
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->enabledCalled_ && !c->destroyed_) f(c);
    }
}

void Engine::Destroy(GameObject* obj) {
    if (!obj || obj->destroyed_) return;
    // The mark prevents a second queue entry and hides the object from FindObject at once.
    obj->destroyed_ = true;
    destroyQueue_.push_back(obj);
}

void Engine::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    // The component isn't marked here, since ReleaseComponent calls OnDestroy only while the mark
    // is unset. A component queued twice is released once, because ReleaseComponent removes its
    // remaining entries.
    componentDestroyQueue_.push_back(c);
}

void Engine::DestroyImmediate(GameObject* obj) {
    if (!obj) return;
    if (structuralDepth_ > 0) {
        Destroy(obj);
        return;
    }
    Handle<GameObject> h(obj);
    // A queued deferred destruction of the same object must not run twice.
    destroyQueue_.erase(std::remove(destroyQueue_.begin(), destroyQueue_.end(), obj), destroyQueue_.end());
    if (h) DestroyNow(obj);
}

namespace {
void ForgetPointer(std::vector<Component*>& v, Component* c) {
    if (!v.empty()) v.erase(std::remove(v.begin(), v.end(), c), v.end());
}
}  // namespace

void Engine::ReleaseComponent(Component* c) {
    // OnDestroy pairs with Awake: a component that never woke is released without it.
    if (c->awoken_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->OnDestroy();
    }
    c->destroyed_ = true;
    scheduler_.StopAllOf(c);
    ForgetPointer(pendingStart_, c);
    ForgetPointer(pendingAwake_, c);
    ForgetPointer(componentDestroyQueue_, c);
    table_.Unregister(*c);
    if (c->slot_ < components_.size() && components_[c->slot_] == c) {
        // Emptying the slot instead of erasing it keeps the indices valid for a loop that is
        // walking the list.
        components_[c->slot_] = nullptr;
        ++deadComponents_;
    }
}

void Engine::DestroyNow(GameObject* obj) {
    StructuralScope scope(*this);
    obj->destroyed_ = true;
    // Children first, so that a parent's OnDestroy still sees a consistent tree above it.
    while (!obj->transform().children().empty()) DestroyNow(&obj->transform().children().back()->gameObject());
    // All components are disabled, newest first, before the first is released, so an OnDisable can
    // still reach its siblings.
    for (auto it = obj->components_.rbegin(); it != obj->components_.rend(); ++it) DisableIfEnabled(it->get());
    for (auto& cp : obj->components_) ReleaseComponent(cp.get());
    obj->components_.clear();
    obj->transform().SetParent(nullptr, false);
    destroyQueue_.erase(std::remove(destroyQueue_.begin(), destroyQueue_.end(), obj), destroyQueue_.end());
    table_.Unregister(*obj);
    size_t slot = obj->slot_;
    if (slot < objects_.size() && objects_[slot].get() == obj) {
        // Swap and pop avoids shifting the list: removing slot 2 of 5 moves the object from slot 4
        // into it, and its slot_ must follow. The order of objects_ is therefore not the creation
        // order.
        if (slot != objects_.size() - 1) {
            std::swap(objects_[slot], objects_.back());
            objects_[slot]->slot_ = slot;
        }
        objects_.pop_back();  // deletes obj
    }
}

void Engine::ProcessDestroys() {
    // Callbacks may ask for more destruction, so this goes on until both queues are empty.
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        while (!componentDestroyQueue_.empty()) {
            Component* c = componentDestroyQueue_.back();
            componentDestroyQueue_.pop_back();
            // The owner is read while c still exists; the erase below deletes the component.
            GameObject* go = c->gameObject_;
            DisableIfEnabled(c);
            ReleaseComponent(c);
            auto& list = go->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
        }
        if (!destroyQueue_.empty()) {
            GameObject* obj = destroyQueue_.back();
            destroyQueue_.pop_back();
            DestroyNow(obj);
        }
    }
}

void Engine::CompactComponents() {
    // Compacts only when at least 64 slots are empty and they make up half of the list: 64 of 128
    // is enough, 64 of 129 isn't. Indices change here, so no loop over the list may be running.
    if (deadComponents_ < 64 || deadComponents_ * 2 < components_.size()) return;
    size_t w = 0;
    for (size_t r = 0; r < components_.size(); ++r) {
        if (!components_[r]) continue;
        components_[w] = components_[r];
        components_[w]->slot_ = w;
        ++w;
    }
    components_.resize(w);
    deadComponents_ = 0;
}

void Engine::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // The flag goes on the root, because a scene load looks only at roots and a kept root keeps
    // its children.
    Transform* t = &obj->transform();
    while (t->parent()) t = t->parent();
    t->gameObject().persistent_ = true;
}

GameObject* Engine::FindObject(std::string_view name) const {
    for (const auto& o : objects_)
        if (!o->destroyed_ && o->name() == name) return o.get();
    return nullptr;
}

// ---------------------------------------------------------------- templates and build scopes

Engine::BuildScope::BuildScope(Engine& e) : e_(e) { ++e_.buildDepth_; }

Engine::BuildScope::~BuildScope() {
    // Only the outermost scope flushes, so nested builds wait for the whole tree.
    if (--e_.buildDepth_ == 0) e_.FlushBuild();
}

void Engine::FlushBuild() {
    while (!pendingAwake_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingAwake_);
        // An Awake may reach other components of the batch, so none of them may still be marked as
        // waiting.
        for (Component* c : batch) c->awaitingBuild_ = false;
        for (Component* c : batch)
            if (!c->destroyed_ && c->gameObject_->activeInHierarchy()) AwakeAndEnable(c);
    }
}

void Engine::RegisterTemplate(const std::string& name, TemplateBuilder builder) {
    templates_[name] = std::move(builder);
}

GameObject* Engine::Instantiate(const std::string& name, Vector2 position, Transform* parent) {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        Debug::LogError("no template named \"" + name + "\"");
        return nullptr;
    }
    GameObject* root = nullptr;
    {
        BuildScope scope(*this);
        root = it->second(*this);
        if (root) {
            // Parent and position are set while the scope is open, so that Awake already sees
            // both.
            if (parent) root->transform().SetParent(parent, false);
            root->transform().SetPosition(position);
        }
    }
    return root;
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder) {
    for (auto& s : scenes_)
        if (s.info.name == name) {
            // Replacing the entry in place keeps an index stored in pendingScene_ correct.
            s = {{name, buildIndex}, std::move(builder)};
            return;
        }
    scenes_.push_back({{name, buildIndex}, std::move(builder)});
}

bool Engine::LoadScene(const std::string& name) {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].info.name == name) {
            // Just the index is stored, so a later request before the load replaces this one.
            pendingScene_ = i;
            return true;
        }
    Debug::LogError("no scene named \"" + name + "\"");
    return false;
}

bool Engine::LoadScene(int buildIndex) {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].info.buildIndex == buildIndex) {
            pendingScene_ = i;
            return true;
        }
    Debug::LogError("no scene with build index " + std::to_string(buildIndex));
    return false;
}

bool Engine::LoadSceneNow(const std::string& name) {
    MakeCurrent();
    if (!LoadScene(name)) return false;
    ProcessSceneLoad();
    return true;
}

void Engine::ProcessSceneLoad() {
    if (!pendingScene_) return;
    size_t index = *pendingScene_;
    // Cleared before the load, so that the new scene's code can request another one.
    pendingScene_.reset();
    SceneEntry entry = scenes_[index];  // the builder may register scenes
    DoLoadScene(entry.info, entry.builder);
}

void Engine::DoLoadScene(const SceneInfo& info, const SceneBuilder& builder) {
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->OnSceneUnloading();
    // Roots are collected first because DestroyNow reorders objects_. The handle then skips a root
    // that an earlier teardown has already destroyed.
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform().parent() && !o->persistent_) roots.push_back(o.get());
    for (GameObject* r : roots) {
        Handle<GameObject> h(r);
        if (h) DestroyNow(r);
    }
    // Finishes the destruction those callbacks asked for before the new scene is built.
    ProcessDestroys();
    input_.ReleaseAll();
    activeScene_ = info;
    {
        BuildScope scope(*this);
        builder(*this);
    }
    auto callbacks = sceneLoaded_;  // a callback may subscribe more
    // hasOwner tells a callback whose owner is gone, which is skipped, from one registered without
    // an owner.
    for (auto& cb : callbacks)
        if (!cb.hasOwner || cb.owner) cb.fn(activeScene_);
    std::erase_if(sceneLoaded_, [](const SceneLoadedCallback& cb) { return cb.hasOwner && !cb.owner; });
}

void Engine::OnSceneLoaded(const Object* owner, std::function<void(const SceneInfo&)> fn) {
    sceneLoaded_.push_back({Handle<Object>(owner), owner != nullptr, std::move(fn)});
}

// ---------------------------------------------------------------- frame

void Engine::Post(std::function<void()> fn) {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(fn));
}

void Engine::Tick(double frameSeconds) {
    MakeCurrent();
    if (frameSeconds < 0) frameSeconds = 0;
    // A long frame advances game time by 0.25 s at most: after a stall of 2 s at scale 1, time
    // moves by 0.25 and unscaledTime by 2.
    const double scaled = std::min(frameSeconds, 0.25) * time_.timeScale;
    ++time_.frameCount;
    time_.unscaledDeltaTime = static_cast<float>(frameSeconds);
    time_.deltaTime = static_cast<float>(scaled);
    time_.time += scaled;
    time_.unscaledTime += frameSeconds;

    // 1. outside events
    input_.BeginFrame();
    std::vector<std::function<void()>> posted;
    {
        // The list is swapped out under the lock and run without it, so a posted function may call
        // Post itself; that work waits for the next frame.
        std::lock_guard lock(postMutex_);
        posted.swap(posted_);
    }
    for (auto& fn : posted) fn();
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->DeliverEvents();
    RunPendingStarts();

    // 2. fixed steps
    accumulator_ += scaled;
    const double fixed = time_.fixedDeltaTime;
    int steps = 0;
    // The tolerance keeps rounding from costing a step that is just due. With steps of 0.02 and a
    // frame of 0.05, two steps run and 0.01 carries over.
    while (fixed > 0 && accumulator_ + 1e-9 >= fixed) {
        accumulator_ -= fixed;
        // At most eight steps run in a frame; a ninth one due only clears the backlog.
        if (++steps > kMaxFixedStepsPerFrame) {
            accumulator_ = 0;  // too far behind: drop the backlog instead of spiralling
            break;
        }
        time_.fixedTime += fixed;
        time_.inFixedStep = true;
        ForEachRunnable([](Component* c) { c->FixedUpdate(); });
        for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->FixedStep(static_cast<float>(fixed));
        time_.inFixedStep = false;
        // Components enabled during the step get their Start before the next step or Update.
        RunPendingStarts();
    }

    // 3. updates and timed tasks
    ForEachRunnable([](Component* c) { c->Update(); });
    scheduler_.ResumeDue(time_.time, time_.unscaledTime, time_.frameCount);

    // 4. late updates, destruction, scene loads
    ForEachRunnable([](Component* c) { c->LateUpdate(); });
    ProcessDestroys();
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->EndFrame();
    ProcessSceneLoad();
    CompactComponents();

    // 5. drawing
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Render();
}

void Engine::TickFor(double seconds, double frameSeconds) {
    double elapsed = 0;
    // Time is counted in nominal frames, so frameSeconds must be above zero for the loop to end.
    // One second at 0.25 makes four ticks.
    while (elapsed + 1e-9 < seconds) {
        Tick(frameSeconds);
        elapsed += frameSeconds;
    }
}

// These accessors go through the thread's current engine and abort when there is none.
TimeState& Time::state() { return Engine::Current().time(); }
InputState& Input::state() { return Engine::Current().input(); }

}  // namespace engine
