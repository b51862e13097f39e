#pragma once
// A scene object: name, active flag, layer, tags, a transform and owned components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Transform.hpp"

namespace engine {

/// A scene object. Created through the engine (Engine::CreateObject or a template).
class GameObject : public Object {
public:
    ~GameObject() override;

    /// The object's name.
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    /// The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Active itself and all its ancestors.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Sets the own active flag; components get OnEnable / OnDisable as the effective state changes.
    void SetActive(bool active);

    /// Physics layer number 0..31.
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = (layer < 0 || layer > 31) ? 0 : layer; }
    /// The single engine tag.
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    /// True when the engine tag equals `t`.
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    /// Adds a named tag of the multi-tag kit (no duplicates).
    void AddTag(std::string_view t);
    /// Removes a named tag of the multi-tag kit.
    void RemoveTag(std::string_view t);
    /// True when the multi-tag set has `t`.
    bool HasTag(std::string_view t) const;
    /// True when it has any of the tags.
    bool HasAnyTag(std::initializer_list<std::string_view> ts) const;
    /// The multi-tag set (each tag's text is kept once per process).
    const std::vector<const std::string*>& tags() const { return tags_; }

    /// The transform.
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    /// Adds a component constructed with `args`; Awake and OnEnable run at once unless the object is
    /// inactive or is being built (then they run when the build ends or the object is activated).
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    /// The first component of type T (or derived), or null.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->destroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    /// Every component of type T.
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// The first component of type T on this object or its descendants (depth first).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (T* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (T* t = ch->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    /// The first component of type T on this object or its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().template GetComponent<T>()) return c;
        return nullptr;
    }
    /// The components in the order they were added.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// True when this object survives scene loads.
    bool persistent() const;
    /// True once destruction was requested.
    bool destroyed() const { return destroyed_; }

private:
    friend class Engine;
    friend class Transform;
    GameObject(Engine& engine, std::string name);
    void Attach(std::unique_ptr<Component> c);
    void OnParentChanged();
    void RefreshActive(bool parentActive);

    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<const std::string*> tags_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool persistent_ = false;
    size_t slot_ = 0;  // position in the engine's object list
};

}  // namespace engine
