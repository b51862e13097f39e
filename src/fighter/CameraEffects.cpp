#include "fighter/CameraEffects.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Time.hpp"

namespace arena {

void CameraEffects::OnDeathEffect() {
    StopTask(zoom_);
    zoom_ = StartTask(Zoom());
}

bool CameraEffects::Zooming() const { return zoom_ && engine().scheduler().IsRunning(zoom_); }

engine::Task CameraEffects::Zoom() {
    float elapsed = 0.0f;
    while (elapsed < kDuration) {
        finalValue = engine::Mathf::Lerp(defaultSize, toSize, elapsed / kDuration);
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    finalValue = toSize;
}

}  // namespace arena
