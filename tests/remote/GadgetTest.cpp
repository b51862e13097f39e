// Arena pick-ups: creation through the networking layer, the pick-up and each effect.
#include <string>
#include <vector>

#include "MatchFixture.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/ControllerTransformation.hpp"
#include "fighter/PlayerInstance.hpp"
#include "network/ArenaChat.hpp"
#include "network/NetworkSubsystem.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "remote/GadgetConfig.hpp"

namespace arena::test {
namespace {

// Each test brings up its own match. Those that call Arena() get the room object first and the
// configured arena second; the one that skips it checks what a gadget does without them. Effects
// are driven in two halves: GetGadget() plays the touch on this client, and GadgetLine() plays the
// server's answer.
class GadgetTest : public MatchWorld {
protected:
    /// The room object and the arena configured for the test map.
    void Arena() {
        CreateRoom();
        match.arenaConfig->Configure(RoomRecord());
    }
    // The count is not filtered by template, so a test compares it with an earlier reading instead
    // of expecting a fixed number.
    size_t Gadgets() { return NetworkSubsystem::Of(e).CreatedViewCount(); }
};

// Arena() is left out on purpose. The gadget object still comes into being, but its id stays at
// -1, it shows no sprite and no chat line is written.
TEST_F(GadgetTest, AGadgetCreatedBeforeTheRoomObjectReadsNothing) {
    GadgetConfig* g = CreateGadget(2, 1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getID, -1);
    EXPECT_TRUE(g->gadGetRenderer->sprite().empty());
    EXPECT_TRUE(arenaChat->messageList.empty());
}

TEST_F(GadgetTest, CreationShowsTheKindAtItsSpawnPointAndLogsIt) {
    Arena();
    GadgetConfig* g = CreateGadget(2, 1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getID, 2);
    // Kind 2 is the index into the gadgetsSprites list that the fixture fills, whose third entry
    // is the energy icon.
    EXPECT_EQ(g->gadGetRenderer->sprite(), "icon:gadget/energy");
    // Spawn point 1 of the map (4, 0.5), with the level built at (1, 0).
    EXPECT_EQ(g->transform().position(), engine::Vector2(5.0f, 0.5f));
    ASSERT_EQ(arenaChat->messageList.size(), 1u);
    EXPECT_NE(arenaChat->messageList[0].find("Gadget Spawned"), std::string::npos);
}

// The cases share one world, so each resets what the previous one could leave behind: the extra
// money, the sent calls and the fighter itself.
TEST_F(GadgetTest, EachKindHasItsEffectAndEveryPickUpIsReportedAndRemoved) {
    Arena();
    struct Case {
        const char* what;
        int kind;
        int form;          // the fighter's form (forms 0 to 2 owned)
        float lifeBefore;  // the fighter's life before
        float lifeAfter;
        float energyGain;
        size_t transformationRequests;
        int money;
    };
    // A life gadget adds 0.3 and stops at full life: 0.5 becomes 0.8, while 0.9 ends at 1.0
    // instead of 1.2. Form 2 is the highest owned, so no request may go out from there. Kind 9 has
    // no effect, yet it must be reported and removed like the others.
    const std::vector<Case> cases = {
        {"life, capped", 0, 0, 0.9f, 1.0f, 0.0f, 0, 0},
        {"life", 0, 0, 0.5f, 0.8f, 0.0f, 0, 0},
        {"next form", 1, 0, 1.0f, 1.0f, 0.0f, 1, 0},
        {"next form at the highest owned form", 1, 2, 1.0f, 1.0f, 0.0f, 0, 0},
        {"energy", 2, 0, 1.0f, 1.0f, 5.0f, 0, 0},
        {"money multiplier", 3, 0, 1.0f, 1.0f, 0.0f, 0, 2},
        {"unknown kind", 9, 0, 1.0f, 1.0f, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        FighterSetup setup;
        setup.transformation = c.form;
        PlayerInstance* me = LocalFighter(setup);
        ASSERT_NE(me, nullptr) << c.what;
        me->Health()->life = c.lifeBefore;
        match.defeatEnemyController->SetAdditionalMoney(0);
        const float energy = me->ChargeEnergy;
        const int form = me->TransformationController()->Transformation();
        GadgetConfig* g = CreateGadget(c.kind, 0);
        ASSERT_NE(g, nullptr) << c.what;
        // Read now, because the gadget is gone by the time the sent call is compared with it.
        const engine::net::ViewId view = g->gameObject().GetComponent<NetworkView>()->ViewId();
        const size_t before = Gadgets();
        // Cleared after the gadget's creation, so that the counts below hold just what the pick-up
        // caused.
        transport->sent.clear();

        // Two touches must still add up to one PegarGadget call, which is checked below.
        g->GetGadget();
        g->GetGadget();  // a second touch in the same step
        EXPECT_EQ(g->gameObject().layer(), GadgetConfig::kTakenGadgetLayer) << c.what;
        Frame();
        EXPECT_FLOAT_EQ(me->Health()->Life(), c.lifeBefore) << c.what << ": nothing before the server's answer";
        GadgetLine(c.kind, static_cast<int>(transport->playerId));

        EXPECT_NEAR(me->Health()->Life(), c.lifeAfter, 1e-5f) << c.what;
        EXPECT_FLOAT_EQ(me->ChargeEnergy - energy, c.energyGain) << c.what;
        EXPECT_EQ(Sent("ExternalEnergy").size(), c.energyGain > 0.0f ? 1u : 0u) << c.what;
        EXPECT_EQ(Sent("UpdateTransformation").size(), c.transformationRequests) << c.what;
        // The form is compared where no request was sent; after a request this test leaves the
        // form open.
        if (!c.transformationRequests) {
            EXPECT_EQ(me->TransformationController()->Transformation(), form) << c.what;
        }
        EXPECT_EQ(match.defeatEnemyController->additionalMoney.Get(), c.money) << c.what;
        const auto taken = Sent("PegarGadget");
        ASSERT_EQ(taken.size(), 1u) << c.what;
        EXPECT_EQ(taken[0].view, view) << c.what;
        EXPECT_EQ(taken[0].args.at(0).AsInt(), 0) << c.what;
        EXPECT_EQ(Gadgets(), before - 1) << c.what << ": removed on this client";
        // The fighter is removed at once, so the next case starts with a single local fighter.
        e.DestroyImmediate(&me->gameObject());
    }
}

TEST_F(GadgetTest, TheLocalFighterTakesAGadgetByTouchingItOnce) {
    Arena();
    PlayerInstance* me = LocalFighter();
    ASSERT_NE(me, nullptr);
    me->Health()->life = 0.5f;
    GadgetConfig* g = CreateGadget(0, 0);
    ASSERT_NE(g, nullptr);
    // Spawn point 0 with the level's offset is (-3, 0.5), about three units from the fighter, so
    // these frames must not produce a touch.
    Frames(3);
    EXPECT_EQ(Sent("PegarGadget").size(), 0u) << "it lies away from the fighter";
    g->transform().SetPosition(me->transform().position() + engine::Vector2(0.0f, 0.2f));
    // The two overlap for several frames, yet one call may be sent.
    Frames(5);
    EXPECT_EQ(Sent("PegarGadget").size(), 1u);
    GadgetLine(0, static_cast<int>(transport->playerId));
    EXPECT_NEAR(me->Health()->Life(), 0.8f, 1e-5f);
}

TEST_F(GadgetTest, OnlyThePlayerTheServerNamesGetsTheEffect) {
    Arena();
    PlayerInstance* me = LocalFighter();
    ASSERT_NE(me, nullptr);
    me->Health()->life = 0.5f;
    CreateGadget(0, 0)->GetGadget();
    Frame();
    GadgetLine(0, static_cast<int>(transport->playerId) + 1);  // somebody else was faster
    EXPECT_FLOAT_EQ(me->Health()->Life(), 0.5f);
    ASSERT_FALSE(arenaChat->messageList.empty());
    EXPECT_NE(arenaChat->messageList.back().find("Owned Gadget"), std::string::npos) << "the pick-up is still told";
    // The same line with this client's own id gives the effect, so it was the id that withheld it
    // before.
    GadgetLine(0, static_cast<int>(transport->playerId));
    EXPECT_NEAR(me->Health()->Life(), 0.8f, 1e-5f);
}

TEST_F(GadgetTest, TheMoneyGadgetTriplesTheNextKill) {
    Arena();
    PlayerInstance* me = LocalFighter();
    ASSERT_NE(me, nullptr);
    CreateGadget(3, 0)->GetGadget();
    GadgetLine(3, static_cast<int>(transport->playerId));
    KillLine(static_cast<int>(transport->playerId));
    // The first kill reward is 10 yellow coins. The gadget's additional money of 2 brings it to
    // three times that, 30.
    EXPECT_EQ(Balance(CoinType::Yellow), 30);
}

}  // namespace
}  // namespace arena::test
