// The arena backdrop: layers named after the background follow their shares of the camera's
// motion, missing layers stay empty, and the ambient kinds the art names fill the view.
#include <gtest/gtest.h>

#include "arena/ArenaBackdrop.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/ArtLibrary.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/ParticleField.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace arena {
namespace {

TEST(ArenaBackdrop, LayersFollowTheirShareOfTheCameraAndTheWeatherFillsTheView) {
    auto art = std::make_shared<engine::ArtLibrary>();
    art->LoadText(R"({"sprites": {
        "sky": {"parts": [{"shape": "rect", "size": [1, 1], "color": "#ffffff"}]},
        "sky/sky": {"parts": [{"shape": "rect", "size": [1, 1], "color": "#ffffff"}]},
        "sky/far": {"parts": [{"shape": "rect", "size": [1, 1], "color": "#ffffff"}]},
        "sky/mid": {"parts": [{"shape": "rect", "size": [1, 1], "color": "#ffffff"}]},
        "sky/ambient": {"parts": [{"name": "snow", "shape": "circle", "radius": 0.1, "color": "#ffffff"},
                                  {"name": "clouds", "shape": "circle", "radius": 0.1, "color": "#ffffff80"}]}}})",
                  "sky.json");
    auto previous = engine::ArtLibrary::Shared();
    engine::ArtLibrary::SetShared(art);
    {
        engine::Engine e;
        engine::GameObject* cam = e.CreateObject("Camera");
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = 2.0f;
        engine::GameObject* bg = e.CreateObject("Background");
        bg->transform().SetParent(&cam->transform(), false);
        bg->transform().SetLocalScale({-0.5f, 1.0f});  // mirrored and narrowed, as a map may set it
        auto* backdrop = bg->AddComponent<ArenaBackdrop>();
        backdrop->background = bg->AddComponent<engine::SpriteRenderer>("sky");
        backdrop->camera = camera;
        for (auto& layer : backdrop->layers) {
            engine::GameObject* g = e.CreateObject("Layer");
            g->transform().SetParent(&bg->transform(), false);
            layer = g->AddComponent<engine::SpriteRenderer>();
        }
        engine::GameObject* skyObject = e.CreateObject("Sky");
        skyObject->transform().SetParent(&bg->transform(), false);
        backdrop->sky = skyObject->AddComponent<engine::SpriteRenderer>();
        backdrop->ambient = e.CreateObject("Back")->AddComponent<engine::ParticleField>(64);
        backdrop->ambientFront = e.CreateObject("Front")->AddComponent<engine::ParticleField>(512);
        e.Tick(1.0 / 60);

        EXPECT_EQ(backdrop->Shown(), "sky");
        EXPECT_EQ(backdrop->layers[0]->sprite(), "sky/far");
        EXPECT_EQ(backdrop->layers[1]->sprite(), "sky/mid");
        EXPECT_EQ(backdrop->layers[2]->sprite(), "");
        // The sky is drawn alone in the whole picture's place.
        EXPECT_EQ(backdrop->sky->sprite(), "sky/sky");
        EXPECT_FALSE(backdrop->background->enabled());
        EXPECT_EQ(backdrop->AmbientKinds(), unsigned{ArenaBackdrop::kSnow | ArenaBackdrop::kClouds});
        EXPECT_GT(backdrop->ambientFront->Alive(), 100u);  // snow falls in front
        EXPECT_GT(backdrop->ambient->Alive(), 0u);         // clouds drift behind

        cam->transform().SetPosition({2.0f, 1.0f});
        e.Tick(1.0 / 60);
        for (size_t i = 0; i < 3; ++i) {
            // In the world a layer moved by its share of the camera's motion.
            const engine::Vector2 world = backdrop->layers[i]->transform().position();
            EXPECT_NEAR(world.x, 2.0f * ArenaBackdrop::kFollow[i], 1e-4f) << i;
            EXPECT_NEAR(world.y, 1.0f * ArenaBackdrop::kFollow[i], 1e-4f) << i;
        }
    }
    engine::ArtLibrary::SetShared(previous);
}

}  // namespace
}  // namespace arena
