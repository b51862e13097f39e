#pragma once
// Per-engine services (the render world, the UI system) created on first use.
#include <memory>

#include "platform/core/Engine.hpp"

namespace engine {

/// The subsystem T of `engine`, created on first use. T derives from Subsystem and is built from
/// `Engine&`. It is usable at once; the engine takes it into its frame at the start of the next
/// frame (adding a subsystem while the engine walks its subsystems would be unsafe), and until then
/// the queued call owns it.
template <class T>
T& GetOrCreateSubsystem(Engine& engine) {
    if (T* existing = engine.Get<T>()) return *existing;
    auto holder = std::make_shared<std::unique_ptr<T>>(std::make_unique<T>(engine));
    T* raw = holder->get();
    engine.SetService<T>(raw);
    Engine* e = &engine;
    engine.Post([e, holder] {
        if (*holder) e->AddSubsystem(std::move(*holder));
    });
    return *raw;
}

}  // namespace engine
