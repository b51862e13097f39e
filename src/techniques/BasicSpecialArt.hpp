#pragma once
// The ball look of a technique object.
#include "techniques/BaseSpecialArt.hpp"

namespace engine {
class Animator;
}

namespace arena {

/// A ball: one body image, animated when the alternative has an animation set.
class BasicSpecialArt : public BaseSpecialArt {
public:
    /// The body's animation (set by the template).
    engine::Animator* animator = nullptr;

    /// Body image := the entry's base sprite at order `layer`; the animator runs the entry's
    /// animation set, or is switched off when the entry has none.
    void Configure(const TechniqueProperty& property, int layer, int alternative) override;
};

}  // namespace arena
