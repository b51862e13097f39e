#include "core/Utilities.hpp"

#include <mutex>

#include "core/StaticComponents.hpp"
#include "platform/core/Engine.hpp"

namespace arena {

void TrocarMenu::TrocarCena(const std::string& menuName) { engine().LoadScene(menuName); }

void AwakeClass::Awake() { staticComponents = StaticComponents::instance; }

int extension::ShuffleDraw(int n) {
    // One generator for the whole process; locked because several engines may shuffle at once.
    static std::mutex mutex;
    static engine::RandomGenerator generator;
    std::lock_guard lock(mutex);
    return generator.Range(0, n);
}

}  // namespace arena
