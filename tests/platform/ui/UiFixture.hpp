#pragma once
// A headless engine with one 1280×720 canvas (one canvas unit per pixel) and helpers to build controls.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/UIRect.hpp"
#include "platform/ui/UISystem.hpp"

namespace engine::testing {

class UiFixture : public ::testing::Test {
protected:
    UiFixture() : ui(UISystem::Of(e)) {
        canvasObject = e.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }

    /// A child of `parent` (the canvas when null) with a rectangle: `x`, `y` from the parent's
    /// bottom-left corner, in canvas units.
    GameObject* Box(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr,
                    bool withImage = true) {
        GameObject* g = e.CreateObject(name);
        g->transform().SetParent(&(parent ? parent : canvasObject)->transform(), false);
        g->AddComponent<UIRect>()->Place({0, 0}, {w, h}, {x, y}, {0, 0});
        if (withImage) g->AddComponent<Image>(Color::White());
        return g;
    }
    /// The screen point (pixels from the top-left) of a canvas point.
    Vector2 Screen(float x, float y) const { return canvas->CanvasToScreen(Vector2{x, y}); }

    Engine e;
    UISystem& ui;
    GameObject* canvasObject;
    Canvas* canvas;
};

}  // namespace engine::testing
