// Contacts of technique objects: what ends them, where they explode, the caster's own body, and the
// clash rules between techniques.
#include "TechniqueWorld.hpp"
#include "techniques/TechniqueLayers.hpp"

namespace arena::test {
namespace {

using Contact = TechniqueWorld;

constexpr float kRadius = 0.1f;  // the test designs' hit circle

// Where an object that hit something at `hitX` (height 1) shows its explosion, travelling `dir`.
engine::Vector2 Boom(float hitX, engine::Vector2 designOffset, float scale, float dir) {
    return {hitX + designOffset.x * scale + TechniqueWorld::kBoomOffset.x * dir,
            1.0f + designOffset.y + TechniqueWorld::kBoomOffset.y * dir};
}

TEST_F(Contact, AGroundHitExplodesWithTheOtherOffsetAndEndsTheObjectOnce) {
    Wall("Ground", 0, techniquetags::kGround, {1.0f, 1.0f});
    const TechniqueProperty ball = Ball(TechniqueDamageType::EnergyBall, 6.0f, 1.0f);
    int finished = 0;
    TechniqueComponent* c = Cast(ball, {}, [&finished] { ++finished; });
    ASSERT_TRUE([&] {
        for (int i = 0; i < 60 && c->enable; ++i) Frame();
        return !c->enable;
    }());
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(Showing().size(), 1u);
    const engine::Vector2 at = Showing()[0]->transform().position();
    const engine::Vector2 expected = Boom(1.0f - 0.1f - kRadius, ball.explosionSettings.position, 1.0f, 1.0f);
    EXPECT_NEAR(at.x, expected.x, 0.11f);  // within one frame of travel of the wall's face
    EXPECT_NEAR(at.y, expected.y, 1e-4f);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"sound:effect/test-boom"});
    Frames(90);  // past the lifetime: the contact stopped it
    EXPECT_EQ(finished, 1);
}

TEST_F(Contact, ObjectsThatIgnoreContactsOrTheGroundFlyThrough) {
    Wall("Ground", 0, techniquetags::kGround, {1.0f, 1.0f});
    Wall("Rock", 0, "Untagged", {3.0f, 1.0f});
    TechniqueProperty ghost = Ball(TechniqueDamageType::EnergyBall, 6.0f, 1.0f);
    ghost.collider.triggerOff = true;
    TechniqueProperty low = Ball(TechniqueDamageType::EnergyBall, 6.0f, 1.0f);
    low.collider.ignoreGround = true;
    int ghostEnded = 0;
    TechniqueComponent* g = Cast(ghost, {}, [&ghostEnded] { ++ghostEnded; });
    TechniqueComponent* l = Cast(low);

    Frames(30);  // both past the ground wall at x = 1
    EXPECT_TRUE(g->enable);
    EXPECT_TRUE(l->enable);
    EXPECT_GT(HeadPosition(*l).x, 1.5f);
    Frames(15);  // the ground-ignoring one meets untagged scenery and ends; the other flies on
    EXPECT_FALSE(l->enable);
    EXPECT_TRUE(g->enable);
    EXPECT_EQ(Sounds().size(), 1u);  // one explosion
    Frames(20);  // the contact-ignoring one ends by its lifetime only, without an explosion
    EXPECT_FALSE(g->enable);
    EXPECT_EQ(ghostEnded, 1);
    EXPECT_EQ(Sounds().size(), 1u);
}

TEST_F(Contact, AFighterHitUsesThePlayerOffsetAndTheFighterStillHearsTheContact) {
    // Whichever of the two joined the physics world first, the fighter hears the hit: the object
    // leaves only after the contact has been delivered to both sides.
    for (bool fighterFirst : {true, false}) {
        SCOPED_TRACE(fighterFirst ? "fighter made before the cast" : "fighter made after the cast");
        engine::GameObject* fighter = nullptr;
        if (fighterFirst) fighter = FighterDummy("Local", 10, techniquetags::kPlayer, {0.6f, 1.0f});
        Caster replica;
        replica.local = false;
        replica.layer = 16;
        replica.direction = 1.0f;
        const TechniqueProperty ball = Ball();
        TechniqueComponent* c = Cast(ball, replica);
        if (!fighterFirst) fighter = FighterDummy("Local", 10, techniquetags::kPlayer, {0.6f, 1.0f});
        for (int i = 0; i < 60 && c->enable; ++i) Frame();
        ASSERT_FALSE(c->enable);
        EXPECT_EQ(fighter->GetComponent<ContactProbe>()->enters, 1);
        ASSERT_EQ(Showing().size(), 1u);
        const engine::Vector2 at = Showing()[0]->transform().position();
        const engine::Vector2 expected = Boom(0.6f - 0.15f - kRadius, {0.0f, 0.2f}, 1.0f, 1.0f);
        EXPECT_NEAR(at.x, expected.x, 0.11f);
        EXPECT_NEAR(at.y, expected.y, 1e-4f);
        Showing()[0]->Disable();
        e.DestroyImmediate(fighter);
    }
}

TEST_F(Contact, ACastersOwnBodyIsIgnored) {
    engine::GameObject* caster = FighterDummy("Caster", 16, techniquetags::kProxy, {0.0f, 1.0f});
    engine::GameObject* body = e.CreateObject("Body");
    body->transform().SetParent(&caster->transform(), false);
    engine::GameObject* other = FighterDummy("Other", 16, techniquetags::kProxy, {1.5f, 1.0f});
    Caster replica;
    replica.local = false;
    replica.layer = 16;
    replica.position = {0.0f, 1.0f};
    // A caster may name itself by any object of its tree (here its visual child).
    replica.instanceId = TechniqueConfiguration::CasterInstanceId(*body);
    const TechniqueProperty ball = Ball();
    TechniqueComponent* c = Cast(ball, replica);
    Frames(5);
    EXPECT_TRUE(c->enable);  // started inside its caster and flew out
    for (int i = 0; i < 60 && c->enable; ++i) Frame();
    EXPECT_FALSE(c->enable);
    EXPECT_EQ(other->GetComponent<ContactProbe>()->enters, 1);
    ASSERT_EQ(Showing().size(), 1u);
    EXPECT_NEAR(Showing()[0]->transform().position().y, 1.0f + 0.2f + kBoomOffset.y, 1e-4f);  // a fighter hit
}

struct ClashCase {
    const char* name;
    bool mineIsBeam;
    TechniqueDamageType mine;
    TechniqueDamageType theirs;
    bool mineEnds;
    bool theirsEnds;
};

TEST_F(Contact, ClashesFollowTheDamageClasses) {
    using D = TechniqueDamageType;
    const ClashCase cases[] = {
        {"two balls end each other", false, D::EnergyBall, D::EnergyBall, true, true},
        {"two small balls end each other", false, D::SmallBall, D::SmallBall, true, true},
        {"a small ball dies against a ball", false, D::SmallBall, D::EnergyBall, true, false},
        {"a ball flies on through a small ball", false, D::EnergyBall, D::SmallBall, false, true},
        {"a beam flies on through a small ball", true, D::Blast, D::SmallBall, false, true},
        {"a beam and a ball end each other", true, D::Blast, D::EnergyBall, true, true},
    };
    for (const ClashCase& cc : cases) {
        SCOPED_TRACE(cc.name);
        TechniqueProperty mine = cc.mineIsBeam ? Beam(6.0f, 1.5f) : Ball(cc.mine, 6.0f, 1.5f);
        mine.damageType = cc.mine;
        const TechniqueProperty theirs = Ball(cc.theirs, 6.0f, 1.5f);
        Caster local;  // from x = 0 to the right, layer 24
        Caster replica;
        replica.local = false;
        replica.layer = 16;  // layer 25
        replica.position = {1.2f, 1.0f};
        replica.direction = -1.0f;
        TechniqueComponent* m = Cast(mine, local);
        TechniqueComponent* t = Cast(theirs, replica);
        Frames(12);  // they met after about 0.08 s
        EXPECT_EQ(!m->enable, cc.mineEnds);
        EXPECT_EQ(!t->enable, cc.theirsEnds);
        const size_t explosions = static_cast<size_t>(cc.mineEnds) + static_cast<size_t>(cc.theirsEnds);
        EXPECT_EQ(Showing().size(), explosions);
        if (cc.mineEnds && !cc.theirsEnds) {
            // A small ball ends as a hit on something other than a fighter, where it is.
            ASSERT_EQ(Showing().size(), 1u);
            EXPECT_NEAR(Showing()[0]->transform().position().y, 1.0f + kBoomOffset.y, 1e-4f);
        }
        for (EffectConfiguration* fx : Showing()) fx->Disable();
        pool->DisableTechnique(*m);
        pool->DisableTechnique(*t);
    }
}

TEST_F(Contact, AnObjectEndsOnlyOnceWhenItTouchesSeveralThingsAtOnce) {
    // Spawned touching two walls: one explosion, one finish.
    Wall("A", 0, techniquetags::kGround, {0.0f, 1.05f}, {0.5f, 0.1f});
    Wall("B", 0, techniquetags::kGround, {0.0f, 0.95f}, {0.5f, 0.1f});
    int finished = 0;
    const TechniqueProperty ball = Ball();
    TechniqueComponent* c = Cast(ball, {}, [&finished] { ++finished; });
    Frames(3);
    EXPECT_FALSE(c->enable);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Showing().size(), 1u);
}

}  // namespace
}  // namespace arena::test
