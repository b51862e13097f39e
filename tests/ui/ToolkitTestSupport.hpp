#pragma once
// A headless engine with a canvas, driven through the same calls the pointer and keyboard use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/UISystem.hpp"
#include "ui/ToolkitBuilders.hpp"
#include "ui/ToolkitTheme.hpp"

namespace arena::testing {

/// One engine with the toolkit's canvas; frames are ticked by hand.
class ToolkitTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    ToolkitTest() {
        engine::SetLogEchoDefault(false);
        engine::LogSink::Current().SetEcho(false);
        engine::LogSink::Current().Clear();
        ui = &engine::UISystem::Of(e);
        canvas = BuildToolkitCanvas(e, "Canvas", kMenuCanvasOrder);
        e.Tick(kFrame);
    }

    /// Ticks long enough for any window transition to end.
    void Settle() { e.TickFor(0.5, kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Tick(kFrame);
    }
    /// Presses and releases the pointer on `button`; true when it was clicked and accepted.
    bool Press(engine::Button* button) {
        const bool usable = button && button->IsInteractable();
        return button && ui->Click(*button) && usable;
    }
    /// Focuses `field` with the pointer and types `text` on the keyboard.
    void Type(engine::InputField* field, const std::string& text) {
        ui->Click(*field);
        e.input().TypeText(text);
        e.Tick(kFrame);
    }
    /// Presses Backspace once in the focused field.
    void Backspace() {
        e.input().PressKey(engine::KeyCode::Backspace);
        e.Tick(kFrame);
        e.input().ReleaseKey(engine::KeyCode::Backspace);
        e.Tick(kFrame);
    }
    /// True when a captured log line contains `needle`.
    static bool Logged(const std::string& needle) { return engine::LogSink::Current().Contains(needle); }

    engine::Engine e;
    engine::UISystem* ui = nullptr;
    engine::GameObject* canvas = nullptr;
    ToolkitTheme theme;
};

}  // namespace arena::testing
