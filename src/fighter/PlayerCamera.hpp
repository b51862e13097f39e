#pragma once
// The arena camera that follows the local fighter.
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"

namespace arena {

class CameraEffects;

/// The arena camera (`ArenaComponents.playerCamera`). This holds whom it follows and whether it
/// follows; the smoothed follow, the map bounds and the camera size are completed by the camera
/// layer.
class PlayerCamera : public engine::Component {
public:
    /// The death zoom (set by the scene).
    arena::CameraEffects* cameraEffects = nullptr;
    /// Following is on.
    bool followPlayer = false;
    /// The followed fighter.
    engine::Handle<engine::GameObject> target;

    /// Starts following `fighter`, jumping to it at once.
    void OwnerIt(engine::GameObject* fighter);
    /// Stops following (the component is disabled).
    void GoodByeCamera();
    /// Follows again.
    void FollowPlayer();
};

}  // namespace arena
