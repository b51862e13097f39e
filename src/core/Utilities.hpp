#pragma once
// Small shared helpers: the generic scene switch, the registry link for scene controls, list
// shuffling and the two score formulas.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Random.hpp"

namespace arena {

class StaticComponents;

/// Loads a scene by name (bound to menu buttons).
class TrocarMenu : public engine::Component {
public:
    /// Loads the scene `menuName` at the end of the frame.
    void TrocarCena(const std::string& menuName);
};

/// Copies the registry into a field at creation, so scene controls can be bound to its services.
class AwakeClass : public engine::Component {
public:
    StaticComponents* staticComponents = nullptr;
    void Awake() override;
};

namespace extension {
/// Draws uniformly from [0, n) from the one process-wide generator the shuffle uses (thread-safe).
int ShuffleDraw(int n);

/// Shuffles `list` in place (Fisher–Yates, drawing k from 0 to n-1 while n > 1).
template <class T>
void Shuffle(std::vector<T>& list) {
    size_t n = list.size();
    while (n > 1) {
        size_t k = static_cast<size_t>(ShuffleDraw(static_cast<int>(n)));
        --n;
        std::swap(list[k], list[n]);
    }
}
}  // namespace extension

/// The score formulas.
struct CustomMath {
    /// a / (a + b).
    static float Math1(float a, float b) { return a / (a + b); }
    /// porcent × total.
    static float Math2(float porcent, float total) { return porcent * total; }
};

}  // namespace arena
