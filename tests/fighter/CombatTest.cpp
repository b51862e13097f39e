// Melee combos and the local fighter's contacts: technique hits, melee boxes, pick-ups.
#include <gtest/gtest.h>

#include "FighterFixture.hpp"
#include "arena/MatchConfigurationUI.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerCollider.hpp"
#include "fighter/ControllerCombat.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/ControllerMovement.hpp"
#include "fighter/IGadgetPickup.hpp"
#include "fighter/OpponentCollider.hpp"
#include "fighter/OpponentController.hpp"
#include "fighter/PlayerCommand.hpp"
#include "fighter/PlayerConfiguration.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/physics/BoxCollider2D.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "techniques/ControllerUpdate.hpp"
#include "techniques/ITechniqueHit.hpp"

namespace arena::test {
namespace {

using engine::KeyCode;

class CombatTest : public FighterWorld {
protected:
    void SetUp() override {
        p = SpawnLanded();
        ASSERT_NE(p, nullptr);
    }
    PlayerInstance* p = nullptr;
};

TEST_F(CombatTest, ThreeTimelyPressesPlayAlternatingBlowsThenTheComboEnds) {
    Press(KeyCode::P);
    EXPECT_TRUE(p->OnCombat);
    EXPECT_EQ(Anim(*p), "CO1");
    EXPECT_FLOAT_EQ(p->Attributes()->MovementSpeed(), 1.0f);  // combat speed
    std::vector<std::string> blows{Anim(*p)};
    auto pressLate = [&] {
        // In the second half of the window (0.25 s or less left), then wait for the next blow.
        ASSERT_TRUE(FramesUntil([&] { return p->ControllerCombat()->comboTime <= 0.2f; }));
        Press(KeyCode::P);
        Release(KeyCode::P);
        ASSERT_TRUE(FramesUntil([&] { return p->ControllerCombat()->comboTime > 0.45f; }));
        blows.push_back(Anim(*p));
    };
    Release(KeyCode::P);
    pressLate();
    pressLate();
    EXPECT_EQ(blows, (std::vector<std::string>{"CO1", "CO2", "CO1"}));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"blow1", "blow2", "blow1"}));

    // Nothing queued: the last window runs out and the combo ends.
    Frames(20);
    EXPECT_TRUE(p->OnCombat);
    Frames(12);
    EXPECT_FALSE(p->OnCombat);
    EXPECT_EQ(Anim(*p), "I");
    EXPECT_FLOAT_EQ(p->Attributes()->MovementSpeed(), 2.0f);
    EXPECT_FALSE(p->ControllerUpdate()->Contains(p->ControllerCombat()));
}

TEST_F(CombatTest, APressEarlyInTheWindowIsDroppedAndALateOneQueues) {
    ControllerCombat& combat = *p->ControllerCombat();
    struct Case {
        float left;
        bool queued;
    } cases[] = {{0.3f, false}, {0.26f, false}, {0.25f, true}, {0.1f, true}};
    for (const auto& c : cases) {
        combat.sequence = false;
        p->OnCombat = true;
        combat.comboTime = c.left;
        combat.DoCombat();
        EXPECT_EQ(combat.sequence, c.queued) << c.left;
    }
}

TEST_F(CombatTest, AComboEndedWithADirectionHeldRuns) {
    p->Controller()->OnMovement(1);
    p->Controller()->OnCombat();
    ASSERT_TRUE(FramesUntil([&] { return !p->OnCombat; }));
    EXPECT_EQ(Anim(*p), "R");
    EXPECT_EQ(p->ControllerMovement()->Direction(), 1);  // the walk went on through the combo
}

// A technique object of another player, as the technique pool would give it.
struct FakeTechnique : engine::Component, ITechniqueHit {
    TechniqueDamageType type = TechniqueDamageType::EnergyBall;
    float power = 2.0f;
    int caster = 5;
    TechniqueDamageType HitDamageType() const override { return type; }
    float SpecialPower() const override { return power; }
    int PlayerNetworkId() const override { return caster; }
};

struct FakeGadget : engine::Component, IGadgetPickup {
    int taken = 0;
    void GetGadget() override { ++taken; }
};

class ContactTest : public CombatTest {
protected:
    // A trigger object with a kinematic body, away from the fighter until moved onto it.
    engine::GameObject* TriggerObject(const char* name, int layer, const char* tag) {
        engine::GameObject* go = e.CreateObject(name);
        go->SetLayer(layer);
        go->transform().SetPosition({5.0f, 0.3f});
        go->AddTag(tag);
        go->AddComponent<engine::Rigidbody2D>()->SetKinematic(true);
        auto* c = go->AddComponent<engine::CircleCollider2D>();
        c->SetRadius(0.1f);
        c->SetTrigger(true);
        return go;
    }
    void MoveOnto(engine::GameObject* go) {
        go->transform().SetPosition(p->transform().position() + engine::Vector2{0.0f, 0.3f});
    }
    float Life() const { return p->Health()->Life(); }
};

TEST_F(ContactTest, ATechniqueHitTakesItsDamageOnceAndBlockingHalvesIt) {
    // Fighter defence 4; technique power 2 (ratio 0.5): 0.1 of life, 0.05 blocked, 1/30 a small ball.
    engine::GameObject* ball = TriggerObject("ball", 25, "OpponentTechnique");
    auto* t = ball->AddComponent<FakeTechnique>();
    MoveOnto(ball);
    Frames(6);
    EXPECT_NEAR(Life(), 0.9f, 1e-5f);
    EXPECT_EQ(p->gameObject().GetComponent<ControllerCollider>()->techniqueAcess, t);

    ball->transform().SetPosition({5.0f, 0.3f});
    Frames(3);
    p->OnBlock = true;
    MoveOnto(ball);
    Frames(3);
    EXPECT_NEAR(Life(), 0.85f, 1e-5f);

    ball->transform().SetPosition({5.0f, 0.3f});
    Frames(3);
    p->OnBlock = false;
    t->type = TechniqueDamageType::SmallBall;
    MoveOnto(ball);
    Frames(3);
    EXPECT_NEAR(Life(), 0.85f - 1.0f / 30.0f, 1e-5f);
    EXPECT_NEAR(matchUI->userHealth.fill, p->Health()->HealthReference(), 1e-6f);
}

TEST_F(ContactTest, WhileCastingNothingIsTakenOrPickedUp) {
    engine::GameObject* ball = TriggerObject("ball", 25, "OpponentTechnique");
    ball->AddComponent<FakeTechnique>();
    engine::GameObject* pickup = TriggerObject("gadget", 0, "Gadget");
    auto* gadget = pickup->AddComponent<FakeGadget>();
    p->OnTechnique = true;
    MoveOnto(ball);
    MoveOnto(pickup);
    Frames(6);
    EXPECT_FLOAT_EQ(Life(), 1.0f);
    EXPECT_EQ(gadget->taken, 0);

    // Out and in again once the cast is over: both count.
    ball->transform().SetPosition({5.0f, 0.3f});
    pickup->transform().SetPosition({-5.0f, 0.3f});
    Frames(3);
    p->OnTechnique = false;
    MoveOnto(ball);
    MoveOnto(pickup);
    Frames(3);
    EXPECT_NEAR(Life(), 0.9f, 1e-5f);
    EXPECT_EQ(gadget->taken, 1);
}

TEST_F(ContactTest, AMeleeBoxDealsItsRateEveryStepWithTheValueOfItsFirstTouch) {
    // A replica with power 10 (ratio 2.5 against defence 4): 0.25 per second, 0.005 per 0.02 s step.
    PlayerInstance* rival = Spawn(false, FighterSetup{.userName = "rival", .networkId = 88}, {5.0f, 0.0f});
    ASSERT_NE(rival, nullptr);
    rival->InitializePlayer();
    OpponentController* o = rival->Configuration()->OpponentController;
    o->damageCollider->SetEnabled(true);
    Frames(2);
    const float before = Life();
    rival->transform().SetPosition(p->transform().position() + engine::Vector2{-0.1f, 0.0f});
    Frames(1);
    const uint64_t start = physics->stepCount();
    p->OnBlock = true;  // blocking after the touch began does not change the stored value
    Frames(30);
    const uint64_t steps = physics->stepCount() - start;
    ControllerCollider* contacts = p->gameObject().GetComponent<ControllerCollider>();
    EXPECT_FLOAT_EQ(contacts->damage, 0.25f);
    EXPECT_EQ(contacts->opponentNetworkId, 88);
    EXPECT_EQ(contacts->opponentAcess.get()->Controller(), o);
    EXPECT_NEAR(before - Life(), 0.005f * static_cast<float>(steps), 0.0051f);

    // Gone from the box: no more damage.
    rival->transform().SetPosition({5.0f, 0.0f});
    Frames(3);
    const float after = Life();
    Frames(10);
    EXPECT_FLOAT_EQ(Life(), after);
}

TEST_F(ContactTest, OnlyAMeleeBoxKeepsDealingContactDamage) {
    // After an earlier melee touch, lingering on a pick-up or a technique deals no contact damage.
    ControllerCollider* contacts = p->gameObject().GetComponent<ControllerCollider>();
    contacts->meleeMet = true;
    contacts->damage = 1.0f;
    engine::GameObject* pickup = TriggerObject("gadget", 0, "Gadget");
    pickup->AddComponent<FakeGadget>();
    MoveOnto(pickup);
    Frames(20);
    EXPECT_FLOAT_EQ(Life(), 1.0f);
}

}  // namespace
}  // namespace arena::test
