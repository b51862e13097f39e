/*
 * Converts between world units (y up) and screen pixels (y down) for an orthographic view, and
 * enters the camera in its engine's render world while it is enabled. The viewport fractions give
 * a pixel rectangle, which sets the aspect and the scale. Both point conversions use the same
 * matrix, shake included, so they agree with each other.
 */
#include "platform/render/Camera.hpp"

#include "platform/core/Engine.hpp"
#include "platform/render/RenderWorld.hpp"

namespace engine {

RectF Camera::PixelRect() const {
    RenderWorld* w = RenderWorld::Find(engine());
    float sw = static_cast<float>(w ? w->screenWidth() : 1280);
    float sh = static_cast<float>(w ? w->screenHeight() : 720);
    return {viewport.x * sw, viewport.y * sh, viewport.w * sw, viewport.h * sh};
}

float Camera::aspect() const {
    RectF r = PixelRect();
    return r.h > 0 ? r.w / r.h : 1.0f;
}

Affine2 Camera::WorldToScreen() const {
    RectF r = PixelRect();
    float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
    // A rectangle 720 pixels high with size 5 shows 10 units, so one unit is 72 pixels.
    float ppu = r.h / (2.0f * size);
    Vector2 c = transform().position() + shake;
    // sx = (x - cx)·ppu + centre x; sy = centre y - (y - cy)·ppu
    return {ppu, 0, 0, -ppu, r.x + r.w * 0.5f - c.x * ppu, r.y + r.h * 0.5f + c.y * ppu};
}

RectF Camera::ViewWorldRect() const {
    float h = 2.0f * orthographicSize, w = h * aspect();
    Vector2 c = transform().position() + shake;
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

Vector2 Camera::WorldToScreenPoint(Vector2 world) const {
    return WorldToScreen().Apply(world);
}

Vector2 Camera::ScreenToWorldPoint(Vector2 screen) const {
    Affine2 m = WorldToScreen();
    // The matrix has no rotation or shear, so each axis inverts on its own; the negative d turns y
    // up again.
    return {(screen.x - m.tx) / m.a, (screen.y - m.ty) / m.d};
}

Camera* Camera::main() {
    Engine* e = Engine::CurrentOrNull();
    RenderWorld* w = e ? RenderWorld::Find(*e) : nullptr;
    return w ? w->mainCamera() : nullptr;
}

void Camera::OnEnable() {
    RenderWorld::Of(engine()).Add(this);
}

void Camera::OnDisable() {
    if (RenderWorld* w = RenderWorld::Find(engine())) w->Remove(this);
}

}  // namespace engine
