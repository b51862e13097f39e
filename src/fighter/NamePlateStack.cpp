/*
 * Computes how far overlapping name plates must rise and applies that to the fighters on screen.
 * Renderers join and leave a per-thread list; ArrangeNamePlates turns the visible ones into spots
 * at their unlifted height, runs Stack over them and writes base height plus lift back.
 * StackNamePlates runs the same layout on plain data with buffers of its own.
 */
#include "fighter/NamePlateStack.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "fighter/ControllerRenderer.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/WorldText.hpp"

namespace arena {
namespace {

// A plate: the rank badge over the name, the health bar under it (world units).
constexpr float kPlateHeight = 0.56f;
constexpr float kBarHalfWidth = 0.25f;
// Added to both plates' half widths, so neighbours count as overlapping until their contents are
// 0.08 apart.
constexpr float kMargin = 0.04f;
// A bold letter is about this much of the font's height wide.
constexpr float kLetterWidth = 0.6f;

// The layout into buffers kept by the caller (`order` and `placed` are scratch).
void Stack(const std::vector<PlateSpot>& plates, float plateHeight, std::vector<float>& lift,
           std::vector<size_t>& order, std::vector<PlateSpot>& placed) {
    order.resize(plates.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Working from the lowest up means plates only ever move upwards. The ties on x and then on
    // index make the order total, so plates at equal heights do not swap places between frames.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (plates[a].y != plates[b].y) return plates[a].y < plates[b].y;
        if (plates[a].x != plates[b].x) return plates[a].x < plates[b].x;
        return a < b;
    });
    lift.assign(plates.size(), 0.0f);
    placed.clear();
    for (size_t i : order) {
        PlateSpot p = plates[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;  // a fighter out of the world: left alone
        // Each pass moves the plate above one it met; a plate meets each placed one once at most.
        for (size_t pass = 0; pass <= placed.size(); ++pass) {
            // Both comparisons are strict, so plates exactly one height apart do not collide. With
            // height 0.56 and plates at 0, 0.3 and 0.9 in one column, the second goes to 0.56
            // (lift 0.26) and the third to 1.12 (lift 0.22).
            const auto hit = std::find_if(placed.begin(), placed.end(), [&](const PlateSpot& q) {
                return std::abs(p.x - q.x) < p.halfWidth + q.halfWidth && std::abs(p.y - q.y) < plateHeight;
            });
            if (hit == placed.end()) break;
            p.y = hit->y + plateHeight;
        }
        lift[i] = p.y - plates[i].y;
        placed.push_back(p);
    }
}

// Non-owning pointers: a renderer must leave the list before its memory goes, because
// ArrangeNamePlates dereferences each entry.
thread_local std::vector<ControllerRenderer*> t_renderers;

}  // namespace

std::vector<float> StackNamePlates(const std::vector<PlateSpot>& plates, float plateHeight) {
    std::vector<float> lift;
    std::vector<size_t> order;
    std::vector<PlateSpot> placed;
    Stack(plates, plateHeight, lift, order, placed);
    return lift;
}

void JoinNamePlates(ControllerRenderer* renderer) {
    if (std::find(t_renderers.begin(), t_renderers.end(), renderer) == t_renderers.end())
        t_renderers.push_back(renderer);
}

void LeaveNamePlates(ControllerRenderer* renderer) {
    t_renderers.erase(std::remove(t_renderers.begin(), t_renderers.end(), renderer), t_renderers.end());
}

void ArrangeNamePlates(engine::Engine& engine) {
    thread_local const engine::Engine* lastEngine = nullptr;
    thread_local uint64_t lastFrame = 0;
    thread_local std::vector<ControllerRenderer*> renderers;
    thread_local std::vector<PlateSpot> spots, placed;
    thread_local std::vector<float> lift;
    thread_local std::vector<size_t> order;
    const uint64_t frame = engine::Time::frameCount();
    // Every fighter may ask in the same frame; the first call does the work for all of them.
    if (lastEngine == &engine && lastFrame == frame) return;
    lastEngine = &engine;
    lastFrame = frame;

    renderers.clear();
    spots.clear();
    for (ControllerRenderer* r : t_renderers) {
        if (&r->engine() != &engine || r->destroyed()) continue;
        engine::WorldText* tag = r->characterName;
        if (!tag || tag->destroyed() || !tag->gameObject().activeInHierarchy()) continue;
        engine::Transform& plate = tag->gameObject().transform();
        const float base = r->PlateBaseHeight(plate.localPosition().y);
        const engine::Vector2 at = plate.position();
        // The lift still applied from an earlier frame. It is taken off the world height below, so
        // a plate at base 1.0 now standing at 1.26 is laid out as if at 1.0; otherwise lifts would
        // feed into the next layout.
        const float lifted = plate.localPosition().y - base;
        const float nameWidth = static_cast<float>(r->NameLetters()) * tag->fontSize * kLetterWidth;
        // The wider of health bar and name counts. Ten letters at font size 0.2 give a name width
        // of 1.2 and a half width of 0.64 with the margin; two letters fall back to the bar, 0.29.
        spots.push_back({at.x, at.y - lifted, std::max(kBarHalfWidth, nameWidth * 0.5f) + kMargin});
        // Pushed together with its spot, so lift[i] belongs to renderers[i].
        renderers.push_back(r);
    }
    Stack(spots, kPlateHeight, lift, order, placed);
    for (size_t i = 0; i < renderers.size(); ++i) {
        engine::Transform& plate = renderers[i]->characterName->gameObject().transform();
        engine::Vector2 local = plate.localPosition();
        // Set from the base rather than added to the current height, so a plate comes back down
        // once its lift is 0.
        local.y = renderers[i]->PlateBaseHeight(local.y) + lift[i];
        plate.SetLocalPosition(local);
    }
}

}  // namespace arena
