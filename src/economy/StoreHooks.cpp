/*
 * Keeps one store refresh per thread and runs it on request while its owner lives; a newer
 * installation replaces the older.
 */
#include "economy/StoreHooks.hpp"

#include "platform/core/Engine.hpp"

namespace arena {
namespace {
struct Hook {
    engine::Handle<engine::Object> owner;
    // Serves only for comparison in Clear and is not dereferenced.
    const engine::Object* ownerPtr = nullptr;
    std::function<void()> refresh;
};
thread_local Hook g_hook;
}  // namespace

void CharacterStoreHook::SetOnFinishMission(const engine::Object* owner, std::function<void()> refresh) {
    g_hook.owner = engine::Handle<engine::Object>(owner);
    g_hook.ownerPtr = owner;
    g_hook.refresh = owner ? std::move(refresh) : nullptr;
}

void CharacterStoreHook::Clear(const engine::Object* owner) {
    if (g_hook.ownerPtr == owner) g_hook = Hook{};
}

bool CharacterStoreHook::OnFinishMission() {
    if (!g_hook.refresh) return false;
    if (!g_hook.owner) {  // the store's screen is gone
        g_hook = Hook{};
        return false;
    }
    // Runs a copy, because the refresh may replace or clear the hook while executing.
    const std::function<void()> refresh = g_hook.refresh;
    refresh();
    return true;
}

}  // namespace arena
