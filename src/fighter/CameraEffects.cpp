#include "fighter/CameraEffects.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Camera.hpp"

namespace arena {

void CameraEffects::OnDeathEffect() {
    StopTask(zoom_);
    zoom_ = StartTask(Zoom());
}

bool CameraEffects::Zooming() const {
    return zoom_ && engine().scheduler().IsRunning(zoom_);
}

void CameraEffects::Apply(float size) {
    finalValue = size;
    if (cameraParam) cameraParam->orthographicSize = size;
}

engine::Task CameraEffects::Zoom() {
    float elapsed = 0.0f;
    while (elapsed < kDuration) {
        Apply(engine::Mathf::Lerp(defaultSize, toSize, elapsed / kDuration));
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    // The last frame of the blend stops short of the end; the zoom ends exactly on its target.
    Apply(toSize);
    zoom_ = {};
}

}  // namespace arena
