#pragma once
// Which physics layers touch which, and the layers' names.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/physics/LayerMask.hpp"

namespace engine {

/// The symmetric 32×32 layer-collision matrix, plus optional layer names.
class LayerMatrix {
public:
    /// Number of physics layers.
    static constexpr int kLayerCount = 32;

    /// A matrix in which every layer touches every layer (no names).
    LayerMatrix();
    /// A matrix in which no layer touches any layer.
    static LayerMatrix None();

    /// True when objects on layers `a` and `b` touch (false for numbers outside 0..31).
    bool Collides(int a, int b) const {
        if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
        return ((rows_[a] >> b) & 1u) != 0;
    }
    /// Sets whether layers `a` and `b` touch (both directions); numbers outside 0..31 are ignored.
    void Set(int a, int b, bool collide);
    /// The layers that touch `layer`.
    LayerMask MaskFor(int layer) const;

    /// Names layer `layer` (an empty name removes it).
    void SetName(int layer, std::string name);
    /// The layer's name, or "" when it has none.
    const std::string& LayerToName(int layer) const;
    /// The layer with this name, or -1.
    int NameToLayer(std::string_view name) const;
    /// The mask of the named layers; unknown names are logged and left out.
    LayerMask GetMask(std::initializer_list<std::string_view> names) const;

    bool operator==(const LayerMatrix&) const = default;

private:
    std::array<uint32_t, kLayerCount> rows_{};
    std::array<std::string, kLayerCount> names_{};
};

}  // namespace engine
