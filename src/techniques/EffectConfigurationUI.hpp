#pragma once
// The look of a pooled effect object: its image and its animation.
#include "platform/core/Component.hpp"

namespace engine {
class SpriteRenderer;
class Animator;
}  // namespace engine

namespace arena {

class EffectProperty;

/// Shows an effect design on the effect object's image renderer and animator.
class EffectConfigurationUI : public engine::Component {
public:
    /// The effect's image (set by the template).
    engine::SpriteRenderer* spriteRenderer = nullptr;
    /// The effect's animation (set by the template).
    engine::Animator* animator = nullptr;

    /// Image := the design's icon; animation set := the design's animation, played from its start.
    void Configure(const EffectProperty& property);
};

}  // namespace arena
