/*
 * Keeps which layers touch as one 32-bit row per layer, bit b of row a standing for the pair. Set
 * writes both rows of a pair, so MaskFor can hand out a single row as a complete mask.
 */
#include "platform/physics/LayerMatrix.hpp"

#include "platform/core/Log.hpp"

namespace engine {

LayerMatrix::LayerMatrix() {
    rows_.fill(0xFFFFFFFFu);
}

LayerMatrix LayerMatrix::None() {
    LayerMatrix m;
    m.rows_.fill(0u);
    return m;
}

void LayerMatrix::Set(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
    if (collide) {
        // Set(2, 5, true) puts bit 5 in row 2 and bit 2 in row 5; with a equal to b both lines
        // write the same bit.
        rows_[a] |= 1u << b;
        rows_[b] |= 1u << a;
    } else {
        rows_[a] &= ~(1u << b);
        rows_[b] &= ~(1u << a);
    }
}

LayerMask LayerMatrix::MaskFor(int layer) const {
    if (layer < 0 || layer >= kLayerCount) return LayerMask::Nothing();
    return LayerMask(rows_[layer]);
}

void LayerMatrix::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) return;
    names_[layer] = std::move(name);
}

const std::string& LayerMatrix::LayerToName(int layer) const {
    static const std::string kEmpty;
    if (layer < 0 || layer >= kLayerCount) return kEmpty;
    return names_[layer];
}

int LayerMatrix::NameToLayer(std::string_view name) const {
    // Unnamed layers hold an empty string, so without this test an empty name would find the first
    // of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

LayerMask LayerMatrix::GetMask(std::initializer_list<std::string_view> names) const {
    LayerMask mask;
    for (std::string_view n : names) {
        int layer = NameToLayer(n);
        if (layer < 0) {
            Debug::LogWarning("physics: no layer named \"" + std::string(n) + "\"");
            continue;
        }
        mask = mask | LayerMask::Of(layer);
    }
    return mask;
}

}  // namespace engine
