// The per-frame list, the damage formula, EasyInt and the attribute folding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FighterFixture.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerRenderer.hpp"
#include "fighter/ControllerRigidbody.hpp"
#include "fighter/ControllerTransformation.hpp"
#include "fighter/EasyDamageCalculator.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/prefs/TamperDetector.hpp"
#include "techniques/ControllerUpdate.hpp"
#include "web/EasyInt.hpp"

namespace arena::test {
namespace {

// An entry that logs its updates and can act on the list while it is updated.
struct Probe : IEasyUpdate {
    // The log and the list are borrowed pointers, and the list in turn stores raw pointers to its
    // entries, so the test keeps probes, log and list alive across every tick.
    Probe(std::string n, std::vector<std::string>* l, ControllerUpdate* u) : name(std::move(n)), log(l), list(u) {}
    std::string name;
    std::vector<std::string>* log;
    ControllerUpdate* list;
    bool removeSelf = false;
    IEasyUpdate* append = nullptr;
    // The name is logged before the entry acts, so an entry that removes itself still shows up in
    // that pass. The append pointer is cleared after use, which makes the insertion happen once
    // and not on each later tick.
    void EasyUpdate() override {
        log->push_back(name);
        if (removeSelf) list->RemoveUpdate(this);
        if (append) {
            list->InsertUpdate(append);
            append = nullptr;
        }
    }
};

// Pins down what happens when the list changes during a pass. When a leaves from slot 0, b slides
// into that slot while the pass moves on to slot 1, now c, so b is skipped once. The end is not
// fixed at the start either, so an entry added by c is still reached.
TEST(ControllerUpdateTest, APassSeesAppendedEntriesAndSkipsTheOneAfterAnEntryThatLeaves) {
    engine::Engine e;
    auto* list = e.CreateObject("list")->AddComponent<ControllerUpdate>();
    std::vector<std::string> log;
    Probe a{"a", &log, list}, b{"b", &log, list}, c{"c", &log, list}, late{"late", &log, list};
    a.removeSelf = true;  // like flight running out of energy in its own update
    c.append = &late;
    list->InsertUpdate(&a);
    list->InsertUpdate(&b);
    list->InsertUpdate(&c);

    e.Tick(1.0 / 60.0);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "late"}));  // b waits; late runs in the same pass

    log.clear();
    // With the list settled as b, c, late, the second pass runs all of them in order; the skip
    // costs b a single update.
    e.Tick(1.0 / 60.0);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "late"}));

    list->RemoveUpdate(&a);  // absent: nothing happens
    list->InsertUpdate(&b);  // duplicates are allowed and both run
    log.clear();
    e.Tick(1.0 / 60.0);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "late", "b"}));
    // The list was b, c, late, b. Removing the first b leaves the later one, so an entry inserted
    // twice has to be removed twice before it stops running.
    list->RemoveUpdate(&b);  // only the first occurrence goes
    EXPECT_EQ(list->updateData, (std::vector<IEasyUpdate*>{&c, &late, &b}));
}

// One row of the damage table. For melee rows the type is only a filler, because the melee formula
// does not take one.
struct DamageCase {
    const char* what;
    bool melee;
    TechniqueDamageType type;
    float power, defense;
    bool blocking;
    float expected;
};

// Damage is power over defence, divided by a number that depends on the attack. With 20 and 4 the
// ratio is 5: energy balls and blasts divide it by 5, small balls by 15 and melee by 10, and
// blocking halves the result. A weak attacker is not raised to a minimum: 2 over 8 is 0.25, which
// gives 0.05.
TEST(EasyDamageCalculatorTest, TheTableOfDivisors) {
    const DamageCase cases[] = {
        {"energy ball", false, TechniqueDamageType::EnergyBall, 20, 4, false, 1.0f},
        {"energy ball blocked", false, TechniqueDamageType::EnergyBall, 20, 4, true, 0.5f},
        {"blast", false, TechniqueDamageType::Blast, 20, 4, false, 1.0f},
        {"blast blocked", false, TechniqueDamageType::Blast, 20, 4, true, 0.5f},
        {"small ball", false, TechniqueDamageType::SmallBall, 20, 4, false, 1.0f / 3.0f},
        {"small ball blocked", false, TechniqueDamageType::SmallBall, 20, 4, true, 1.0f / 6.0f},
        {"melee per second", true, TechniqueDamageType::EnergyBall, 20, 4, false, 0.5f},
        {"melee blocked per second", true, TechniqueDamageType::EnergyBall, 20, 4, true, 0.25f},
        {"weak attacker", false, TechniqueDamageType::EnergyBall, 2, 8, false, 0.05f},
    };
    for (const auto& c : cases) {
        const float got = c.melee ? EasyDamageCalculator::CalculeMeleeDamage(c.power, c.defense, c.blocking)
                                  : EasyDamageCalculator::CalculeTechniqueDamage(c.type, c.power, c.defense, c.blocking);
        EXPECT_NEAR(got, c.expected, 1e-6f) << c.what;
        // damageReference is static and holds the ratio before the divisor and the blocking are
        // applied. The next calculation overwrites it, so it has to be read straight after the
        // call it belongs to.
        EXPECT_FLOAT_EQ(EasyDamageCalculator::damageReference, c.power / c.defense) << c.what;
    }
}

// Arithmetic has to keep the stored form consistent: 5 plus 3 minus 1 reads as 7 through both
// Value() and the int conversion.
TEST(EasyIntTest, ReadsThePlainValueAndReportsAnEditedMemory) {
    EasyInt v = 5;
    v += 3;
    v -= 1;
    EXPECT_EQ(v.Value(), 7);
    EXPECT_EQ(static_cast<int>(v), 7);

    std::vector<std::string> reports;
    // The handler is global and captures the local vector by reference, so it is cleared again
    // before the test ends; left in place, a later report would write to a destroyed vector.
    engine::TamperDetector::SetHandler([&](const std::string& why) { reports.push_back(why); });
    v.SimulateMemoryEditForTesting();
    (void)v.Value();
    engine::TamperDetector::SetHandler({});
    EXPECT_FALSE(reports.empty());
}

using AttributesTest = FighterWorld;

// Effective values are form value plus level times factor: power is 10 + 3 * 2 = 16 and defence 4
// + 2 * 0.5 = 5. Levels are kept apart from the form, so switching to form 2 gives 30 + 6 = 36
// without stacking on the old result.
TEST_F(AttributesTest, EffectiveValuesAreTheFormsPlusLevelTimesFactorAndFollowTheForm) {
    FighterSetup s;
    s.upgrades = Upgrades(3.0f, 2.0f);  // power level 3 (factor 2), defence level 2 (factor 0.5)
    PlayerInstance* p = Spawn(true, s);
    ASSERT_NE(p, nullptr);
    ControllerAttributes& a = *p->Attributes();
    EXPECT_FLOAT_EQ(a.AttributePower(), 16.0f);
    EXPECT_FLOAT_EQ(a.AttributeDefense(), 5.0f);
    EXPECT_FLOAT_EQ(a.AttributeEnergy(), 3.0f);  // no upgrade kind for the energy rate: factor 0
    EXPECT_FLOAT_EQ(a.MovementSpeed(), 2.0f);
    EXPECT_FLOAT_EQ(a.AttributeSP(), 2.0f);
    EXPECT_FLOAT_EQ(a.FlyEnergyRate(), 1.0f);
    EXPECT_EQ(a.JumpSpeeds(), (std::vector<float>{5.0f, 4.0f}));

    a.OnCombat(true);
    EXPECT_FLOAT_EQ(a.MovementSpeed(), 1.0f);
    // A change of form re-applies that form with the same levels and resets the walking speed.
    p->TransformationController()->OnProxyTransformation(2);
    EXPECT_FLOAT_EQ(a.AttributePower(), 36.0f);
    EXPECT_FLOAT_EQ(a.AttributeDefense(), 5.0f);
    // Combat had lowered the walking speed from 2 to 1. The change of form sets it afresh to the
    // new form's full 4, so the combat slowdown does not carry over.
    EXPECT_FLOAT_EQ(a.MovementSpeed(), 4.0f);
    EXPECT_EQ(a.JumpSpeed, &database->GetCharacter("hero")->Data[2].Attribute.jumpSpeed);  // the form's list
}

// Sparks depend on the first level alone and appear from level 1 in these rows. The aura grows by
// 0.03 for each third level: 5 gives 1.15 and 10 gives 1.3. A replica is used, so the look must
// follow from the received record.
TEST_F(AttributesTest, TheUpgradeRecordShowsSparksAndScalesTheAura) {
    struct Case {
        float first, third;
        bool sparks;
        float aura;
    } cases[] = {{0, 10, false, 1.3f}, {1, 0, true, 1.0f}, {4, 5, true, 1.15f}};
    for (const auto& c : cases) {
        FighterSetup s;
        s.upgrades = Upgrades(c.first, 0.0f, c.third);
        PlayerInstance* p = Spawn(false, s);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Renderer()->SparkShown(), c.sparks) << c.first;
        EXPECT_NEAR(p->Renderer()->AuraScale(), c.aura, 1e-6f) << c.third;
    }
}

// Each level adds a fixed step to the form's value: 0.5 soul points a second, 1 of climbing speed
// and -0.25 of flight drain. With endurance 2 the drain is 1 - 0.5 = 0.5, and 4 brings it to
// exactly zero.
TEST_F(AttributesTest, SoulAndFlightUpgradesChangeTheFight) {
    // The form gains 2 soul points a second and spends 1 energy a second aloft, climbing at 2.
    struct Case {
        float soul, climb, endurance;
        float soulRate, flySpeed, flyDrain;
    } cases[] = {
        {0, 0, 0, 2.0f, 2.0f, 1.0f},
        {2, 3, 4, 3.0f, 5.0f, 0.0f},  // four endurance steps of -0.25: no drain at all
        {4, 1, 2, 4.0f, 3.0f, 0.5f},
    };
    for (const Case& c : cases) {
        FighterSetup s;
        // Types 4 and 5 are left out, so type 6 sits at position 4. The expected results hold only
        // if entries are matched by their Type and not by their place in the list.
        s.upgrades = "[{\"Type\":0,\"Value\":0},{\"Type\":1,\"Value\":0},{\"Type\":2,\"Value\":0},"
                     "{\"Type\":3,\"Value\":" + std::to_string(c.soul) + "},{\"Type\":6,\"Value\":" +
                     std::to_string(c.climb) + "},{\"Type\":7,\"Value\":" + std::to_string(c.endurance) + "}]";
        PlayerInstance* p = Spawn(true, s);
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p->Attributes()->AttributeSP(), c.soulRate) << c.soul;
        EXPECT_FLOAT_EQ(p->Attributes()->FlySpeed, c.flySpeed) << c.climb;
        EXPECT_FLOAT_EQ(p->Attributes()->FlyEnergyRate(), c.flyDrain) << c.endurance;
    }
}

// Levels are limited rather than refused. A million power levels count as 5, giving 10 + 5 * 2 =
// 20; a repeated upgrade counts once, giving 16; and 2.5 is cut to 2, giving 14. In the last row,
// type 5 in third place leaves the aura at 1.
TEST_F(AttributesTest, AnotherPlayersLevelsAreCutToWhatTheStoreSells) {
    // Power sells 5 steps of 2, energy 10 steps; the form's own power is 10.
    struct Case {
        const char* what;
        std::string upgrades;
        float power, aura;
    } cases[] = {
        {"a million levels", R"([{"Type":0,"Value":1000000},{"Type":1,"Value":0},{"Type":2,"Value":1000000}])",
         20.0f, 1.3f},
        {"one upgrade twice", R"([{"Type":0,"Value":3},{"Type":0,"Value":3},{"Type":1,"Value":0},{"Type":2,"Value":0}])",
         16.0f, 1.0f},
        {"half a step", R"([{"Type":0,"Value":2.5},{"Type":1,"Value":0},{"Type":2,"Value":0}])", 14.0f, 1.0f},
        {"an upgrade not sold", R"([{"Type":0,"Value":1},{"Type":1,"Value":0},{"Type":5,"Value":9}])", 12.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // Runs the same record on the owner and on a replica, because both sides have to reach the
        // same numbers for one fighter.
        for (bool mine : {true, false}) {
            FighterSetup s;
            s.upgrades = c.upgrades;
            PlayerInstance* p = Spawn(mine, s);
            ASSERT_NE(p, nullptr) << c.what;
            EXPECT_FLOAT_EQ(p->Attributes()->AttributePower(), c.power) << c.what;
            EXPECT_NEAR(p->Renderer()->AuraScale(), c.aura, 1e-6f) << c.what;
        }
    }
}

}  // namespace
}  // namespace arena::test

namespace arena::test {
namespace {

TEST(ControllerRigidbodyTest, TheBodyOperations) {
    engine::Engine e;
    e.AddSubsystem(std::make_unique<engine::PhysicsWorld>());
    engine::GameObject* go = e.CreateObject("body");
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    auto* c = go->AddComponent<ControllerRigidbody>();
    // No template builds this object, so the body is wired by hand before the first call that uses
    // it.
    c->rb = rb;

    // Flight removes gravity and adds drag so that the body slows down by itself; leaving flight
    // has to undo both, or the fighter would fall slowly or not at all.
    c->ConfigureOnFly(true);
    EXPECT_FLOAT_EQ(rb->gravityScale(), 0.0f);
    EXPECT_FLOAT_EQ(rb->drag(), 10.0f);
    c->ConfigureOnFly(false);
    EXPECT_FLOAT_EQ(rb->gravityScale(), 2.0f);
    EXPECT_FLOAT_EQ(rb->drag(), 0.0f);

    c->SetVelocity(1.0f, 2.0f);
    // Despite its name, this replaces one component: x goes from 1 to 5, not 6, and y is left
    // alone. Axis Z has no counterpart in a 2D body and changes nothing.
    c->IncreaseVelocity(Axis::X, 5.0f);
    EXPECT_EQ(rb->velocity(), engine::Vector2(5.0f, 2.0f));
    c->IncreaseVelocity(Axis::Y, -3.0f);
    EXPECT_EQ(rb->velocity(), engine::Vector2(5.0f, -3.0f));
    c->IncreaseVelocity(Axis::Z, 9.0f);
    EXPECT_EQ(rb->velocity(), engine::Vector2(5.0f, -3.0f));
    c->SetHorizontalVelocity(0.5f);
    c->SetVerticalVelocity(0.25f);
    EXPECT_EQ(rb->velocity(), engine::Vector2(0.5f, 0.25f));

    rb->SetMass(2.0f);
    // The body was moving at (0.5, 0.25), so the result shows that AddForce clears the old
    // velocity first: 4 / 2 = 2 on x and 0 on y. Simply adding the impulse would give 2.5 and
    // 0.25.
    c->AddForce(4.0f, 0.0f, engine::ForceMode2D::Impulse);  // from rest: velocity = impulse / mass
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-5f);

    // Going kinematic must also stop the body, since a kinematic body keeps moving at whatever
    // velocity it still has.
    c->ForceKinemactic();
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_EQ(rb->velocity(), engine::Vector2(0.0f, 0.0f));
}

}  // namespace
}  // namespace arena::test
