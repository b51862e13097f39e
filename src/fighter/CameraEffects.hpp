#pragma once
// The arena camera's death zoom.
#include "platform/core/Component.hpp"

namespace engine {
class Camera;
}

namespace arena {

/// The death zoom: over 0.5 s the camera size goes linearly from `defaultSize` to `toSize`, and
/// ends on `toSize`.
class CameraEffects : public engine::Component {
public:
    /// Camera size before the zoom (authored).
    float defaultSize = 5.0f;
    /// Camera size after the zoom (authored).
    float toSize = 3.0f;
    /// The last size applied.
    float finalValue = 5.0f;
    /// The camera whose size is set (set by the scene).
    engine::Camera* cameraParam = nullptr;

    /// Length of the zoom, seconds.
    static constexpr float kDuration = 0.5f;

    /// Starts the death zoom (a zoom already running starts over).
    void OnDeathEffect();
    /// True while the zoom runs.
    bool Zooming() const;

private:
    engine::Task Zoom();
    void Apply(float size);
    engine::TaskHandle zoom_;
};

}  // namespace arena
