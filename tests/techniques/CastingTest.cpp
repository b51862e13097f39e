// Technique casting of the local fighter: checks, cost, cool-down, delayed spawn, sustained
// techniques with their automatic walk and cancellation, and a hit on the local fighter.
#include "../fighter/FighterFixture.hpp"
#include "arena/MatchConfigurationUI.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/ControllerJump.hpp"
#include "fighter/ControllerMovement.hpp"
#include "fighter/ControllerRigidbody.hpp"
#include "fighter/ControllerTechnique.hpp"
#include "fighter/ControllerTransform.hpp"
#include "fighter/EasyDamageCalculator.hpp"
#include "fighter/PlayerCommand.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "techniques/ControllerUpdate.hpp"
#include "techniques/EffectConfiguration.hpp"
#include "techniques/EffectPooling.hpp"
#include "techniques/TechniqueComponent.hpp"
#include "techniques/TechniqueConfiguration.hpp"
#include "techniques/TechniquePooling.hpp"
#include "techniques/TechniqueTemplates.hpp"

namespace arena::test {
namespace {

// Builds a small but complete design. Its sprite and sound names come from the id, so a test can
// tell which technique sounded: "ball" gives "sound:tech/ball". Only a blast gets a head, a trail
// material and blast settings.
TechniqueProperty Design(const char* id, TechniqueType type, TechniqueDamageType damage) {
    TechniqueProperty p;
    p.id = id;
    p.type = type;
    p.damageType = damage;
    p.attributes.speed = 4.0f;
    p.collider.radius = 0.08f;
    TechniqueArtProperty art;
    art.name = id;
    art.baseSprite = std::string("sprite:tech/") + id;
    if (type == TechniqueType::Blast) {
        art.blastRenderer.sprite = "sprite:tech/head";
        art.blastRenderer.material = "material:trail/test";
        p.blastSettings = {0.2f, 0.1f, 0.1f};
    }
    p.artConfig = {art};
    p.destroySettings.Enable = true;
    // At the 60 frames a second these tests count with, this lifetime is 90 frames. Tests that
    // wait for an object to end by itself, or check that nothing follows, run longer than that.
    p.destroySettings.TimeToDestroy = 1.5f;
    p.soundEffect = std::string("sound:tech/") + id;
    return p;
}

// Sets up the technique and effect pools, three designs and a landed fighter with energy to spare.
// The designs are members because the slots keep pointers to them; a test that changes a design
// does so before it casts.
class Casting : public FighterWorld {
protected:
    Casting() {
        RegisterTechniqueTemplates(e);
        pool = BuildTechniquePool(e);
        pool->warmCount = {2, 1};
        EffectData explosion;
        explosion.type = EffectType::Explosion;
        EffectProperty boom;
        boom.icon = "sprite:effect/boom";
        explosion.data = {boom};
        EffectData combat;
        combat.type = EffectType::Combat;
        EffectProperty hit;
        hit.type = EffectType::Combat;
        hit.icon = "sprite:effect/hit";
        combat.data = {hit};
        effects = BuildEffectPool(e, {explosion, combat});
        effects->warmCount = 1;

        ball = Design("ball", TechniqueType::EnergyBall, TechniqueDamageType::EnergyBall);
        small = Design("small", TechniqueType::EnergyBall, TechniqueDamageType::SmallBall);
        beam = Design("beam", TechniqueType::Blast, TechniqueDamageType::Blast);
        // With this flag the cast does not end at the spawn: OnTechnique and OnTechniqueCallback
        // stay set until the beam's object ends or something cuts it short. The ball and the small
        // ball leave it unset and free the caster as soon as they appear.
        beam.settings.finishByCallback = true;
        beam.setParent = true;
        beam.attributes.speed = 0.5f;

        p = SpawnLanded();
        cmd = p->Controller();
        tech = p->ControllerTechnique();
        // Slot 0 costs 3 and spawns after 0.3 s, slot 1 costs 1 and spawns after 0.2 s. The 10
        // units of energy below cover several casts, so a refusal in a test has another cause
        // unless the test lowers the energy itself.
        Slots({{&ball, 3.0f, 0.3f}, {&small, 1.0f, 0.2f}});
        p->ChargeEnergy = 10.0f;
    }

    // One technique slot in short form: the design, its energy cost and the delay in seconds
    // between the cast and the spawn.
    struct Slot {
        const TechniqueProperty* design;
        float mp;
        float time;
    };
    // Replaces the fighter's whole list rather than adding to it, so after Slots({{&beam, ...}})
    // index 0 is the beam and index 1 no longer exists.
    void Slots(std::initializer_list<Slot> slots) {
        std::vector<TechniqueCharacterSettings> list;
        for (const Slot& s : slots) {
            TechniqueCharacterSettings t;
            t.techniqueProperty = s.design;
            t.mp = s.mp;
            t.specialTime = s.time;
            t.specialOffset = {0.3f, 0.4f};  // in front of the chest, clear of the ground
            list.push_back(t);
        }
        p->Attributes()->ConfigureTechnique(std::move(list));
    }
    // Counts the calls since the start of the test, so the expected numbers are running totals and
    // not what the last step sent.
    size_t Sent(std::string_view method) const { return session.Named(method).size(); }
    // Adds up the two technique types the fixture's designs use. The small ball counts as an
    // EnergyBall here, as it differs only in its damage type.
    size_t InUse() const {
        return pool->InUseCount(TechniqueType::EnergyBall) + pool->InUseCount(TechniqueType::Blast);
    }
    bool Kinematic() const { return p->ControllerRigidbody()->RB()->isKinematic(); }

    TechniqueProperty ball, small, beam;
    TechniquePooling* pool = nullptr;
    EffectPooling* effects = nullptr;
    PlayerInstance* p = nullptr;
    PlayerCommand* cmd = nullptr;
    ControllerTechnique* tech = nullptr;
};

TEST_F(Casting, ACastSpendsItsCostSendsTheEnergyBeforeItAndSpawnsAfterTheDelay) {
    ASSERT_NE(p, nullptr);
    p->ChargeEnergy = 3.0f;  // exactly the cost: enough
    tech->RequestTechnique(0);
    EXPECT_EQ(tech->property, &ball);
    EXPECT_TRUE(p->OnTechnique);
    EXPECT_FLOAT_EQ(p->ChargeEnergy, 0.0f);
    EXPECT_FLOAT_EQ(matchUI->userCharge.fill, 0.0f);
    EXPECT_EQ(Anim(*p), "ES1");
    EXPECT_TRUE(Kinematic());
    const auto calls = session.Named("NetworkSpecial");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].view, kFighterView);
    // The message carries 3, the charge before the cost was taken, although the local charge is
    // already 0 by now.
    EXPECT_FLOAT_EQ(calls[0].args.at(0).AsFloat(), 3.0f);
    EXPECT_EQ(calls[0].args.at(1).AsInt(), 0);

    Frames(17);  // 0.283 s: still waiting
    EXPECT_EQ(InUse(), 0u);
    EXPECT_TRUE(p->OnTechnique);
    // 19 frames are 0.317 s, just past the 0.3 s delay.
    Frames(2);
    ASSERT_EQ(InUse(), 1u);
    EXPECT_FALSE(p->OnTechnique);
    EXPECT_EQ(Anim(*p), "I");
    EXPECT_EQ(Sounds().back(), "sound:tech/ball");
    // The object carries the caster's power and id, faces its way and sits at the slot's offset.
    TechniqueComponent* c = pool->instantiatedList[0].data[0]->enable ? pool->instantiatedList[0].data[0]
                                                                      : pool->instantiatedList[0].data[1];
    // One object is in use, and the lookup above takes whichever of the first two pooled ones is
    // enabled, so the test does not depend on which the pool hands out.
    const TechniqueConfiguration& cfg = *c->configuration;
    EXPECT_FLOAT_EQ(cfg.SpecialPower(), p->Attributes()->AttributePower());
    EXPECT_EQ(cfg.PlayerNetworkId(), 41);
    EXPECT_EQ(cfg.OwnerInstanceId(), TechniqueConfiguration::CasterInstanceId(p->gameObject()));
    EXPECT_TRUE(cfg.HeadTransform()->gameObject().HasTag("PlayerTechnique"));
    EXPECT_EQ(cfg.HeadTransform()->gameObject().layer(), 24);
    const engine::Vector2 body = p->ControllerTransform()->Pos();
    EXPECT_NEAR(cfg.specialObject->transform().position().y, body.y + 0.4f, 0.02f);
}

// The cases run in order on one fighter, and the last one changes its slots and position, so a
// case that needs the two default slots belongs before it. The expected property differs by
// reason: a valid slot that is refused still sets it, while a bad index sets it to null, even
// right after a case that left it at the ball.
TEST_F(Casting, RefusedCastsSendAndSpendNothing) {
    struct Case {
        const char* what;
        int slot;
        float energy;
        std::function<void()> before;
        const TechniqueProperty* property;
    };
    // Declared outside the table because the slot keeps its address while the frames at the end of
    // the test run.
    TechniqueProperty grounded =
        Design("grounded", TechniqueType::EnergyBall, TechniqueDamageType::EnergyBall);
    grounded.settings.onGround = true;
    const Case cases[] = {
        {"too little energy", 0, 2.99f, {}, &ball},
        {"no such slot", 2, 10.0f, {}, nullptr},
        {"a negative slot", -1, 10.0f, {}, nullptr},
        {"a ground technique in the air", 0, 10.0f,
         [this, &grounded] {
             // The cost of 1 is well below the 10 units of energy, so only the ground rule can
             // refuse this cast. Moving the body up and syncing the physics puts it in the air
             // without running a frame.
             Slots({{&grounded, 1.0f, 0.3f}});
             p->gameObject().transform().SetPosition({0.0f, 3.0f});
             physics->SyncTransforms();
         },
         &grounded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p->ChargeEnergy = c.energy;
        if (c.before) c.before();
        tech->RequestTechnique(c.slot);
        EXPECT_EQ(tech->property, c.property);
        EXPECT_FALSE(p->OnTechnique);
        EXPECT_FLOAT_EQ(p->ChargeEnergy, c.energy);
        EXPECT_EQ(Sent("NetworkSpecial"), 0u);
        EXPECT_FALSE(tech->SpawnPending());
        EXPECT_FALSE(tech->onTechniqueDelay);
    }
    // Half a second is longer than any delay used here, so a spawn wrongly started by one of the
    // cases would have appeared.
    Frames(30);
    EXPECT_EQ(InUse(), 0u);
}

TEST_F(Casting, TheCoolDownRefusesLargerTechniquesButNotSmallBalls) {
    tech->RequestTechnique(0);
    Frames(30);  // spawned, 0.5 s after the cast
    ASSERT_FALSE(p->OnTechnique);
    // The first cast took 3 of 10, which leaves enough for another, so the refusal that follows
    // can only come from the cool-down.
    const float energy = p->ChargeEnergy;
    tech->RequestTechnique(0);
    EXPECT_FALSE(p->OnTechnique);
    EXPECT_FLOAT_EQ(p->ChargeEnergy, energy);
    EXPECT_EQ(Sent("NetworkSpecial"), 1u);

    tech->RequestTechnique(1);  // a small ball ignores the cool-down
    EXPECT_TRUE(p->OnTechnique);
    EXPECT_EQ(Sent("NetworkSpecial"), 2u);
    Frames(20);
    ASSERT_FALSE(p->OnTechnique);
    // 0.83 s after the first cast, 0.33 s after the small ball: the cool-down holds a full second
    // after every accepted cast.
    Frames(20);
    // 70 frames have passed since the first cast, 1.17 s, but only 40 since the small ball, 0.67
    // s. Being refused here shows that the small ball started the second anew, even though it was
    // itself let through.
    tech->RequestTechnique(0);
    EXPECT_FALSE(p->OnTechnique);
    // 40 + 25 = 65 frames after the small ball, or 1.08 s.
    Frames(25);  // past a second after the small ball
    tech->RequestTechnique(0);
    EXPECT_TRUE(p->OnTechnique);
    EXPECT_EQ(Sent("NetworkSpecial"), 3u);
}

TEST_F(Casting, AnAirborneCastHangsUntilTheSpawnThenFalls) {
    p->gameObject().transform().SetPosition({0.0f, 2.0f});
    // Moving the transform does not clear Grounded by itself; the frames have to notice it first,
    // or the cast would count as one from the ground.
    ASSERT_TRUE(FramesUntil([&] { return !p->Grounded; }, 10));
    Frames(3);
    tech->RequestTechnique(0);
    ASSERT_TRUE(p->OnTechnique);
    const float y = p->gameObject().transform().position().y;
    // 10 frames are 0.17 s, inside the 0.3 s delay. The height is compared without a tolerance
    // because a hanging body does not move at all; the next 10 frames pass the spawn and let it
    // fall.
    Frames(10);
    EXPECT_TRUE(Kinematic());
    EXPECT_FLOAT_EQ(p->gameObject().transform().position().y, y);
    Frames(10);  // spawned
    EXPECT_FALSE(p->OnTechnique);
    EXPECT_FALSE(Kinematic());
    EXPECT_EQ(Anim(*p), "J2");
    Frames(5);
    EXPECT_LT(p->gameObject().transform().position().y, y);
}

TEST_F(Casting, ASpawnAfterDeathStillHappensButTheBodyStaysDead) {
    // A held direction could set the body walking once the cast ends, so this makes the check for
    // direction 0 below meaningful.
    p->RightButtonPressed = true;  // held through the cast
    tech->RequestTechnique(0);
    p->Health()->OnDamage(2.0f, 9);
    ASSERT_TRUE(p->Dead);
    // 0.33 s, so the spawn due 0.3 s after the cast has happened, on a fighter already dead.
    Frames(20);
    EXPECT_EQ(InUse(), 1u);  // nothing cancels a pending spawn
    EXPECT_FALSE(p->OnTechnique);
    EXPECT_EQ(Anim(*p), "D");
    EXPECT_EQ(p->ControllerMovement()->direction, 0);
    EXPECT_TRUE(Kinematic());
}

TEST_F(Casting, ASustainedTechniqueHoldsTheCastUntilItsObjectEnds) {
    Slots({{&beam, 2.0f, 0.1f}});
    // Turned left before the cast, so that the checks below can tell a beam mirrored once from one
    // mirrored twice or not at all.
    p->ControllerTransform()->Flip(-1);
    tech->RequestTechnique(0);
    Frames(8);
    ASSERT_TRUE(p->OnTechniqueCallback);
    EXPECT_TRUE(p->OnTechnique);
    ASSERT_EQ(tech->instantiateData.size(), 1u);
    TechniqueConfiguration& cfg = *tech->instantiateData[0]->configuration;
    EXPECT_TRUE(cfg.OnParent());
    EXPECT_EQ(cfg.specialObject->transform().parent(),
              &p->ControllerTransform()->AnimationObject()->transform());
    // The object's own scale stays 1 although the caster faces left. It hangs under the animation
    // object, which is already mirrored, and a second -1 would turn the beam back to the right.
    EXPECT_FLOAT_EQ(cfg.ObjectScale(), 1.0f);
    EXPECT_LT(cfg.HeadTransform()->position().x,
              p->ControllerTransform()->Pos().x);  // mirrored by the body once

    // Cleared after the spawn, so the line looked for below must come from the end of the
    // technique.
    engine::LogSink::Current().Clear();
    Frames(95);  // the beam's lifetime of 1.5 s ends
    EXPECT_FALSE(p->OnTechniqueCallback);
    EXPECT_FALSE(p->OnTechnique);
    EXPECT_TRUE(tech->instantiateData.empty());
    EXPECT_FALSE(cfg.OnParent());
    EXPECT_EQ(InUse(), 0u);
    EXPECT_EQ(Sent("DisableTechnique"), 1u);
    EXPECT_TRUE(engine::LogSink::Current().Contains("OnFinishTechnique"));
    EXPECT_EQ(Anim(*p), "I");
}

// The jump ends the technique within the call: the checks right after it run without a single
// frame. The jump itself still counts, as currentJump shows.
TEST_F(Casting, AJumpCutsASustainedTechniqueAndReleasesItsObjectsWithoutExplosion) {
    Slots({{&beam, 2.0f, 0.1f}});
    tech->RequestTechnique(0);
    Frames(8);
    ASSERT_TRUE(p->OnTechniqueCallback);
    cmd->OnJump();
    EXPECT_FALSE(p->OnTechnique);
    EXPECT_FALSE(p->OnTechniqueCallback);
    EXPECT_TRUE(tech->instantiateData.empty());
    EXPECT_EQ(InUse(), 0u);
    EXPECT_EQ(Sent("DisableTechnique"), 1u);
    EXPECT_EQ(p->ControllerJump()->currentJump, 1);
    // Two seconds, past the beam's lifetime of 1.5 s. If a timer of the released object were still
    // running, it would show an effect or send a second DisableTechnique.
    Frames(120);
    EXPECT_EQ(effects->ShowingCount(), 0u);
    EXPECT_EQ(Sent("DisableTechnique"), 1u);  // nothing ends twice
}

TEST_F(Casting, AnAutoWalkEndsTheTechniqueWhenItsTimeIsUp) {
    beam.autoWalk = true;
    beam.walkDistance = 0.5f;
    Slots({{&beam, 2.0f, 0.1f}});
    // Read before the cast, because the walk raises the speed by half and the end has to bring
    // back exactly this value.
    const float walking = p->Attributes()->MovementSpeed();
    tech->RequestTechnique(0);
    Frames(8);
    ASSERT_TRUE(p->OnTechniqueCallback);
    EXPECT_EQ(p->ControllerMovement()->direction, 1);  // the facing, no direction being held
    EXPECT_FLOAT_EQ(p->Attributes()->MovementSpeed(), walking * 1.5f);
    // A standing cast holds the body kinematic; a walking one has to leave it free to move.
    EXPECT_FALSE(Kinematic());
    const float x = p->gameObject().transform().position().x;
    Frames(10);
    EXPECT_GT(p->gameObject().transform().position().x, x);

    // 8 + 10 + 25 = 43 frames since the cast, or 0.72 s. The spawn came at 0.1 s and the walk
    // lasts 0.5 s, so it is over, while the beam's own 1.5 s are not: the walk is what ended it.
    Frames(25);  // half a second after the spawn
    EXPECT_FALSE(p->OnTechniqueCallback);
    EXPECT_FALSE(p->OnTechnique);
    EXPECT_EQ(p->ControllerMovement()->direction, 0);
    EXPECT_FLOAT_EQ(p->Attributes()->MovementSpeed(), walking);
    EXPECT_EQ(InUse(), 0u);
    EXPECT_EQ(Sent("DisableTechnique"), 1u);
    Frames(90);  // the object's own lifetime would have ended now
    EXPECT_EQ(Sent("DisableTechnique"), 1u);
    EXPECT_EQ(effects->ShowingCount(), 0u);
}

// The death of the caster ends the beam inside OnDamage, before another frame runs. After that
// neither pressing nor releasing a direction may move the body or replace its death animation.
TEST_F(Casting, DeathEndsAHeldTechniqueAndADirectionPressNeverWalksTheBody) {
    Slots({{&beam, 2.0f, 0.1f}});
    tech->RequestTechnique(0);
    Frames(8);
    ASSERT_TRUE(p->OnTechniqueCallback);
    p->Health()->OnDamage(5.0f, 9);
    ASSERT_TRUE(p->Dead);
    EXPECT_FALSE(p->OnTechniqueCallback);
    EXPECT_FALSE(p->OnTechnique);
    EXPECT_EQ(InUse(), 0u) << "the beam goes with its caster";
    EXPECT_EQ(Sent("DisableTechnique"), 1u) << "and the others are told";
    const float x = p->transform().position().x;
    cmd->OnMovement(1);
    Frames(30);
    EXPECT_EQ(p->ControllerMovement()->direction, 0);
    EXPECT_FLOAT_EQ(p->transform().position().x, x);
    EXPECT_EQ(Anim(*p), "D");
    cmd->OnStopMovement(1);
    EXPECT_EQ(Anim(*p), "D");
}

// Here death comes during the 0.3 s delay, so there is no object yet to end. The spawn still
// happens, and the technique must then finish straight away: after 0.5 s nothing is in use, long
// before the beam's lifetime is up. The others are told once, as for any other end.
TEST_F(Casting, AHeldTechniqueWhoseSpawnCameAfterDeathEndsAtOnce) {
    Slots({{&beam, 2.0f, 0.3f}});
    tech->RequestTechnique(0);
    p->Health()->OnDamage(5.0f, 9);
    ASSERT_TRUE(p->Dead);
    Frames(30);  // the spawn comes
    EXPECT_FALSE(p->OnTechniqueCallback);
    EXPECT_EQ(InUse(), 0u);
    EXPECT_EQ(Sent("DisableTechnique"), 1u);
    EXPECT_EQ(Anim(*p), "D");
}

TEST_F(Casting, AWalkingTechniqueThatHitsSomethingStopsItsWalkTimer) {
    beam.autoWalk = true;
    beam.walkDistance = 1.0f;
    // Faster than the fixture's 0.5, so that the head reaches the wall while the walk is still
    // going on.
    beam.attributes.speed = 3.0f;
    Slots({{&beam, 2.0f, 0.1f}});
    Box("Wall", 0, {1.2f, 0.5f}, {0.2f, 2.0f});
    p->LeftButtonPressed = false;
    tech->RequestTechnique(0);
    ASSERT_TRUE(FramesUntil([&] { return p->OnTechniqueCallback; }, 20));
    // At most 50 frames, 0.83 s, which is less than the walk time of 1 s, so the end seen here
    // comes from the hit and not from the timer. Unlike a cut by a jump, a hit shows an effect.
    ASSERT_TRUE(FramesUntil([&] { return !p->OnTechniqueCallback; }, 50));  // the head reached the wall
    EXPECT_EQ(effects->ShowingCount(), 1u);
    EXPECT_EQ(Sent("DisableTechnique"), 1u);
    EXPECT_FALSE(tech->autoWalkHandle);
    // Taken after the end, when the speed is back to normal. A timer still running would go off
    // within the next 70 frames, 1.17 s, and could lower the speed again or send another message.
    const float walking = p->Attributes()->MovementSpeed();
    Frames(70);  // past the walk time: nothing more happens
    EXPECT_EQ(Sent("DisableTechnique"), 1u);
    EXPECT_FLOAT_EQ(p->Attributes()->MovementSpeed(), walking);
}

TEST_F(Casting, AReplicasTechniqueHurtsTheLocalFighterWithTheCastersPower) {
    const float life = p->Health()->HealthReference();
    const float defense = p->Attributes()->AttributeDefense();
    const engine::Vector2 body = p->ControllerTransform()->Pos();
    // Nobody casts here: the object is taken straight from the pool, with power 4 and another
    // player's id. It starts one unit to the left of the fighter and at speed 4 needs about 0.25 s
    // to arrive, well within the 60 frames allowed.
    TechniqueComponent* c = pool->RequestTechnique(ball, {0.0f, 0.3f}, 0, {body.x - 1.0f, body.y}, 1.0f,
                                                   false, 16, 4.0f, 77, -1, {});
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return !c->enable; }, 60));
    const float damage =
        EasyDamageCalculator::CalculeTechniqueDamage(TechniqueDamageType::EnergyBall, 4.0f, defense, false);
    // Makes sure the expected damage is clearly larger than the 0.01 tolerance below; otherwise a
    // technique that did no harm could pass.
    ASSERT_GT(damage, 0.05f);
    EXPECT_NEAR(p->Health()->HealthReference(), life - damage, 0.01f);
    EXPECT_EQ(effects->ShowingCount(), 1u);
}

TEST_F(Casting, AComboBlowThatLandsShowsACombatEffectWhereItLanded) {
    cmd->OnCombat();  // nobody in front
    EXPECT_EQ(effects->ShowingCount(), 0u);
    // Lets the first blow run out, so that the second OnCombat starts a new one instead of falling
    // into it.
    Frames(40);
    ASSERT_FALSE(p->OnCombat);

    FighterSetup other;
    other.networkId = 50;
    PlayerInstance* replica = Spawn(false, other, {0.45f, 0.05f});
    ASSERT_NE(replica, nullptr);
    replica->InitializePlayer();
    Frames(2);
    cmd->OnCombat();
    ASSERT_EQ(effects->ShowingCount(), 1u);
    const EffectConfiguration* shown = nullptr;
    // One effect is showing, so the single enabled entry of the pool is the one to look at.
    for (const EffectConfiguration* fx : effects->objectData)
        if (fx->enable) shown = fx;
    EXPECT_EQ(shown->Property()->Type(), EffectType::Combat);
    // On the replica's near side, at the probe's height.
    const engine::Vector2 at = shown->transform().position();
    // The replica stands at x 0.45 and the fighter strikes from its left, so the effect belongs at
    // 0.30.
    EXPECT_NEAR(at.x, 0.45f - 0.15f, 0.02f);
    EXPECT_NEAR(at.y, p->ControllerTransform()->Pos().y + 0.35f, 0.02f);
}

TEST_F(Casting, AFighterRemovedWithAnAttachedObjectLeavesThePoolSound) {
    Slots({{&beam, 2.0f, 0.1f}});
    tech->RequestTechnique(0);
    Frames(8);
    ASSERT_EQ(tech->instantiateData.size(), 1u);
    // Counted while the beam is attached, to compare with the count after its caster is gone.
    const size_t beams = pool->PooledCount(TechniqueType::Blast);
    // The beam is a child of the fighter's animation object and is destroyed along with it instead
    // of returning to the pool. The pool must forget it, hence one fewer, and nothing may stay in
    // the update list that still points to it.
    e.DestroyImmediate(&p->gameObject());
    // The fighter is gone, and `cmd` and `tech` went with it; none of the three may be used from
    // here on.
    p = nullptr;
    EXPECT_EQ(pool->PooledCount(TechniqueType::Blast), beams - 1);
    EXPECT_TRUE(arenaUpdate->updateData.empty());
    Frames(10);
    TechniqueComponent* next =
        pool->RequestTechnique(beam, {}, 0, {0.0f, 1.0f}, 1.0f, false, 16, 1.0f, 2, -1, {});
    // The pool can still hand out a beam after losing one.
    EXPECT_NE(next, nullptr);
}

}  // namespace
}  // namespace arena::test
