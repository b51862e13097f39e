#pragma once
// One engine: the objects of the running scene, the frame loop, templates, scenes and timing.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Audio.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Input.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Scheduler.hpp"
#include "platform/core/Subsystem.hpp"
#include "platform/core/Time.hpp"

namespace engine {

/// Builds an object tree for a template name; returns its root (already in the engine).
using TemplateBuilder = std::function<GameObject*(Engine&)>;
/// Builds the objects of a scene.
using SceneBuilder = std::function<void(Engine&)>;

/// A scene entry of the build list.
struct SceneInfo {
    std::string name;
    int buildIndex = -1;
};

/// One engine, run on one thread. Its thread's "current engine" is what static accessors use.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine current on the calling thread (the last one made current there). Must exist.
    static Engine& Current();
    /// The current engine of the thread, or null.
    static Engine* CurrentOrNull();
    /// Makes this engine the current one of the calling thread.
    void MakeCurrent();

    // ---- objects ----
    /// Creates an empty active root object.
    GameObject* CreateObject(std::string name);
    /// Requests destruction of an object and its children at the end of the frame.
    void Destroy(GameObject* obj);
    /// Requests destruction of a component at the end of the frame.
    void Destroy(Component* c);
    /// Destroys at once (tests and teardown); callbacks run as for a deferred destruction. Called
    /// from a callback of an activation change or of another destruction, it waits for the end of
    /// the frame instead, so that no object is torn down while it is being walked.
    void DestroyImmediate(GameObject* obj);
    /// Marks a root object to survive scene loads.
    void DontDestroyOnLoad(GameObject* obj);
    /// The first live root or child object with this name, or null (slow; tools and tests).
    GameObject* FindObject(std::string_view name) const;
    /// The first live component of type T (slow; tools and tests).
    template <class T>
    T* FindComponent() const {
        for (Component* c : components_)
            if (c && !c->destroyed())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    /// Every live component of type T, in creation order (slow; tools and whole-scene refreshes).
    template <class T>
    std::vector<T*> FindComponents() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && !c->destroyed())
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    /// Number of live game objects.
    size_t ObjectCount() const { return objects_.size(); }
    /// The table behind handles.
    const ObjectTable& objects() const { return table_; }

    // ---- templates ----
    /// Registers (or replaces) the builder of a template name.
    void RegisterTemplate(const std::string& name, TemplateBuilder builder);
    /// True when a template of that name exists.
    bool HasTemplate(const std::string& name) const { return templates_.count(name) != 0; }
    /// Builds the named template at `position`; Awake runs after the whole tree is built.
    /// Returns null (and logs) for an unknown name.
    GameObject* Instantiate(const std::string& name, Vector2 position = {}, Transform* parent = nullptr);

    /// While alive, Awake/OnEnable of new components wait until the outermost scope ends, so a
    /// builder can set references between components first, as an editor would.
    class BuildScope {
    public:
        explicit BuildScope(Engine& e);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& e_;
    };

    // ---- scenes ----
    /// Adds a scene to the build list under `name` and `buildIndex`.
    void RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder);
    /// Requests a scene load by name at the end of the frame; false for an unknown name.
    bool LoadScene(const std::string& name);
    /// Requests a scene load by build index at the end of the frame; false for an unknown index.
    bool LoadScene(int buildIndex);
    /// Loads a scene at once (tests and start-up).
    bool LoadSceneNow(const std::string& name);
    /// The scene now loaded.
    const SceneInfo& activeScene() const { return activeScene_; }
    /// Callbacks after a scene's objects have awoken. The owner's death unsubscribes.
    void OnSceneLoaded(const Object* owner, std::function<void(const SceneInfo&)> fn);

    // ---- frame ----
    /// Runs one frame of `frameSeconds` real seconds (steps 1 to 5).
    void Tick(double frameSeconds);
    /// Ticks frames of `frameSeconds` until `seconds` have passed.
    void TickFor(double seconds, double frameSeconds = 1.0 / 60.0);
    /// Queues a function for frame step 1 (thread-safe; the only call other threads may make).
    void Post(std::function<void()> fn);
    /// Asks the program that drives this engine to end (the anti-tamper handler, quit buttons).
    void RequestQuit(int exitCode) { quitRequested_ = exitCode; }
    /// The exit code asked for, if any.
    std::optional<int> quitRequested() const { return quitRequested_; }

    TimeState& time() { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    InputState& input() { return input_; }
    /// The sound device (a null output unless the window's audio replaced it).
    AudioOutput& audio() { return *audio_; }
    void SetAudioOutput(std::unique_ptr<AudioOutput> out) { audio_ = std::move(out); }

    // ---- subsystems and services ----
    /// Adds a subsystem taking part in the frame (also from inside one of its hooks); returns it.
    template <class T>
    T& AddSubsystem(std::unique_ptr<T> s) {
        T& ref = *s;
        subsystems_.push_back(std::move(s));
        services_[std::type_index(typeid(T))] = &ref;
        return ref;
    }
    /// A subsystem or service of exactly type T, or null.
    template <class T>
    T* Get() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    /// Registers a service object that is not a subsystem (not owned).
    template <class T>
    void SetService(T* s) {
        services_[std::type_index(typeid(T))] = s;
    }

private:
    friend class GameObject;
    friend class Component;
    void RegisterComponent(Component* c);
    void AwakeAndEnable(Component* c);
    void EnableIfActive(Component* c);
    void DisableIfEnabled(Component* c);
    void RunPendingStarts();
    template <class F>
    void ForEachRunnable(F&& f);
    void ProcessDestroys();
    void DestroyNow(GameObject* obj);
    /// OnDestroy, task stop and slot release of one component (its owner keeps the memory).
    void ReleaseComponent(Component* c);
    void ProcessSceneLoad();
    void DoLoadScene(const SceneInfo& info, const SceneBuilder& builder);
    void FlushBuild();
    void CompactComponents();

    ObjectTable table_;
    TimeState time_;
    Scheduler scheduler_;
    InputState input_;
    std::unique_ptr<AudioOutput> audio_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order; null once destroyed
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingAwake_;  // created inside a build scope
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    int buildDepth_ = 0;
    int structuralDepth_ = 0;  // inside activation or destruction callbacks
    struct StructuralScope {
        explicit StructuralScope(Engine& e) : e_(e) { ++e_.structuralDepth_; }
        ~StructuralScope() { --e_.structuralDepth_; }
        Engine& e_;
    };
    uint64_t nextOrder_ = 1;
    size_t deadComponents_ = 0;
    std::map<std::string, TemplateBuilder> templates_;
    struct SceneEntry {
        SceneInfo info;
        SceneBuilder builder;
    };
    std::vector<SceneEntry> scenes_;
    std::optional<size_t> pendingScene_;
    SceneInfo activeScene_;
    struct SceneLoadedCallback {
        Handle<Object> owner;
        bool hasOwner;
        std::function<void(const SceneInfo&)> fn;
    };
    std::vector<SceneLoadedCallback> sceneLoaded_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::unordered_map<std::type_index, void*> services_;
    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    double accumulator_ = 0.0;
    std::optional<int> quitRequested_;
    Engine* previousCurrent_ = nullptr;
};

/// Destroys an object at the end of the frame (through its engine).
inline void Destroy(GameObject* obj) {
    if (obj) obj->engine().Destroy(obj);
}
/// Destroys a component at the end of the frame.
inline void Destroy(Component* c) {
    if (c) c->engine().Destroy(c);
}

}  // namespace engine
