#include "arena/ArenaBackdrop.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/ArtLibrary.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/ParticleField.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace arena {
namespace {

constexpr const char* kLayerNames[] = {"/far", "/mid", "/near"};
constexpr const char* kKindNames[] = {"embers", "clouds", "leaves", "snow", "fireflies"};
// Particles started per second of each kind, and how many fill the view when the map appears.
constexpr float kRate[] = {10.0f, 0.35f, 2.5f, 36.0f, 5.0f};
constexpr int kPrewarm[] = {30, 9, 6, 260, 14};

}  // namespace

float ArenaBackdrop::Random01() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ & 0xffffff) / static_cast<float>(0x1000000);
}

void ArenaBackdrop::Use(const std::string& name) {
    shown_ = name;
    auto art = engine::ArtLibrary::Shared();
    for (size_t i = 0; i < layers.size(); ++i) {
        if (!layers[i]) continue;
        const std::string layer = name + kLayerNames[i];
        const bool has = !name.empty() && art->FindTemplate(layer);
        layers[i]->SetSprite(has ? layer : std::string());
    }
    // The sky alone where the layers are drawn apart, else the whole background.
    const bool apart = !name.empty() && art->FindTemplate(name + "/sky");
    if (sky) sky->SetSprite(apart ? name + "/sky" : std::string());
    if (background->enabled() == apart) background->SetEnabled(!apart);
    kinds_ = 0;
    if (ambient) ambient->Clear();
    if (ambientFront) ambientFront->Clear();
    if (name.empty()) return;
    if (art->FindTemplate(name + "/ambient")) {
        auto d = art->FindSprite(name + "/ambient");
        for (size_t p = 0; d && p < d->parts.size(); ++p)
            for (unsigned k = 0; k < 5; ++k)
                if (d->parts[p].name == kKindNames[k]) {
                    kinds_ |= 1u << k;
                    colours_[k] = d->fill[p];
                }
    }
    // The view starts filled, as if the weather had always been there.
    for (unsigned k = 0; k < 5; ++k)
        if (kinds_ & (1u << k))
            for (int n = 0; n < kPrewarm[k]; ++n) Emit(k, true);
}

void ArenaBackdrop::Emit(unsigned kind, bool anywhere) {
    const bool front = kind == 0 || kind == 2 || kind == 3;
    engine::ParticleField* field = front ? ambientFront : ambient;
    if (!field || !camera) return;
    const engine::RectF view = camera->ViewWorldRect();
    const float margin = 1.0f;
    engine::ParticleSpec p;
    const engine::Color c = colours_[kind];
    p.color = c;
    p.endColor = {c.r, c.g, c.b, 0.0f};
    const float rx = view.x - margin + Random01() * (view.w + 2 * margin);
    const float ry = view.y - margin + Random01() * (view.h + 2 * margin);
    switch (kind) {
        case 0:  // embers rise from below and fade
            p.position = {rx, anywhere ? ry : view.y - 0.2f};
            p.velocity = {(Random01() - 0.5f) * 0.3f, 0.35f + 0.45f * Random01()};
            p.gravity = -0.04f;
            p.size = 0.012f + 0.016f * Random01();
            p.life = 4.0f + 3.0f * Random01();
            break;
        case 1:  // clouds drift across, from beyond the left edge
            p.shape = engine::ParticleShape::Puff;
            p.blend = engine::BlendMode::Alpha;
            p.position = {anywhere ? rx : view.x - 1.5f, view.y + view.h * (0.55f + 0.4f * Random01())};
            p.velocity = {0.12f + 0.1f * Random01(), 0.0f};
            p.size = 0.5f + 0.5f * Random01();
            p.endSize = p.size * 1.1f;
            p.endColor = c;
            p.life = (view.w + 4.0f) / p.velocity.x;
            break;
        case 2:  // leaves tumble down and across
            p.blend = engine::BlendMode::Alpha;
            p.position = {anywhere ? rx : view.x - 0.5f, anywhere ? ry : view.y + view.h * Random01()};
            p.velocity = {0.5f + 0.4f * Random01(), -0.15f - 0.2f * Random01()};
            p.size = 0.02f + 0.015f * Random01();
            p.endColor = {c.r, c.g, c.b, 0.6f};
            p.life = 8.0f + 6.0f * Random01();
            break;
        case 3:  // snow falls from above the view
            p.blend = engine::BlendMode::Alpha;
            p.position = {rx, anywhere ? ry : view.yMax() + 0.2f};
            p.velocity = {0.08f + (Random01() - 0.5f) * 0.2f, -0.35f - 0.35f * Random01()};
            p.size = 0.01f + 0.02f * Random01();
            p.endColor = c;
            p.life = (view.h + 2.0f * margin) / -p.velocity.y;
            break;
        default:  // fireflies wander and blink out
            p.position = {rx, anywhere ? ry : view.y + view.h * Random01()};
            p.velocity = {(Random01() - 0.5f) * 0.3f, (Random01() - 0.5f) * 0.3f};
            p.size = 0.018f;
            p.endSize = 0.004f;
            p.life = 2.5f + 2.0f * Random01();
            break;
    }
    field->Emit(p);
}

void ArenaBackdrop::LateUpdate() {
    if (!background || !camera) return;
    // The background's picture (by its material, as the map sets it) picks the layers.
    auto d = background->descriptor();
    static const std::string kNone;
    const std::string& name = d ? d->name : kNone;
    if (name != shown_) {
        Use(name);
        anchored_ = false;
    }
    const engine::Vector2 cam = camera->transform().position();
    if (!anchored_) {
        anchor_ = cam;
        anchored_ = true;
    }
    // A layer that follows a share f of the camera's motion sits (1 - f) of it back from the
    // camera; in the background's own units (it may be mirrored and scaled).
    const engine::Vector2 scale = background->transform().lossyScale();
    const engine::Vector2 moved = cam - anchor_;
    for (size_t i = 0; i < layers.size(); ++i) {
        if (!layers[i]) continue;
        const float back = 1.0f - kFollow[i];
        layers[i]->transform().SetLocalPosition({scale.x != 0 ? -moved.x * back / scale.x : 0.0f,
                                                 scale.y != 0 ? -moved.y * back / scale.y : 0.0f});
    }
    const float dt = engine::Time::deltaTime();
    for (unsigned k = 0; k < 5; ++k) {
        if (!(kinds_ & (1u << k))) continue;
        due_[k] += kRate[k] * dt;
        while (due_[k] >= 1.0f) {
            due_[k] -= 1.0f;
            Emit(k, false);
        }
    }
}

}  // namespace arena
