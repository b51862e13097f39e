#pragma once
// Frame and physics timing of one engine.

#include <cstdint>

namespace engine {

/// Timing values of an engine, in the style of an engine's time class.
struct TimeState {
    float deltaTime = 0.0f;            ///< scaled seconds of the current frame
    float unscaledDeltaTime = 0.0f;    ///< real seconds of the current frame
    float fixedDeltaTime = 0.02f;      ///< seconds of one fixed (physics) step
    float timeScale = 1.0f;            ///< game-time speed; 0 pauses fixed steps and timed waits
    double time = 0.0;                 ///< scaled seconds since the engine started
    double unscaledTime = 0.0;         ///< real seconds since the engine started
    double fixedTime = 0.0;            ///< time of the last fixed step
    uint64_t frameCount = 0;           ///< frames ticked so far
    int targetFrameRate = -1;          ///< wanted frames per second (-1: as fast as possible)
    int vSyncCount = 1;                ///< 0: vertical synchronisation off
    bool inFixedStep = false;          ///< true while FixedUpdate and the physics step run
};

/// Static access to the current engine's timing.
struct Time {
    static TimeState& state();
    static float deltaTime() { return state().inFixedStep ? state().fixedDeltaTime : state().deltaTime; }
    static float unscaledDeltaTime() { return state().unscaledDeltaTime; }
    static float fixedDeltaTime() { return state().fixedDeltaTime; }
    static float timeScale() { return state().timeScale; }
    static void SetTimeScale(float s) { state().timeScale = s < 0 ? 0 : s; }
    static double time() { return state().time; }
    static double unscaledTime() { return state().unscaledTime; }
    static uint64_t frameCount() { return state().frameCount; }
};

}  // namespace engine
