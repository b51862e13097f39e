// Real practice sessions, headless: scripts drive the local fighter and the trace is checked.
#include <algorithm>
#include <cmath>

#include "PracticeFixture.hpp"
#include "arena/Map.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/GlobalInput.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/ControllerTransformation.hpp"
#include "arena/ScoreManager.hpp"
#include "core/SceneRegistries.hpp"
#include "core/StaticComponents.hpp"
#include "platform/prefs/Prefs.hpp"
#include "practice/PracticeDummy.hpp"

namespace arena::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

bool Bool(const engine::Json& f, const char* key) { return f[key].get<bool>(); }
double Num(const engine::Json& f, const char* key) { return f[key].get<double>(); }

// ---- the arena line ----

TEST_F(PracticeSessionTest, FirstLineDescribesTheArenaAndTheFighter) {
    PracticeSetup setup;
    setup.character = "00";
    setup.form = 2;
    setup.skin = 1;
    setup.map = 2;
    ASSERT_TRUE(Start("0.1 end\n", setup));
    RunUntil(0);
    const PracticeTrace t = Trace();
    const engine::Json& a = t.header["arena"];
    EXPECT_EQ(a["map"], 2);
    EXPECT_EQ(a["name"], arena->map->mapName.First());
    EXPECT_DOUBLE_EQ(Num(a, "minX"), arena->map->Min_x);
    EXPECT_DOUBLE_EQ(Num(a, "maxX"), arena->map->Max_x);
    ASSERT_EQ(a["spawn"].size(), 2u);
    EXPECT_NEAR(a["spawn"][0].get<double>(), arena->map->mapObject.spawnPoints[0].x, 1e-4);
    ASSERT_EQ(a["killZones"].size(), arena->map->mapObject.killZones.size());
    EXPECT_EQ(a["killZones"][0].size(), 4u);

    const engine::Json& f = t.header["fighter"];
    EXPECT_EQ(f["character"], "00");
    EXPECT_EQ(f["form"], 2);
    EXPECT_EQ(f["skin"], 1);
    EXPECT_EQ(f["jumps"], 3);  // this form has three jump speeds
    EXPECT_EQ(f["canFly"], true);
    ASSERT_EQ(f["techniques"].size(), 3u);
    EXPECT_EQ(f["techniques"][0]["damageType"], 2);  // a small ball first
    EXPECT_EQ(f["techniques"][2]["type"], 1);        // a beam last
    EXPECT_EQ(f["techniques"][2]["finishByCallback"], true);
    EXPECT_DOUBLE_EQ(Num(f["techniques"][1], "mp"), 3.0);
    // Six frames (0 to 0.0833) ran before the end at 0.1, the fighter on its spawn point at first.
    ASSERT_EQ(t.frames.size(), 6u);
    EXPECT_DOUBLE_EQ(Num(t.frames[0], "t"), 0.0);
    EXPECT_NEAR(Num(t.frames[0], "x"), arena->spawnPoint.x, 1e-4);
}

TEST_F(PracticeSessionTest, UnknownChoicesAreRefusedByName) {
    struct Case {
        PracticeSetup setup;
        const char* error;
    };
    // (The ranges in the messages come from the authored data; only their start is fixed here.)
    const Case cases[] = {
        {{"nobody", -1, -1, 0, ""}, "no character \"nobody\" in the catalogue"},
        {{"00", 90, -1, 0, ""}, "character \"00\" has forms 0 to "},
        {{"00", 0, 70, 0, ""}, "form 0 of \"00\" has skins 0 to "},
        {{"00", 0, 0, 400, ""}, "no map 400 (maps 0 to "},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Start("1 end\n", c.setup, &error));
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
        Close();
    }
}

// ---- jumps and flight ----

struct JumpCase {
    const char* character;
    int form;
    int jumps;
    bool flies;
};

class JumpChainTest : public PracticeSessionTest, public ::testing::WithParamInterface<JumpCase> {};

// Presses jump once more than the form has jump speeds, each press in the air.
TEST_P(JumpChainTest, JumpsUseTheirSpeedsThenTheNextPressFlies) {
    const JumpCase c = GetParam();
    std::string script = "0 set energy 10\n";
    const double first = 0.6, gap = 0.15;
    for (int i = 0; i <= c.jumps; ++i) {
        const double at = first + gap * i;
        script += std::to_string(at) + " press Space\n";
        if (i < c.jumps) script += std::to_string(at + 0.05) + " release Space\n";
    }
    const double lastPress = first + gap * c.jumps;
    script += std::to_string(lastPress + 0.5) + " release Space\n" + std::to_string(lastPress + 0.6) + " end\n";
    PracticeSetup setup;
    setup.character = c.character;
    setup.form = c.form;
    ASSERT_TRUE(Start(script, setup));
    RunUntil(0);
    const PracticeTrace t = Trace();
    ASSERT_EQ(t.header["fighter"]["jumps"], c.jumps);
    ASSERT_EQ(t.header["fighter"]["canFly"], c.flies);
    ASSERT_TRUE(Bool(*t.FrameAt(first - kFrame), "grounded"));

    for (int i = 0; i < c.jumps; ++i) {
        const engine::Json& f = *t.FrameAt(first + gap * i);
        EXPECT_EQ(f["anim"], i == 0 ? "J1" : "J2") << "press " << i;
        EXPECT_GT(Num(f, "vy"), 3.0) << "press " << i;
        EXPECT_FALSE(Bool(f, "fly"));
    }
    const engine::Json& extra = *t.FrameAt(lastPress);
    const engine::Json& held = *t.FrameAt(lastPress + 0.3);
    if (c.flies) {
        EXPECT_TRUE(Bool(extra, "fly"));
        EXPECT_EQ(extra["anim"], "F");
        EXPECT_TRUE(Bool(held, "fly"));
        EXPECT_GT(Num(held, "vy"), 0.0);  // rising at the flight speed
        EXPECT_LT(Num(held, "energy"), Num(extra, "energy"));  // flight burns energy
        EXPECT_FALSE(Bool(*t.FrameAt(lastPress + 0.55), "fly"));  // released at +0.5
    } else {
        EXPECT_FALSE(Bool(extra, "fly"));
        EXPECT_NE(extra["anim"], "F");
        EXPECT_FALSE(Bool(held, "fly"));
        EXPECT_DOUBLE_EQ(Num(held, "energy"), 10.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, JumpChainTest,
                         ::testing::Values(JumpCase{"00", 0, 2, true}, JumpCase{"00", 2, 3, true},
                                           JumpCase{"03", 0, 1, false}));

TEST_F(PracticeSessionTest, FlightNeedsEnergy) {
    ASSERT_TRUE(Start("0.6 press Space\n0.65 release Space\n0.75 press Space\n0.8 release Space\n"
                      "0.9 press Space\n1.3 end\n"));
    RunUntil(0);
    const PracticeTrace t = Trace();
    EXPECT_EQ(t.FirstTime([](const engine::Json& f) { return Bool(f, "fly"); }), -1.0);
}

// ---- charging ----

TEST_F(PracticeSessionTest, ChargingIsRefusedInTheAirAndRunsOnTheGround) {
    ASSERT_TRUE(Start("0.6 press Space\n0.65 release Space\n"
                      "0.75 press O\n0.9 release O\n"  // in the air
                      "2.0 press O\n3.0 release O\n3.2 end\n"));
    RunUntil(0);
    const PracticeTrace t = Trace();
    const engine::Json& air = *t.FrameAt(0.8);
    ASSERT_FALSE(Bool(air, "grounded"));
    EXPECT_FALSE(Bool(air, "charging"));
    EXPECT_EQ(t.FirstTime([](const engine::Json& f) { return Bool(f, "charging"); }), 2.0);
    const engine::Json& ground = *t.FrameAt(2.5);
    EXPECT_TRUE(Bool(ground, "charging"));
    EXPECT_EQ(ground["anim"], "E");
    EXPECT_GT(Num(ground, "energy"), 0.0);
    EXPECT_GT(Num(*t.FrameAt(2.9), "energy"), Num(ground, "energy"));
    EXPECT_FALSE(Bool(*t.FrameAt(3.1), "charging"));
    EXPECT_EQ((*t.FrameAt(3.1))["anim"], "I");
}

// ---- techniques ----

TEST_F(PracticeSessionTest, CastsSpendEnergyAndTheCoolDownRefusesTheNext) {
    struct Cast {
        double at;
        const char* key;
        bool accepted;
        double energyAfter;
    };
    // Slot 1 (E) costs 3 and waits for the cool-down; slot 0 (Q) is a small ball (cost 1) that
    // ignores it. The cool-down runs for a second from the latest accepted cast of either.
    const Cast casts[] = {
        {0.6, "E", true, 7.0},  {1.2, "E", false, 7.0}, {1.3, "Q", true, 6.0}, {1.9, "E", false, 6.0},
        {2.4, "E", true, 3.0},  {2.8, "E", false, 3.0}, {3.5, "E", true, 0.0},  // equal energy is enough
        {4.6, "E", false, 0.0},                                                  // none left
    };
    std::string script = "0 set energy 10\n";
    for (const Cast& c : casts) script += std::to_string(c.at) + " press " + c.key + "\n" +
                                          std::to_string(c.at + 0.05) + " release " + c.key + "\n";
    script += "5.2 end\n";
    ASSERT_TRUE(Start(script));
    RunUntil(0);
    const PracticeTrace t = Trace();
    const auto sent = t.Calls("NetworkSpecial");
    size_t k = 0;
    for (const Cast& c : casts) {
        const engine::Json& f = *t.FrameAt(c.at);
        EXPECT_DOUBLE_EQ(Num(f, "energy"), c.energyAfter) << "cast at " << c.at;
        EXPECT_EQ(Bool(f, "technique"), c.accepted) << "cast at " << c.at;
        if (!c.accepted) continue;
        EXPECT_EQ(f["anim"], std::string("ES") + (c.key[0] == 'Q' ? "1" : "2")) << "cast at " << c.at;
        ASSERT_LT(k, sent.size());
        EXPECT_NEAR(Num(sent[k], "t"), c.at, 1e-3);
        // The call carries the energy before the cost, then the slot.
        EXPECT_DOUBLE_EQ(sent[k]["args"][0].get<double>(), c.energyAfter + (c.key[0] == 'Q' ? 1.0 : 3.0));
        EXPECT_EQ(sent[k]["args"][1], c.key[0] == 'Q' ? 0 : 1);
        ++k;
    }
    EXPECT_EQ(k, sent.size());
    // The orbs flew into the dummy standing ahead and hurt it.
    ASSERT_NE(arena->DummyHits(), nullptr);
    EXPECT_GE(arena->DummyHits()->hits, 3);
    EXPECT_LT(static_cast<float>(arena->Dummy()->Health()->life), 1.0f);
}

TEST_F(PracticeSessionTest, TheDummyRespawnsWhenItDies) {
    ASSERT_TRUE(Start("0 set energy 10\n0.6 press E\n0.65 release E\n5 end\n"));
    ASSERT_NE(arena->Dummy(), nullptr);
    PlayerInstance* first = arena->Dummy();
    first->Health()->life = 0.05f;  // one hit from the end
    RunUntil(1.5);
    ASSERT_TRUE(arena->DummyHits()->defeated);
    EXPECT_EQ(first->gameObject().layer(), 19);  // the dead layer
    EXPECT_EQ(first->Animation()->LastAnimation(), "D");
    RunUntil(1.5 + PracticeArena::kDummyRespawnDelay);
    ASSERT_NE(arena->Dummy(), nullptr);
    EXPECT_NE(arena->Dummy(), first);
    EXPECT_EQ(arena->DummySpawns(), 2);
    EXPECT_FLOAT_EQ(static_cast<float>(arena->Dummy()->Health()->life), 1.0f);
    EXPECT_FALSE(arena->DummyHits()->defeated);
    EXPECT_EQ(arena->Dummy()->gameObject().layer(), 16);  // initialised as a replica again
    EXPECT_NEAR(arena->Dummy()->transform().position().x, arena->dummyPoint.x, 1e-4);
}

// ---- melee ----

TEST_F(PracticeSessionTest, ComboBlowsAlternateWhileQueuedInTime) {
    struct Case {
        const char* presses;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        // Each later press comes in the second half of the blow's half-second window.
        {"0.6 press P\n0.62 release P\n0.9 press P\n0.92 release P\n1.4 press P\n1.42 release P\n",
         {"I", "CO1", "CO2", "CO1", "I"}},
        // A press early in the window is dropped, so the combo ends after one blow.
        {"0.6 press P\n0.62 release P\n0.7 press P\n0.72 release P\n", {"I", "CO1", "I"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Start(std::string(c.presses) + "2.6 end\n"));
        RunUntil(0);
        const PracticeTrace t = Trace();
        EXPECT_EQ(t.AnimationRuns(0.5), c.runs) << c.presses;
        EXPECT_TRUE(Bool(*t.FrameAt(0.6), "combat"));
        EXPECT_FALSE(Bool(*t.FrameAt(2.5), "combat"));
        Close();
    }
}

TEST_F(PracticeSessionTest, MeleeBlowsHurtTheDummy) {
    ASSERT_TRUE(Start("1 press P\n1.02 release P\n1.3 press P\n1.32 release P\n3 end\n"));
    RunUntil(0.8);
    PlayerInstance* me = arena->Fighter();
    ASSERT_NE(me, nullptr);
    ASSERT_NE(arena->Dummy(), nullptr);
    // Stand just before the dummy, facing it.
    const engine::Vector2 at = arena->Dummy()->transform().position();
    const float side = at.x > me->transform().position().x ? -1.0f : 1.0f;
    me->transform().SetPosition({at.x + side * 0.35f, me->transform().position().y});
    RunUntil(0.95);
    const float life = arena->Dummy()->Health()->life;
    RunUntil(2.0);
    EXPECT_EQ(arena->DummyHits()->blows, 2) << "two blows, each once";
    EXPECT_LT(static_cast<float>(arena->Dummy()->Health()->life), life);
}

// ---- death ----

TEST_F(PracticeSessionTest, AKillZoneKillsAndDeathIsReportedOneSecondLater) {
    // Map 0 has a gap between its two grounds around x = 0.
    ASSERT_TRUE(Start("0.6 set x 0\n5.5 end\n"));
    RunUntil(0);
    const PracticeTrace t = Trace();
    const double died = t.FirstTime([](const engine::Json& f) { return Bool(f, "dead"); });
    ASSERT_GT(died, 0.6);
    const engine::Json& fall = *t.FrameAt(died);
    EXPECT_EQ(fall["anim"], "D");
    EXPECT_LT(Num(fall, "y"), -2.0);  // down at the kill zone
    const auto reports = t.Calls("Death");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(Num(reports[0], "t") - died, 1.0, 1.5 * kFrame);
    EXPECT_EQ(reports[0]["args"], engine::Json::array({PracticeArena::kPlayerId}));  // its own kill
    // The loop-back server lets the fighter back in kRespawnDelay after the report.
    const double back = t.FirstTime([](const engine::Json& f) { return !Bool(f, "dead"); }, died);
    EXPECT_NEAR(back - Num(reports[0], "t"), PracticeArena::kRespawnDelay, 1.5 * kFrame);
    EXPECT_NEAR(Num(*t.FrameAt(back), "x"), arena->spawnPoint.x, 1e-3);
    EXPECT_EQ(t.Answers("Initialize").size(), 2u);
    EXPECT_EQ(arena->FighterSpawns(), 2);
}

TEST_F(PracticeSessionTest, FallingOffEitherSideOfEveryMapKills) {
    int maps = 0;
    for (int map = 0; map == maps; ++map) {
        for (int side : {-1, 1}) {
            PracticeSetup setup;
            setup.map = map;
            std::string error;
            if (!Start("4 end\n", setup, &error)) break;  // past the last map
            if (side > 0) ++maps;
            float edge = 0.0f;
            for (const LevelBlock& b : arena->map->mapObject.blocks)
                edge = side < 0 ? std::min(edge, b.center.x - b.size.x * 0.5f)
                                : std::max(edge, b.center.x + b.size.x * 0.5f);
            // Outside the level, level with the fighter's spawn point.
            arena->Fighter()->transform().SetPosition({edge + 0.6f * side, arena->spawnPoint.y});
            RunUntil(0);
            const PracticeTrace t = Trace();
            EXPECT_GT(t.FirstTime([](const engine::Json& f) { return Bool(f, "dead"); }), 0.0)
                << "map " << map << " side " << side;
            EXPECT_EQ(t.Calls("Death").size(), 1u) << "map " << map << " side " << side;
            Close();
        }
    }
    EXPECT_GE(maps, 3);
}

TEST_F(PracticeSessionTest, APracticeDeathCountsInNoScore) {
    ScoreManager* scores = nullptr;
    beforeBuild = [&] {
        scores = StaticComponents::instance->ScoreManager;
        ASSERT_NE(scores, nullptr);
        scores->Load("00");  // as after an online match with this character
    };
    PracticeSetup setup;
    setup.character = "00";
    ASSERT_TRUE(Start("0.6 set x 0\n3 end\n", setup));
    RunUntil(0);
    ASSERT_EQ(Trace().Calls("Death").size(), 1u);
    EXPECT_EQ(scores->DefeatedScore(), 0);
    EXPECT_EQ(engine::GuardedPrefs::GetInt("defeatedScore00", 0), 0);
    ClosePracticeArena(client->engine(), arena);
    arena = nullptr;
    EXPECT_EQ(StaticComponents::instance->ScoreManager, scores);  // given back with the arena's end
}

TEST_F(PracticeSessionTest, LifeSetToZeroKillsThroughTheFighterItself) {
    ASSERT_TRUE(Start("0.6 set life 0.5\n1.0 set life 0\n2.5 end\n"));
    RunUntil(0);
    const PracticeTrace t = Trace();
    EXPECT_DOUBLE_EQ(Num(*t.FrameAt(0.7), "life"), 0.5);
    EXPECT_FALSE(Bool(*t.FrameAt(0.7), "dead"));
    EXPECT_TRUE(Bool(*t.FrameAt(1.0), "dead"));
    ASSERT_EQ(t.Calls("Death").size(), 1u);
    EXPECT_NEAR(Num(t.Calls("Death")[0], "t"), 2.0, 1.5 * kFrame);
}

// ---- transformation through the loop-back server ----

TEST_F(PracticeSessionTest, ATransformationIsAnsweredByTheLoopBackServer) {
    PracticeSetup setup;
    setup.character = "00";
    setup.form = 1;  // practising form 1: the step down is offered once the gauge is full
    ASSERT_TRUE(Start("0.5 set sp 10\n3 end\n", setup));
    RunUntil(1.0);
    ASSERT_EQ(arena->Fighter()->TransformationController()->currentTransformation, 1);
    ArenaComponents::instance->GlobalInput->OnTransformation();  // the HUD's transformation button
    RunUntil(0);
    const PracticeTrace t = Trace();
    const auto asked = t.Calls("UpdateTransformation");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["args"], engine::Json::array({false}));
    const auto answered = t.Answers("OnRequestTransformation");
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0]["args"], engine::Json::array({0}));
    EXPECT_EQ((*t.FrameAt(0.9))["form"], 1);
    EXPECT_EQ((*t.FrameAt(2.9))["form"], 0);
    EXPECT_DOUBLE_EQ(Num(*t.FrameAt(2.9), "sp"), 0.0);  // the step cost the gauge
}

// ---- placing ----

TEST_F(PracticeSessionTest, PlacingTheFighterLetsItFallFromThere) {
    ASSERT_TRUE(Start("0.6 set x -4\n0.6 set y 3\n1.5 end\n"));
    RunUntil(0);
    const PracticeTrace t = Trace();
    // (A frame need not hold a physics step: at 60 frames per second one in six has none.)
    const engine::Json& placed = *t.FrameAt(0.65);
    EXPECT_NEAR(Num(placed, "x"), -4.0, 1e-3);
    EXPECT_LT(Num(placed, "y"), 3.0);
    EXPECT_GT(Num(placed, "y"), 2.9);
    EXPECT_FALSE(Bool(placed, "grounded"));
    EXPECT_TRUE(Bool(*t.FrameAt(1.45), "grounded"));
    EXPECT_LT(Num(*t.FrameAt(1.45), "y"), 0.2);
}

}  // namespace
}  // namespace arena::test

namespace arena::test {
namespace {

// ---- where the dummy stands ----

TEST(DummyStandPoint, NearestSpawnPointAheadOnTheFloorBeneath) {
    Map map;
    map.instantiateMapPos = {1.0f, 0.0f};
    // Ground from -10 to 10 with its top at 0, a platform from 2 to 6 with its top at 2, a wall.
    map.mapObject.blocks = {{LevelBlock::Kind::Ground, {-1.0f, -0.5f}, {20.0f, 1.0f}, ""},
                            {LevelBlock::Kind::Platform, {3.0f, 1.85f}, {4.0f, 0.3f}, ""},
                            {LevelBlock::Kind::Wall, {7.0f, 3.0f}, {0.5f, 8.0f}, ""}};
    struct Case {
        std::vector<engine::Vector2> spawns;  // in the map's own coordinates; the first is the fighter's
        engine::Vector2 expected;             // in the world
    };
    const Case cases[] = {
        // The nearest one ahead on the same floor wins over a nearer one behind and a higher one.
        {{{-6.0f, 0.4f}, {-7.0f, 0.4f}, {-5.5f, 2.4f}, {-2.0f, 0.4f}, {0.0f, 0.4f}}, {-1.0f, 0.0f}},
        // Ahead but less than a unit away does not count; the next one does.
        {{{-6.0f, 0.4f}, {-5.5f, 0.4f}, {-3.0f, 0.4f}}, {-2.0f, 0.0f}},
        // Nothing ahead on that floor: the nearest other point, dropped onto the platform under it.
        {{{4.0f, 2.4f}, {3.0f, 3.5f}, {-8.0f, 0.4f}}, {4.0f, 2.0f}},
        // Alone: three units ahead, on the ground.
        {{{-6.0f, 0.4f}}, {-2.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        map.mapObject.spawnPoints = c.spawns;
        const engine::Vector2 spawn{c.spawns[0].x + 1.0f, c.spawns[0].y};
        const engine::Vector2 at = DummyStandPoint(map, spawn);
        EXPECT_NEAR(at.x, c.expected.x, 1e-4) << "first spawn " << c.spawns[0].x;
        EXPECT_NEAR(at.y, c.expected.y, 1e-4) << "first spawn " << c.spawns[0].x;
    }
}

}  // namespace
}  // namespace arena::test
