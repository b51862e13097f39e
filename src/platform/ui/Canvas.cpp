/*
 * Converts between screen pixels, with y running down from the top, and canvas units, with y
 * running up from the bottom, through one scale factor. Screen size and scale are read afresh on
 * each call, with 1280×720 standing in when there is no UI system. Enabling registers the canvas
 * with that system and disabling removes it.
 */
#include "platform/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/ui/UISystem.hpp"

namespace engine {

float Canvas::scaleFactor() const {
    if (!scaleWithScreen) return std::max(constantScale, 1e-3f);
    const UISystem* ui = UISystem::Find(engine());
    float sw = static_cast<float>(ui ? ui->screenWidth() : 1280);
    float sh = static_cast<float>(ui ? ui->screenHeight() : 720);
    float rw = std::max(referenceResolution.x, 1.0f), rh = std::max(referenceResolution.y, 1.0f);
    // Blend in log space, so that halving one side and doubling the other cancel out.
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float logW = std::log2(sw / rw), logH = std::log2(sh / rh);
    // With a 1280×720 reference, a 2560×720 screen and m = 0.5, the logs are 1 and 0, giving 2^0.5
    // ≈ 1.41. The floor keeps the divisions by this scale away from zero.
    return std::max(std::exp2(logW + (logH - logW) * m), 1e-3f);
}

RectF Canvas::CanvasRect() const {
    const UISystem* ui = UISystem::Find(engine());
    float s = scaleFactor();
    return {0, 0, static_cast<float>(ui ? ui->screenWidth() : 1280) / s,
            static_cast<float>(ui ? ui->screenHeight() : 720) / s};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
    const UISystem* ui = UISystem::Find(engine());
    float s = scaleFactor();
    float sh = static_cast<float>(ui ? ui->screenHeight() : 720);
    return {screen.x / s, (sh - screen.y) / s};
}

Vector2 Canvas::CanvasToScreen(Vector2 p) const {
    const UISystem* ui = UISystem::Find(engine());
    float s = scaleFactor();
    float sh = static_cast<float>(ui ? ui->screenHeight() : 720);
    return {p.x * s, sh - p.y * s};
}

RectF Canvas::CanvasToScreen(const RectF& r) const {
    // The y axis flips, so the canvas rectangle's upper edge, yMax, becomes the screen rectangle's
    // y.
    Vector2 tl = CanvasToScreen(Vector2{r.x, r.yMax()});
    float s = scaleFactor();
    return {tl.x, tl.y, r.w * s, r.h * s};
}

void Canvas::OnEnable() {
    UISystem::Of(engine()).Register(this);
}

void Canvas::OnDisable() {
    if (UISystem* ui = UISystem::Find(engine())) ui->Unregister(this);
}

}  // namespace engine
