/*
 * Checks how a bot turns a snapshot of the fight and the time since the last frame into button
 * presses. Small helpers build the input: a standard fighter, edits to it, an enemy at some
 * offset, and the commands expected. The table test gives each row a new brain and one frame. The
 * other tests keep one brain over several frames, because the press timers and the charging and
 * blocking states live in the brain and not in the snapshot.
 */
#include <gtest/gtest.h>

#include "bots/BotBrain.hpp"

namespace arena::bots {
namespace {

// A live, grounded fighter at the origin facing right, with some energy and two techniques.
BotSnapshot Base() {
    BotSnapshot s;
    s.alive = true;
    s.grounded = true;
    // Enough for either technique below, so rows about cost have to lower it.
    s.energy = 5.0f;
    s.jumpsLeft = 2;
    // Each entry holds the cost and whether the technique is ready. Commands name a technique by
    // its index here, and -1 means none.
    s.techniques = {{1.0f, true}, {3.0f, true}};
    return s;
}

// The fighter stands at the origin facing right, so these are offsets from it and a negative x is
// behind its back.
EnemyView At(float x, float y = 0.0f) {
    EnemyView e;
    e.x = x;
    e.y = y;
    return e;
}

// Starts from commands with nothing pressed, so a row names only the buttons it expects. The
// lambdas capture nothing and therefore convert to a plain function pointer.
BotCommands Cmd(void (*set)(BotCommands&)) {
    BotCommands c;
    set(c);
    return c;
}

struct Case {
    const char* name;
    BotSnapshot snapshot;
    BotCommands expected;
};

// Works on a fresh copy of Base, so an edit in one row cannot reach another.
BotSnapshot With(void (*edit)(BotSnapshot&)) {
    BotSnapshot s = Base();
    edit(s);
    return s;
}

TEST(BotBrain, DecidesOneFrameFromTheSnapshot) {
    // Many rows differ from a neighbour in one fact, which shows what decides. With the enemy at 6
    // and energy 5, the technique costing 3 is chosen (index 1); with energy 2.5, or while that
    // one cools down, the choice falls to the one costing 1 (index 0). Turning, jumping and
    // blocking rows are paired in the same way.
    const Case cases[] = {
        {"no fighter: nothing pressed", With([](BotSnapshot& s) { s.alive = false; s.enemy = At(1); }), {}},
        {"enemy in reach and faced: melee",
         With([](BotSnapshot& s) { s.enemy = At(0.4f); }), Cmd([](BotCommands& c) { c.melee = true; })},
        {"enemy in reach behind: turn first, no blow",
         With([](BotSnapshot& s) { s.enemy = At(-0.4f); }), Cmd([](BotCommands& c) { c.move = -1; })},
        {"enemy overlapping in x: strike the way the fighter faces, no turning",
         With([](BotSnapshot& s) { s.enemy = At(-0.05f, 0.2f); }), Cmd([](BotCommands& c) { c.melee = true; })},
        {"enemy beyond a blow's reach: walk up to it",
         With([](BotSnapshot& s) { s.enemy = At(1.0f); s.techniques.clear(); }), Cmd([](BotCommands& c) { c.move = 1; })},
        {"enemy straight above: no turning, only height",
         With([](BotSnapshot& s) { s.enemy = At(-0.05f, 3.0f); }),
         Cmd([](BotCommands& c) { c.jump = true; c.holdJump = true; })},
        {"enemy at range but off the technique's line: approach",
         With([](BotSnapshot& s) { s.enemy = At(6.0f, 0.8f); }), Cmd([](BotCommands& c) { c.move = 1; })},
        {"enemy in reach but far above: climb towards it",
         With([](BotSnapshot& s) { s.enemy = At(1.0f, 3.0f); }),
         Cmd([](BotCommands& c) { c.move = 1; c.jump = true; c.holdJump = true; })},
        {"enemy at range: the dearest affordable technique",
         With([](BotSnapshot& s) { s.enemy = At(6.0f); }), Cmd([](BotCommands& c) { c.technique = 1; })},
        {"only the cheap technique affordable",
         With([](BotSnapshot& s) { s.enemy = At(6.0f); s.energy = 2.5f; }), Cmd([](BotCommands& c) { c.technique = 0; })},
        {"dear technique cooling down: the cheap one",
         With([](BotSnapshot& s) { s.enemy = At(6.0f); s.techniques[1].ready = false; }),
         Cmd([](BotCommands& c) { c.technique = 0; })},
        {"enemy at range behind: turn before casting",
         With([](BotSnapshot& s) { s.enemy = At(-6.0f); }), Cmd([](BotCommands& c) { c.move = -1; })},
        {"nothing affordable at range: approach",
         With([](BotSnapshot& s) { s.enemy = At(4.0f); s.energy = 0.5f; s.techniques = {{1.0f, true}}; }),
         Cmd([](BotCommands& c) { c.move = 1; })},
        {"enemy beyond technique range: approach",
         With([](BotSnapshot& s) { s.enemy = At(-20.0f); }), Cmd([](BotCommands& c) { c.move = -1; })},
        {"obstacle ahead on the ground: jump while walking",
         With([](BotSnapshot& s) { s.enemy = At(20.0f); s.obstacleAhead = true; }),
         Cmd([](BotCommands& c) { c.move = 1; c.jump = true; c.holdJump = true; })},
        {"obstacle ahead, chain used up, may fly: take off",
         With([](BotSnapshot& s) {
             // In the air with no jumps left, so the jump press can only come from being allowed
             // to fly.
             s.enemy = At(20.0f); s.obstacleAhead = true; s.grounded = false; s.jumpsLeft = 0; s.canFly = true;
         }),
         Cmd([](BotCommands& c) { c.move = 1; c.jump = true; c.holdJump = true; })},
        {"obstacle ahead, chain used up, no flight: keep walking",
         With([](BotSnapshot& s) {
             // The same without flight: the button stays held, but there is no new press, as it
             // would do nothing.
             s.enemy = At(20.0f); s.obstacleAhead = true; s.grounded = false; s.jumpsLeft = 0;
         }),
         Cmd([](BotCommands& c) { c.move = 1; c.holdJump = true; })},
        {"may fly but too little energy to take off",
         With([](BotSnapshot& s) {
             // Flight is allowed, but energy 1 is too little, so again there is no press. Being
             // airborne also rules out charging.
             s.enemy = At(20.0f, 5.0f); s.grounded = false; s.jumpsLeft = 0; s.canFly = true; s.energy = 1.0f;
         }),
         Cmd([](BotCommands& c) { c.move = 1; c.holdJump = true; })},
        {"flying and the enemy still above: keep holding",
         With([](BotSnapshot& s) { s.enemy = At(20.0f, 5.0f); s.grounded = false; s.flying = true; }),
         Cmd([](BotCommands& c) { c.move = 1; c.holdJump = true; })},
        {"flying at the enemy's height: let go to land",
         With([](BotSnapshot& s) { s.enemy = At(20.0f, 0.0f); s.grounded = false; s.flying = true; }),
         Cmd([](BotCommands& c) { c.move = 1; })},
        {"low energy, enemy far: charge",
         With([](BotSnapshot& s) { s.enemy = At(12.0f); s.energy = 1.0f; }), Cmd([](BotCommands& c) { c.charge = true; })},
        {"low energy, enemy near: no charge, fight",
         With([](BotSnapshot& s) { s.enemy = At(0.4f); s.energy = 1.0f; }), Cmd([](BotCommands& c) { c.melee = true; })},
        {"low energy in the air: no charge",
         With([](BotSnapshot& s) { s.enemy = At(12.0f); s.energy = 1.0f; s.grounded = false; s.jumpsLeft = 1; }),
         Cmd([](BotCommands& c) { c.move = 1; })},
        {"nobody to fight, energy not full: charge",
         With([](BotSnapshot& s) { s.energy = 3.0f; }), Cmd([](BotCommands& c) { c.charge = true; })},
        {"nobody to fight, energy full enough: stand", With([](BotSnapshot& s) { s.energy = 9.0f; }), {}},
        {"threatened: block",
         With([](BotSnapshot& s) { s.enemy = At(1.0f); s.threat = true; }), Cmd([](BotCommands& c) { c.block = true; })},
        {"threatened while flying: no block",
         With([](BotSnapshot& s) { s.enemy = At(20.0f, 5.0f); s.threat = true; s.flying = true; s.grounded = false; }),
         Cmd([](BotCommands& c) { c.move = 1; c.holdJump = true; })},
        {"transformation offered: take it, even while charging",
         With([](BotSnapshot& s) { s.enemy = At(12.0f); s.transformOffered = true; s.charging = true; s.energy = 1.0f; }),
         Cmd([](BotCommands& c) { c.transform = true; })},
        {"transformation offered during a cast: wait",
         With([](BotSnapshot& s) { s.enemy = At(6.0f); s.transformOffered = true; s.casting = true; }),
         Cmd([](BotCommands& c) { c.move = 1; })},
    };
    for (const Case& k : cases) {
        // A new brain for each row, so no timer started by one row delays a press in the next.
        BotBrain brain;
        // All commands are compared at once, so an unexpected extra press fails as well as a
        // missing one. The step is about one frame at 60 per second.
        EXPECT_EQ(brain.Decide(k.snapshot, 0.016f), k.expected) << k.name;
    }
}

TEST(BotBrain, PacesRepeatedPresses) {
    BotBrain brain;
    BotSnapshot s = Base();
    s.enemy = At(0.4f);
    EXPECT_TRUE(brain.Decide(s, 0.016f).melee);
    EXPECT_FALSE(brain.Decide(s, 0.1f).melee) << "a second blow before the interval";
    // The time passed in is added before the decision, so a single step as long as the interval is
    // enough to allow the next blow.
    EXPECT_TRUE(brain.Decide(s, brain.Tuning().meleeInterval).melee);

    s.enemy = At(6.0f);
    // The blow just struck does not delay the cast: techniques have a timer of their own, and so
    // do the jumps below.
    EXPECT_EQ(brain.Decide(s, 0.016f).technique, 1);
    EXPECT_EQ(brain.Decide(s, 0.1f).technique, -1) << "a second cast before the interval";

    BotSnapshot climb = Base();
    climb.enemy = At(20.0f);
    climb.obstacleAhead = true;
    EXPECT_TRUE(brain.Decide(climb, 0.016f).jump);
    // The obstacle is still there, but only 0.05 s have passed since the last press.
    EXPECT_FALSE(brain.Decide(climb, 0.05f).jump) << "jumps are spaced";
    EXPECT_TRUE(brain.Decide(climb, brain.Tuning().jumpInterval).jump);
}

TEST(BotBrain, ChargesUpThenStops) {
    BotBrain brain;
    BotSnapshot s = Base();
    s.enemy = At(12.0f);
    s.energy = 1.0f;
    ASSERT_TRUE(brain.Decide(s, 0.016f).charge);
    // The two marks keep the bot from flickering between charging and fighting around a single
    // threshold.
    s.energy = 5.0f;  // above the low mark but below the goal: the charge goes on
    s.charging = true;
    EXPECT_TRUE(brain.Decide(s, 0.016f).charge);
    // Reaching the goal exactly is enough to stop.
    s.energy = brain.Tuning().chargeUntil;
    EXPECT_FALSE(brain.Decide(s, 0.016f).charge) << "charged enough";

    BotBrain interrupted;
    // The snapshot still has the far enemy and the charging flag from above; only the energy is
    // lowered so that a new charge begins.
    s.energy = 1.0f;
    ASSERT_TRUE(interrupted.Decide(s, 0.016f).charge);
    // Below the goal, so only the enemy's approach can explain why the charge ends.
    s.energy = 3.0f;
    s.enemy = At(0.4f);  // the enemy closes in: stop and fight
    const BotCommands c = interrupted.Decide(s, 0.016f);
    EXPECT_FALSE(c.charge);
    EXPECT_TRUE(c.melee);
}

TEST(BotBrain, BlocksForALimitedTimeThenRests) {
    BotBrain brain;
    BotSnapshot s = Base();
    s.enemy = At(1.0f);
    s.threat = true;
    const float step = 0.1f;
    float held = 0;
    // The threat never goes away, so the block can end only through the brain's own limit. The
    // assertion inside also stops the loop if that limit fails.
    while (brain.Decide(s, step).block) {
        held += step;
        ASSERT_LE(held, brain.Tuning().blockMax + step) << "blocked past the longest block";
    }
    // Time moves in steps of 0.1 s, so the measured length may be off by one step either way.
    EXPECT_GE(held, brain.Tuning().blockMax - step);
    float rest = 0;
    while (!brain.Decide(s, step).block) {
        rest += step;
        ASSERT_LE(rest, brain.Tuning().blockRest + step) << "never blocks again";
    }
    // Two steps of slack: the call that ended the first loop was already the first frame of rest,
    // and the call that ends this loop is not counted either.
    EXPECT_GE(rest, brain.Tuning().blockRest - 2 * step) << "rests after a block";
}

TEST(BotBrain, ANewFighterStartsAfresh) {
    BotBrain brain;
    BotSnapshot s = Base();
    s.enemy = At(0.4f);
    ASSERT_TRUE(brain.Decide(s, 0.016f).melee);
    // One frame without a live fighter is what resets the brain.
    BotSnapshot dead = s;
    dead.alive = false;
    EXPECT_EQ(brain.Decide(dead, 0.016f), BotCommands{});
    // Only 0.032 s have passed since the first blow, far less than the 0.1 s that was still too
    // soon in the pacing test. Without the reset this blow would be held back.
    EXPECT_TRUE(brain.Decide(s, 0.016f).melee) << "the blow timer is reset with the fighter";
}

}  // namespace
}  // namespace arena::bots
