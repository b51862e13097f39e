#pragma once
// Safe use of the plain pointers controls keep to parts of their branch (set by builders).
#include "platform/core/Engine.hpp"

namespace engine {

/// Reads a plain component pointer through a generation-checked handle taken the first time the
/// pointer is seen (it must be alive then, as it is when a builder sets it): once the target is
/// destroyed, Get gives null instead of a dangling pointer.
template <class T>
class LiveRef {
public:
    T* Get(T* raw) {
        if (raw != last_) {
            last_ = raw;
            handle_ = Handle<T>(raw);
        }
        return handle_.get();
    }

private:
    T* last_ = nullptr;
    Handle<T> handle_;
};

}  // namespace engine
