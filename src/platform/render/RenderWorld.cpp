/*
 * Keeps the enabled cameras and renderers of one engine and draws them each frame. Renderers enter
 * and leave through OnEnable and OnDisable; Draw sorts copies of both lists, then lets each
 * camera, in depth order, draw what overlaps its view. A renderer's worldSlot_ mirrors its index
 * in renderers_, so Add and Remove must change both together. The lists hold raw pointers, so an
 * object has to leave before it is destroyed.
 */
#include "platform/render/RenderWorld.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/render/ArtLibrary.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/EngineService.hpp"
#include "platform/render/RenderBackend.hpp"
#include "platform/render/Renderer.hpp"

namespace engine {

RenderWorld& RenderWorld::Of(Engine& engine) {
    return GetOrCreateSubsystem<RenderWorld>(engine);
}

RenderWorld* RenderWorld::Find(Engine& engine) {
    return engine.Get<RenderWorld>();
}

void RenderWorld::SetScreenSize(int width, int height) {
    screenWidth_ = std::max(width, 1);
    screenHeight_ = std::max(height, 1);
}

void RenderWorld::Add(Renderer* r) {
    // The largest size_t marks a renderer that is in no list, so adding one twice has no effect.
    if (r->worldSlot_ != static_cast<size_t>(-1)) return;
    r->worldSlot_ = renderers_.size();
    renderers_.push_back(r);
}

// Takes constant time by moving the last renderer into the freed slot: removing A from [A, B, C]
// leaves [C, B] and gives C slot 0. The list order is lost, which is fine because Draw sorts its
// own copy.
void RenderWorld::Remove(Renderer* r) {
    size_t slot = r->worldSlot_;
    if (slot >= renderers_.size() || renderers_[slot] != r) return;
    renderers_[slot] = renderers_.back();
    renderers_[slot]->worldSlot_ = slot;
    renderers_.pop_back();
    // Must come last: when r is itself the last element, the slot update above has just written to
    // it.
    r->worldSlot_ = static_cast<size_t>(-1);
}

void RenderWorld::Add(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}

void RenderWorld::Remove(Camera* c) {
    std::erase(cameras_, c);
}

Camera* RenderWorld::mainCamera() const {
    for (Camera* c : cameras_)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return cameras_.empty() ? nullptr : cameras_.front();
}

void RenderWorld::Draw(RenderBackend& backend) {
    lastDrawn_ = lastCulled_ = 0;
    if (backend.width() != screenWidth_ || backend.height() != screenHeight_)
        SetScreenSize(backend.width(), backend.height());
    if (cameras_.empty()) {
        backend.Clear(Color::Black());
        return;
    }
    std::vector<Camera*> cams = cameras_;
    // A stable sort keeps cameras of equal depth in the order they were added.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

    sorted_ = renderers_;
    std::sort(sorted_.begin(), sorted_.end(), [](Renderer* a, Renderer* b) {
        if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        float da = a->transform().depth(), db = b->transform().depth();
        if (da != db) return da < db;
        // Settles ties, since neither std::sort nor the list order after a Remove is stable from
        // frame to frame.
        return a->creationOrder() < b->creationOrder();
    });
    auto art = ArtLibrary::Shared();
    for (Camera* cam : cams) {
        RectF px = cam->PixelRect();
        bool full = px.x <= 0 && px.y <= 0 && px.w >= backend.width() && px.h >= backend.height();
        if (!full)
            backend.SetClip(RectI{static_cast<int>(std::floor(px.x)), static_cast<int>(std::floor(px.y)),
                                  static_cast<int>(std::ceil(px.w)), static_cast<int>(std::ceil(px.h))});
        if (cam->clearBackground) backend.Clear(cam->backgroundColor);
        // orthographicSize is half the view height in world units: 720 pixels at size 5 give 720 /
        // 10 = 72 pixels per unit. The lower bound prevents a division by zero.
        WorldDrawContext ctx{backend, cam->WorldToScreen(),
                             px.h / (2.0f * std::max(cam->orthographicSize, 1e-4f)), cam->ViewWorldRect(),
                             *art};
        for (Renderer* r : sorted_) {
            RectF b;
            if (r->WorldBounds(b) && !b.Overlaps(ctx.visibleWorld)) {
                // Counted per camera, so two cameras can count the same renderer twice.
                ++lastCulled_;
                continue;
            }
            r->Draw(ctx);
            ++lastDrawn_;
        }
        if (!full) backend.SetClip(std::nullopt);
    }
}

// ---------------------------------------------------------------- Renderer registration

void Renderer::OnEnable() {
    RenderWorld::Of(engine()).Add(this);
    OnRendererEnable();
}

void Renderer::OnDisable() {
    // Find, not Of, so that disabling never creates a render world just to leave it.
    if (RenderWorld* w = RenderWorld::Find(engine())) w->Remove(this);
    OnRendererDisable();
}

}  // namespace engine
