#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/ArtLibrary.hpp"

namespace engine {
namespace {

// A controller with a looping idle, a one-shot punch that returns to idle and a held block.
std::shared_ptr<const AnimatorController> Controller() {
    ArtLibrary lib;
    lib.LoadText(R"({"controllers": {"test": {
        "default": "idle", "blend": 0.1,
        "states": {
          "idle": {"duration": 1.0, "tracks": {"arm": [{"t": 0, "rot": 0}, {"t": 0.5, "rot": 10}]}},
          "punch": {"duration": 0.2, "loop": false, "next": "idle", "tracks": {"arm": [{"t": 0, "rot": 0}, {"t": 0.1, "rot": 90}]}},
          "block": {"duration": 0.1, "loop": false, "tracks": {"arm": [{"t": 0, "rot": 0}, {"t": 0.1, "rot": 60}], "*": [{"t": 0, "alpha": 0.5}]}}
        },
        "triggers": {"I": "idle", "CO1": "punch", "B": "block"}}}})",
                 "test.json");
    return lib.FindController("test");
}

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        LogSink::Current().Clear();
        anim = e.CreateObject("body")->AddComponent<Animator>();
        anim->SetController(Controller());
        arm = anim->controller()->FindPart("arm");
        root = anim->controller()->FindPart("*");
    }
    Engine e;
    Animator* anim;
    int arm, root;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndLoops) {
    EXPECT_EQ(anim->currentState(), "idle");
    anim->Advance(0.25f);
    EXPECT_NEAR(anim->Sample(arm).rotation, 5.0f, 1e-3f);
    // A looping track returns from its last key to its first over the rest of the state.
    anim->Advance(0.5f);  // t = 0.75: halfway from the last key (0.5, 10) back to (1.0, 0)
    EXPECT_NEAR(anim->Sample(arm).rotation, 5.0f, 1e-3f);
    anim->Advance(0.5f);  // wraps to 0.25
    EXPECT_NEAR(anim->stateTime(), 0.25f, 1e-4f);
}

TEST_F(AnimatorTest, TriggersEnterTheirStateAndBlendIn) {
    EXPECT_TRUE(anim->SetTrigger("CO1"));
    EXPECT_EQ(anim->currentState(), "punch");
    EXPECT_EQ(anim->lastTrigger(), "CO1");
    anim->Advance(0.05f);  // halfway through the blend from idle (rot 0) into the punch (rot 45)
    float blended = anim->Sample(arm).rotation;
    EXPECT_GT(blended, 1.0f);
    EXPECT_LT(blended, 45.0f);
    anim->Advance(0.05f);  // blend done, at the punch's key
    EXPECT_NEAR(anim->Sample(arm).rotation, 90.0f, 1e-3f);
}

TEST_F(AnimatorTest, OneShotStatesGoOnOrHold) {
    anim->SetTrigger("CO1");
    anim->Advance(0.25f);
    EXPECT_EQ(anim->currentState(), "idle");  // "next" after 0.2 s
    EXPECT_NEAR(anim->stateTime(), 0.05f, 1e-4f);
    anim->SetTrigger("B");
    anim->Advance(1.0f);
    EXPECT_EQ(anim->currentState(), "block");  // no next: holds its last pose
    EXPECT_TRUE(anim->stateFinished());
    EXPECT_NEAR(anim->Sample(arm).rotation, 60.0f, 1e-3f);
    EXPECT_NEAR(anim->Sample(root).alpha, 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, UnknownTriggersChangeNothingAndAreLoggedOnce) {
    anim->Advance(0.3f);
    EXPECT_FALSE(anim->SetTrigger("XYZ"));
    EXPECT_FALSE(anim->SetTrigger("XYZ"));
    EXPECT_EQ(anim->currentState(), "idle");
    EXPECT_NEAR(anim->stateTime(), 0.3f, 1e-4f);
    EXPECT_EQ(anim->lastTrigger(), "XYZ");
    size_t warnings = 0;
    for (const auto& entry : LogSink::Current().Entries())
        if (entry.text.find("XYZ") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1u);
}

TEST_F(AnimatorTest, FrameTimeDrivesItThroughTheEngine) {
    anim->SetTrigger("CO1");
    e.TickFor(0.3, 0.05);
    EXPECT_EQ(anim->currentState(), "idle");
}

TEST_F(AnimatorTest, ChangingTheControllerKeepsAStateOfTheSameName) {
    anim->SetTrigger("B");
    anim->SetController(Controller());
    EXPECT_EQ(anim->currentState(), "block");
    anim->SetController(std::shared_ptr<const AnimatorController>());
    EXPECT_EQ(anim->currentState(), "");
    EXPECT_FALSE(anim->SetTrigger("I"));
}

}  // namespace
}  // namespace engine
