#pragma once
// A set of physics layers (bit i = layer i), as taken by the physics queries.
#include <cstdint>
#include <initializer_list>

namespace engine {

/// A set of physics layers 0..31; bit i stands for layer i.
struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    /// A mask from raw bits (so `1u << 9` can be passed where a mask is expected).
    constexpr LayerMask(uint32_t bits) : value(bits) {}

    /// The mask of the listed layers; numbers outside 0..31 are ignored.
    static constexpr LayerMask GetMask(std::initializer_list<int> layers) {
        uint32_t bits = 0;
        for (int l : layers)
            if (l >= 0 && l < 32) bits |= 1u << l;
        return LayerMask(bits);
    }
    /// The mask of the given layer numbers: `LayerMask::GetMask(0, 9)`.
    template <class... Layers>
    static constexpr LayerMask GetMask(Layers... layers) {
        return GetMask({static_cast<int>(layers)...});
    }
    /// The mask of a single layer (empty for a number outside 0..31).
    static constexpr LayerMask Of(int layer) { return GetMask({layer}); }
    /// Every layer.
    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    /// No layer.
    static constexpr LayerMask Nothing() { return LayerMask(0u); }

    /// True when the mask has `layer`.
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && ((value >> layer) & 1u) != 0;
    }
    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
    constexpr LayerMask operator&(LayerMask o) const { return LayerMask(value & o.value); }
    constexpr LayerMask operator~() const { return LayerMask(~value); }
    constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
