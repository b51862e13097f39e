// A game controller stands for keys: buttons press and release theirs, a stick end presses past
// half its travel and lets go below a third (no chatter at rest), unplugging releases everything.
#include <gtest/gtest.h>

#include <limits>

#include "platform/window/Gamepad.hpp"

namespace engine {
namespace {

TEST(GamepadKeysTest, ButtonsAndSticksHoldTheirKeysUntilReleasedOrUnplugged) {
    InputState in;
    GamepadKeys pad;
    pad.map.Button(GamepadButton::A) = KeyCode::Space;
    pad.map.stickLeft = KeyCode::A;
    pad.map.stickRight = KeyCode::D;
    pad.map.rightTrigger = KeyCode::R;

    pad.Button(in, GamepadButton::A, true);
    pad.Button(in, GamepadButton::B, true);  // unmapped: nothing
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Space));
    pad.Button(in, GamepadButton::A, false);
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Space));

    // A stick wobbling around the middle of its travel presses once.
    for (float v : {0.2f, 0.6f, 0.45f, 0.55f, 0.35f, 0.7f}) pad.Axis(in, GamepadAxis::LeftX, v);
    in.BeginFrame();
    EXPECT_TRUE(in.GetKey(KeyCode::D));
    EXPECT_FALSE(in.GetKey(KeyCode::A));
    pad.Axis(in, GamepadAxis::LeftX, 0.1f);
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyUp(KeyCode::D));
    // Straight across to the other side: one end lets go, the other takes over.
    pad.Axis(in, GamepadAxis::LeftX, 0.9f);
    in.BeginFrame();
    pad.Axis(in, GamepadAxis::LeftX, -0.9f);
    in.BeginFrame();
    EXPECT_FALSE(in.GetKey(KeyCode::D));
    EXPECT_TRUE(in.GetKey(KeyCode::A));
    pad.Axis(in, GamepadAxis::RightTrigger, 1.0f);
    pad.Axis(in, GamepadAxis::LeftY, std::numeric_limits<float>::quiet_NaN());  // ignored
    in.BeginFrame();
    EXPECT_TRUE(in.GetKey(KeyCode::R));
    // Unplugged while holding: nothing stays held.
    pad.ReleaseAll(in);
    in.BeginFrame();
    EXPECT_FALSE(in.GetKey(KeyCode::A));
    EXPECT_FALSE(in.GetKey(KeyCode::R));
}

}  // namespace
}  // namespace engine
