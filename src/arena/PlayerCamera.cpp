/*
 * Places the arena camera and moves it after a fighter. Configure takes size, bounds, ceiling and
 * start position from a map, OwnerIt picks the target and jumps to it, and FixedUpdate then eases
 * towards it at each physics step. Configure comes first, since OwnerIt restores the map's size
 * only once a map is known.
 */
#include "arena/PlayerCamera.hpp"

#include <cmath>

#include "arena/Map.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Camera.hpp"

namespace arena {

float PlayerCamera::AspectMargin(float aspect) {
    // Tenths of the aspect ratio from 1.7: 1.7x and 1.8x get 1.1, 1.9x none, 2.0x gets 0.55. The
    // small allowance keeps a ratio such as 1.9 from reading as 1.8999.
    const int index = static_cast<int>(std::floor(aspect * 10.0f + 1e-4f)) - 17;
    switch (index) {
        case 0:
        case 1:
            return 1.1f;
        case 3:
            return 0.55f;
        // Also reached outside the listed range: 1.6 gives index −1 and 21:9 gives 6.
        default:
            return 0.0f;
    }
}

float PlayerCamera::CameraSize() const {
    return _camera ? _camera->orthographicSize : size_;
}

void PlayerCamera::SetCameraSize(float size) {
    size_ = size;
    if (_camera) _camera->orthographicSize = size;
}

void PlayerCamera::Configure(const Map& map) {
    map_ = &map;
    // The aspect is read only here, so `_camera` must be set beforehand and a later change of
    // shape needs another Configure. At 16:9, a Max_x of 10 becomes 11.1.
    const float margin = AspectMargin(_camera ? _camera->aspect() : 16.0f / 9.0f);
    max_x = margin + map.Max_x;
    min_x = map.Min_x - margin;
    SetCameraLimit(map.cameraLimite, map.cameraStartPos, map.cameraSize);
}

void PlayerCamera::SetCameraLimit(float limit, engine::Vector2 pos, float cameraSize) {
    SetCameraSize(cameraSize);
    maxCameraY = limit;
    Moved().transform().SetPosition(pos);
}

void PlayerCamera::OwnerIt(engine::GameObject* fighter) {
    if (map_) SetCameraSize(map_->cameraSize);
    SetEnabled(true);
    target = fighter;
    // Speed left from an earlier target would otherwise carry into the first smoothing step.
    velocity = {};
    if (fighter) Moved().transform().SetPosition(fighter->transform().position());
    followPlayer = true;
}

void PlayerCamera::GoodByeCamera() {
    SetEnabled(false);
    // `target` is kept, so FollowPlayer can resume with the same fighter.
    followPlayer = false;
}

void PlayerCamera::FollowPlayer() {
    SetEnabled(true);
    followPlayer = true;
}

void PlayerCamera::FixedUpdate() {
    engine::GameObject* followed = target.get();
    if (!followPlayer || !followed) return;
    engine::Transform& t = Moved().transform();
    const engine::Vector2 at = t.position();
    const engine::Vector2 goal = followed->transform().position() - ajuste;
    const float dt = engine::Time::fixedDeltaTime();
    float x = engine::Mathf::SmoothDamp(at.x, goal.x, velocity.x, smoothTime, dt);
    float y = engine::Mathf::SmoothDamp(at.y, goal.y, velocity.y, smoothTime, dt);
    // The limits act on the smoothed position, not on the goal, so the camera stops at the edge
    // while the fighter may go on.
    if (x >= max_x)
        x = max_x;
    else if (x <= min_x)
        x = min_x;
    // Height has a ceiling but no floor.
    if (y >= maxCameraY) y = maxCameraY;
    t.SetPosition({x, y});
}

}  // namespace arena
