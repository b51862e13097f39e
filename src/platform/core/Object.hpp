#pragma once
// Identity of scene objects and components, and generation-checked handles to them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Engine;
class ObjectTable;

/// Base of everything a handle can point at (game objects and components).
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    /// Slot index in the engine's object table.
    uint32_t objectIndex() const { return index_; }
    /// Generation of the slot when this object took it.
    uint32_t objectGeneration() const { return generation_; }
    /// The engine that owns this object.
    Engine& engine() const { return *engine_; }
    /// The table that hands out handles to this object.
    const ObjectTable* objectTable() const { return table_; }

private:
    friend class ObjectTable;
    Engine* engine_ = nullptr;
    const ObjectTable* table_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

/// The engine's table of live objects; a slot's generation grows each time it is freed.
class ObjectTable {
public:
    /// Gives `obj` a slot.
    void Register(Object& obj, Engine& engine);
    /// Frees the slot of `obj`; handles to it read as null from now on.
    void Unregister(Object& obj);
    /// The live object at (index, generation), or null.
    Object* Resolve(uint32_t index, uint32_t generation) const {
        if (index >= slots_.size()) return nullptr;
        const Slot& s = slots_[index];
        return s.generation == generation ? s.object : nullptr;
    }
    /// Number of live objects.
    size_t LiveCount() const { return slots_.size() - free_.size(); }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

/// A reference that reads as null once its object is destroyed ("if the replica still exists").
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    /// A handle to `obj` (null stays null).
    Handle(const T* obj);

    /// The object, or null if it is gone.
    T* get() const;
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return table_ == o.table_ && index_ == o.index_ && gen_ == o.gen_; }
    /// Forgets the object.
    void reset() { *this = Handle(); }

private:
    const ObjectTable* table_ = nullptr;
    uint32_t index_ = 0;
    uint32_t gen_ = 0;
};

template <class T>
Handle<T>::Handle(const T* obj) {
    if (obj) {
        table_ = obj->objectTable();
        index_ = obj->objectIndex();
        gen_ = obj->objectGeneration();
    }
}

template <class T>
T* Handle<T>::get() const {
    if (!table_) return nullptr;
    Object* o = table_->Resolve(index_, gen_);
    return o ? static_cast<T*>(o) : nullptr;
}

}  // namespace engine
