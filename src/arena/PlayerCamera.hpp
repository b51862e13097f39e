#pragma once
// The arena camera that follows the local fighter.
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Math.hpp"

namespace engine {
class Camera;
}

namespace arena {

class CameraEffects;
struct Map;

/// The arena camera (`ArenaComponents.playerCamera`): shows the map, follows the local fighter with
/// smoothing at every physics step, keeps inside the map's horizontal bounds (widened on some
/// screen shapes) and below its ceiling.
class PlayerCamera : public engine::Component {
public:
    /// The death zoom (set by the scene).
    arena::CameraEffects* cameraEffects = nullptr;
    /// Following is on.
    bool followPlayer = false;
    /// The camera's own scene object, which is moved (set by the scene; null moves this object).
    engine::GameObject* myself = nullptr;
    /// The followed fighter.
    engine::Handle<engine::GameObject> target;
    /// The orthographic camera whose size is set (set by the scene).
    engine::Camera* _camera = nullptr;
    /// Smoothing time, seconds.
    float smoothTime = 0.3f;
    /// Ceiling for the camera's vertical position.
    float maxCameraY = 0.0f;
    /// Offset subtracted from the target's position.
    engine::Vector2 ajuste;
    /// Smoothing state, one component per axis.
    engine::Vector2 velocity;
    /// Horizontal bounds of the camera position.
    float max_x = 0.0f;
    float min_x = 0.0f;

    /// The horizontal margin added to a map's bounds for a screen of this aspect (width ÷ height).
    static float AspectMargin(float aspect);

    /// Sets up for `map`: bounds widened by the screen's margin, size, ceiling and start position.
    /// The map must stay alive while the camera uses it (maps are authored data).
    void Configure(const Map& map);
    /// Camera size := `cameraSize`, ceiling := `limit`, position := `pos`.
    void SetCameraLimit(float limit, engine::Vector2 pos, float cameraSize);
    /// Starts following `fighter`: the map's camera size, enabled, jumping to it at once.
    void OwnerIt(engine::GameObject* fighter);
    /// Stops following (the component is disabled).
    void GoodByeCamera();
    /// Follows again.
    void FollowPlayer();

    /// The camera's size now (the orthographic camera's, or the last one set without a camera).
    float CameraSize() const;
    /// Sets the camera's size.
    void SetCameraSize(float size);
    /// The object that is moved.
    engine::GameObject& Moved() const { return myself ? *myself : gameObject(); }

    void FixedUpdate() override;

private:
    const Map* map_ = nullptr;
    float size_ = 5.0f;
};

}  // namespace arena
