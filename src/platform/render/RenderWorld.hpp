#pragma once
// The per-engine list of cameras and world renderers, and the drawing of the world each frame.
#include <vector>

#include "platform/core/Subsystem.hpp"
#include "platform/render/RenderTypes.hpp"

namespace engine {

class Engine;
class Camera;
class Renderer;
class RenderBackend;

/// Every enabled camera and world renderer of one engine.
class RenderWorld : public Subsystem {
public:
    explicit RenderWorld(Engine& engine) : engine_(engine) {}

    /// The render world of `engine`, created on first use.
    static RenderWorld& Of(Engine& engine);
    /// The render world of `engine`, or null when none was made.
    static RenderWorld* Find(Engine& engine);

    /// Size of the screen cameras map to (the window's; 1280×720 until one is set).
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height);

    /// Draws every camera's view in camera depth order (nothing else: no frame begin or end).
    /// Without a camera the target is cleared to black.
    void Draw(RenderBackend& backend);

    /// The camera tagged "MainCamera", else the first enabled camera; null when there is none.
    Camera* mainCamera() const;
    /// The enabled cameras.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    /// The number of enabled renderers.
    size_t rendererCount() const { return renderers_.size(); }
    /// Renderers drawn and skipped as invisible during the last Draw.
    size_t lastDrawn() const { return lastDrawn_; }
    size_t lastCulled() const { return lastCulled_; }

    void Add(Renderer* r);
    void Remove(Renderer* r);
    void Add(Camera* c);
    void Remove(Camera* c);

private:
    Engine& engine_;
    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> sorted_;
    int screenWidth_ = 1280, screenHeight_ = 720;
    size_t lastDrawn_ = 0, lastCulled_ = 0;
};

}  // namespace engine
