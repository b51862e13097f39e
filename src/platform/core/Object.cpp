/*
 * Reuses the most recently freed slot first and tells a slot's successive objects apart by
 * generation.
 */
#include "platform/core/Object.hpp"

namespace engine {

void ObjectTable::Register(Object& obj, Engine& engine) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].object = &obj;
    obj.engine_ = &engine;
    obj.table_ = this;
    obj.index_ = index;
    obj.generation_ = slots_[index].generation;
}

void ObjectTable::Unregister(Object& obj) {
    if (obj.index_ >= slots_.size()) return;
    Slot& s = slots_[obj.index_];
    // An object that was never registered still has index 0, so this check keeps it from freeing
    // another object's slot.
    if (s.object != &obj) return;
    s.object = nullptr;
    // A handle made at generation 1 no longer matches 2, even after the slot is reused.
    ++s.generation;
    free_.push_back(obj.index_);
}

}  // namespace engine
