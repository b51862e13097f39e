#pragma once
// Engine extensions (physics, drawing, networking pollers) that hook into the frame.

namespace engine {

/// A part of the engine that takes part in the frame; registered with Engine::AddSubsystem.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    /// Frame step 1: deliver queued outside events (network, web replies, window input).
    virtual void DeliverEvents() {}
    /// Frame step 2: one physics step of `dt` seconds, after every FixedUpdate.
    virtual void FixedStep(float /*dt*/) {}
    /// Frame step 4: after LateUpdate and the deferred destruction.
    virtual void EndFrame() {}
    /// Frame step 5: draw the frame (skipped headless by not registering a renderer).
    virtual void Render() {}
    /// Called when the current scene is about to be replaced.
    virtual void OnSceneUnloading() {}
};

}  // namespace engine
