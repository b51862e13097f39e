#pragma once
// The fighter's form index and the transformation requests to the game server.
#include "arena/Alternative.hpp"
#include "platform/core/Component.hpp"

namespace arena {

class PlayerConfiguration;
class ControllerAnimation;
class PlayerInstance;

/// Per-fighter transformation state: the current form, the offer shown on the transformation
/// button, the request to the server and the application of the form the server announces.
class ControllerTransformation : public engine::Component {
public:
    /// The fighter's set-up.
    arena::PlayerConfiguration* _configuration = nullptr;
    /// The fighter's animation front.
    arena::ControllerAnimation* _animation = nullptr;
    /// The fighter.
    arena::PlayerInstance* _instance = nullptr;
    /// Index of the form the fighter wears.
    int currentTransformation = 0;
    /// What the transformation button offers now.
    arena::Alternative nextTransformation = arena::Alternative::Default;

    /// The current form index.
    int Transformation() const { return currentTransformation; }
    /// Sets the current form index.
    void SetTransformation(int value) { currentTransformation = value; }

    /// Recomputes the offer after the soul-point gauge became full.
    void OnSoulPointComplete();
    /// The player's transform command: turns the offer into a request.
    void InputTransformation();
    /// Asks the server for one step up or down; false (nothing changed) when the step is not possible.
    bool RequestTransformation(bool up);
    /// Re-applies the current form and re-fires the last animation state.
    void OnTransformation();
    /// The server announced `value` for the local fighter: switch with the aura effect (0.3 s).
    void ExecuteTransformation(int value);
    /// The server announced `value` for a replica: switch at once.
    void OnProxyTransformation(int value);
    /// Recomputes the offer without looking at soul points.
    void OnTransformationComplete();

    /// Seconds between an announced form and its application on the local fighter.
    static constexpr float kTransformationDelay = 0.3f;

private:
    int OwnedFormLimit() const;
    void Offer(arena::Alternative alternative);
    engine::Task DelayTransformation();
};

}  // namespace arena
