#pragma once
// How rewards reach the character store while its screen exists.
#include <functional>

#include "platform/core/Object.hpp"

namespace arena {

/// The character store's refresh after a reward granted a form (`CharacterStore.OnFinishMission`).
class CharacterStoreHook {
public:
    /// Installs the refresh; it is dropped when `owner` (the store) is destroyed.
    static void SetOnFinishMission(const engine::Object* owner, std::function<void()> refresh);
    /// Removes the refresh installed by `owner` (another owner's refresh stays).
    static void Clear(const engine::Object* owner);
    /// Runs the refresh when the store exists; false when there is none.
    static bool OnFinishMission();
};

}  // namespace arena
