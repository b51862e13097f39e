// The arena's match controller: building the arena from the room record, the level, the screens,
// team scores and the respawn button.
#include <string>
#include <vector>

#include "../remote/MatchFixture.hpp"
#include "arena/ArenaLevel.hpp"
#include "arena/PlayerCamera.hpp"
#include "fighter/ControllerDeath.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"
#include "platform/physics/BoxCollider2D.hpp"
#include "platform/render/RichText.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "remote/ArenaMatch.hpp"
#include "web/SocialManager.hpp"

namespace arena::test {
namespace {

// Config() and Level() go through `match` on each call, so after another Configure a test reads
// the level that is current then. A level pointer kept from before must not be followed, as
// Configure replaces the level object.
class MatchRulesTest : public MatchWorld {
protected:
    ArenaConfig& Config() { return *match.arenaConfig; }
    engine::GameObject* Level() { return Config().levelObject.get(); }
    // Looks at the level's direct children alone, so an "Art" object nested in a block is not
    // found here. Level() is dereferenced unchecked: assert that a level exists before calling
    // this.
    std::vector<engine::GameObject*> LevelParts(const std::string& name) {
        std::vector<engine::GameObject*> out;
        for (engine::Transform* t : Level()->transform().children())
            if (t->gameObject().name() == name) out.push_back(&t->gameObject());
        return out;
    }
};

TEST_F(MatchRulesTest, ConfigureAppliesTheRoomsRulesMapCameraAndLabel) {
    engine::GameObject* bg = e.CreateObject("Background");
    Config().rendererBackgroung = bg->AddComponent<engine::SpriteRenderer>();
    social->RegisterWithoutLogin("Ana<b>");
    profile->SetNicknameColor(1);

    Config().Configure(RoomRecord("TM", false));

    // Compared by address: the configuration points into the map list and does not hold a map of
    // its own.
    EXPECT_EQ(Config().map, &maps.mapList[0]);
    ASSERT_NE(Config().gameMode, nullptr);
    EXPECT_EQ(Config().gameMode->properly, "O");
    ASSERT_NE(Config().match, nullptr);
    EXPECT_EQ(Config().match->properly, "TM");
    ASSERT_NE(Config().characterType, nullptr);
    ASSERT_NE(Config().gameType, nullptr);
    EXPECT_FALSE(Config().podeVoar);
    // Gravity is 3 with this record; the test with an unknown map and game mode ends up with 2.
    EXPECT_FLOAT_EQ(Config().GetGravity(), 3.0f);
    EXPECT_EQ(Config().rendererBackgroung->material(), "material:test");
    EXPECT_EQ(bg->transform().localScale(), engine::Vector2(-0.95f, 1.0f));
    EXPECT_EQ(camera->transform().position(), engine::Vector2(0.0f, 1.0f));
    // The raw name is kept as it was entered, while the drawn text is escaped, so that "<b>" shows
    // as characters and does not switch the label to bold.
    EXPECT_EQ(match.hud->characterNameObject, "Ana<b>");
    EXPECT_EQ(match.hud->characterName.Text(), engine::EscapeRichText("Ana<b>"));
    EXPECT_EQ(match.hud->characterNameColor, (engine::Color{1, 0, 0, 1}));
    EXPECT_TRUE(match.teamHUD->activeSelf()) << "a team match shows both teams' scores";

    // The second set-up runs on the same object and turns both flags round, which shows that
    // Configure also clears what an earlier room had switched on.
    Config().Configure(RoomRecord("DM", true));
    EXPECT_TRUE(Config().podeVoar);
    EXPECT_FALSE(match.teamHUD->activeSelf());
}

TEST_F(MatchRulesTest, TheLevelHasStaticGroundWallsAndLethalZones) {
    Config().Configure(RoomRecord());
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->name(), "Map0");
    EXPECT_EQ(Level()->transform().position(), engine::Vector2(1.0f, 0.0f));

    const auto ground = LevelParts("Ground");
    ASSERT_EQ(ground.size(), 1u);
    EXPECT_EQ(ground[0]->layer(), 0);
    EXPECT_EQ(ground[0]->tag(), "Ground");
    EXPECT_EQ(ground[0]->GetComponent<engine::BoxCollider2D>()->size(), engine::Vector2(16.0f, 1.0f));
    // With a width of 16 centred on x 1, the ground ends at 1 + 16 / 2 = 9, the edge that the fall
    // test walks over.
    EXPECT_EQ(ground[0]->transform().position(), engine::Vector2(1.0f, -0.5f));
    ASSERT_NE(ground[0]->transform().Find("Art"), nullptr);

    const auto walls = LevelParts("Wall");
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls[0]->tag(), "Wall");
    EXPECT_EQ(walls[0]->transform().Find("Art"), nullptr) << "a block without a sprite draws nothing";

    const auto zones = LevelParts("KillZone");
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0]->layer(), 9);
    EXPECT_FALSE(zones[0]->GetComponent<engine::BoxCollider2D>()->isTrigger());
    EXPECT_EQ(zones[0]->transform().position(), engine::Vector2(1.0f, -4.0f));

    const ArenaLevel* level = Level()->GetComponent<ArenaLevel>();
    EXPECT_EQ(level->SpawnPoint(1), engine::Vector2(5.0f, 0.5f));
    // With two spawn points, 3 % 2 = 1, so index 3 lands on the same point as index 1.
    EXPECT_EQ(level->SpawnPoint(3), engine::Vector2(5.0f, 0.5f)) << "taken modulo the count";

    // Kept for comparing addresses; it must not be dereferenced once Configure has run again.
    engine::GameObject* first = Level();
    Config().Configure(RoomRecord());
    // Both levels are called "Map0", so a frame passes before the lookup by name, which must then
    // find the new one.
    Frame();
    EXPECT_NE(Level(), first);
    EXPECT_EQ(e.FindObject("Map0"), Level()) << "a second set-up replaces the level";
}

TEST_F(MatchRulesTest, TheLevelHoldsTheFighterAndItsKillZoneKillsOneThatFallsOff) {
    // Has to come before Configure, because the level brings its own object named "Ground" and the
    // lookup could then return that one. With the old floor gone, a landing proves that the
    // level's ground carries the fighter.
    e.DestroyImmediate(e.FindObject("Ground"));  // the fighter world's own floor
    CreateRoom();
    Config().Configure(RoomRecord());
    // Landed near the ground's right end (x 9), then walking off it.
    PlayerInstance* me = SpawnLanded({}, {8.4f, 0.05f});
    ASSERT_NE(me, nullptr) << "the level's ground holds the fighter";
    me->NetworkPlayer()->viewId = kLocalFighter;
    Press(engine::KeyCode::D);
    // The cap of 300 frames makes a fighter that does not die fail the test instead of looping
    // forever.
    ASSERT_TRUE(FramesUntil([&] { return me->Dead; }, 300));
    EXPECT_GT(me->transform().position().x, 9.0f);
    // Runs on well past the death so that a second report would have time to appear; exactly one
    // is expected.
    Frames(70);
    const auto deaths = Sent("Death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0].view, kRoomObject);
    EXPECT_EQ(deaths[0].args.at(0).AsInt(), me->networkId) << "a fall is credited to the victim itself";
}

// Each lookup fails by itself: the bad map and game mode leave null pointers, while the match
// type, which is valid, is still resolved. Without a map no level is built.
TEST_F(MatchRulesTest, UnknownMapAndCodesAreLoggedAndLeftOut) {
    RoomProps room = RoomRecord();
    room.roomMap = 5;
    room.roomGameMode = "zz";
    Config().Configure(room);
    EXPECT_EQ(Config().map, nullptr);
    EXPECT_EQ(Config().gameMode, nullptr);
    EXPECT_NE(Config().match, nullptr);
    EXPECT_EQ(Level(), nullptr);
    EXPECT_TRUE(engine::LogSink::Current().Contains("room map 5 does not exist"));
    EXPECT_TRUE(engine::LogSink::Current().Contains("game mode \"zz\""));
    EXPECT_FLOAT_EQ(Config().GetGravity(), 2.0f);
}

TEST_F(MatchRulesTest, TheKilledFightersTeamGivesTheOtherTeamAPoint) {
    struct Case {
        const char* team;
        int team1;
        int team2;
    };
    // Sets absolute totals, not increments, and gives the cases below their starting score of 3 to
    // 4.
    Config().UpdateTeamScore(3, 4);
    EXPECT_EQ(Config().placarTeam1Text.Text(), "3");
    EXPECT_EQ(Config().placarTeam2Text.Text(), "4");
    // The cases build on each other, so their order matters: a T1 death makes it 3 to 5, a T2
    // death 4 to 5, and "NT" or an empty team leaves it there.
    for (const Case& c : {Case{"T1", 3, 5}, Case{"T2", 4, 5}, Case{"NT", 4, 5}, Case{"", 4, 5}}) {
        Config().SetTeamPoint(c.team);
        EXPECT_EQ(Config().scoreTeam1, c.team1) << c.team;
        EXPECT_EQ(Config().scoreTeam2, c.team2) << c.team;
        EXPECT_EQ(Config().placarTeam1Text.Text(), std::to_string(c.team1)) << c.team;
        EXPECT_EQ(Config().placarTeam2Text.Text(), std::to_string(c.team2)) << c.team;
    }
}

TEST_F(MatchRulesTest, TheRespawnButtonAsksOnceForAFighter) {
    CreateRoom();
    EXPECT_FALSE(Config().PlayButton.Get());
    Config().RespawPlayer();
    EXPECT_TRUE(Sent("RespawPlayer").empty()) << "the button is off until the player joined the group";

    // The two arguments arrive as the scores of team 1 and team 2, and the same call switches the
    // button on.
    ServerCall(engine::net::kSessionView, "Grid_PlayerJoinedGroup", {engine::net::Value(2), engine::net::Value(1)});
    EXPECT_EQ(Config().buttonPlayText.Text(), "Tap to respaw..");
    EXPECT_TRUE(Config().PlayButton.Get());
    EXPECT_EQ(Config().scoreTeam1, 2);
    EXPECT_EQ(Config().scoreTeam2, 1);

    // The first call switches the button off as it sends the request, so the second one, made
    // straight after, sends nothing.
    Config().RespawPlayer();
    Config().RespawPlayer();
    const auto sent = Sent("RespawPlayer");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].view, kRoomObject);
    EXPECT_EQ(Config().buttonPlayText.Text(), "Loading..");
    EXPECT_FALSE(Config().PlayButton.Get());
    EXPECT_FALSE(match.startScreen->blocksRaycasts);
}

TEST_F(MatchRulesTest, TheFirstSpawnSwitchesScreensAndLaterOnesOnlyShowTheHud) {
    EXPECT_TRUE(match.startScreen->gameObject().activeSelf());
    EXPECT_FALSE(match.gameScreen->gameObject().activeSelf());

    // Called for its effect as well: bringing in the local fighter is what switches from the start
    // screen to the game screen.
    PlayerInstance* me = LocalFighter();
    ASSERT_NE(me, nullptr);
    EXPECT_TRUE(Config().isScreenStarted);
    EXPECT_FALSE(match.startScreen->gameObject().activeSelf());
    EXPECT_FALSE(match.startScreen->interactable);
    EXPECT_TRUE(match.gameScreen->gameObject().activeSelf());
    EXPECT_TRUE(match.gameScreen->blocksRaycasts);

    me->ControllerDeath()->ExternalDeath(me->networkId);
    EXPECT_FALSE(match.gameScreen->gameObject().activeSelf()) << "the death hides the game HUD";
    Config().PlayerDeath();
    EXPECT_TRUE(match.startScreen->gameObject().activeSelf());

    // The dead fighter is removed first, so that the next LocalFighter() call brings in a second
    // one.
    e.DestroyImmediate(&me->gameObject());
    ASSERT_NE(LocalFighter(), nullptr);
    EXPECT_TRUE(match.gameScreen->gameObject().activeSelf());
    EXPECT_TRUE(match.startScreen->gameObject().activeSelf()) << "the second spawn switches no screens";
    // As isScreenStarted is already set, the second spawn leaves the start screen up, and
    // PlayTween is what hides it.
    Config().PlayTween();
    EXPECT_FALSE(match.startScreen->gameObject().activeSelf());
    EXPECT_FALSE(match.startScreen->blocksRaycasts);
}

TEST_F(MatchRulesTest, TheSessionBuildsTheArenaWhenTheSceneHasLoaded) {
    // The cast turns the concrete pointer into the interface type, so both sides compare as the
    // same base pointer. The session knows the match through this static pointer alone.
    ASSERT_EQ(IArenaMatch::current, static_cast<IArenaMatch*>(match.match));
    IArenaMatch::current->Configure(RoomRecord("TM"));
    EXPECT_NE(Level(), nullptr);
    EXPECT_TRUE(match.teamHUD->activeSelf());
}

}  // namespace
}  // namespace arena::test
