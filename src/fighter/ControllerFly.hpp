#pragma once
// Flight on energy.
#include "platform/core/Component.hpp"
#include "techniques/IEasyUpdate.hpp"

namespace arena {

class PlayerInstance;

/// Flight of the local fighter: rises at the flight speed while energy lasts, spending it each
/// frame; in the fighter's per-frame list while flying.
class ControllerFly : public engine::Component, public IEasyUpdate {
public:
    /// The fighter.
    arena::PlayerInstance* _instance = nullptr;
    /// In the fighter's per-frame list.
    bool updateStarted = false;

    /// Starts flying; refused when energy <= 0.
    void RequestFly();
    /// The jump command was released: stop, then apply the held direction once more.
    void RequestStopFly();
    /// Stops flying and resumes walking in the held direction, else idles.
    void StopFly();
    /// Stops flying on landing (no movement or animation change).
    void ExternalStop();
    /// Joins the fighter's per-frame list once.
    void RegisterUpdate();

    void EasyUpdate() override;
    void OnDestroy() override;

private:
    void EndFlight();
};

}  // namespace arena
