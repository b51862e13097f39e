// Replicas of other players' fighters: reactions to the owner's animation codes, the melee box,
// and the replay of technique casts.
#include <string>
#include <vector>

#include "MatchFixture.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/ControllerRenderer.hpp"
#include "fighter/ControllerTechnique.hpp"
#include "fighter/NetworkSync.hpp"
#include "fighter/OpponentController.hpp"
#include "fighter/OpponentTechnique.hpp"
#include "fighter/PlayerConfiguration.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"
#include "platform/core/GameObject.hpp"
#include "techniques/TechniqueComponent.hpp"
#include "techniques/TechniqueConfiguration.hpp"
#include "techniques/TechniquePooling.hpp"

namespace arena::test {
namespace {

using engine::net::Value;

// The tests feed a replica what its owner would send, animation codes or calls, straight into its
// components, without going through the transport. Casts are then judged by how many pool objects
// are in use.
class ReplicaTest : public MatchWorld {
protected:
    // The component is dereferenced unchecked, so pass a fighter made by Replica().
    static OpponentController& Opponent(PlayerInstance& p) { return *p.gameObject().GetComponent<OpponentController>(); }
    static OpponentTechnique& Replay(PlayerInstance& p) { return *Opponent(p).Technique(); }
    // Returns whether the call was accepted, not whether anything will spawn; the spawn follows
    // after the slot's delay.
    bool Cast(PlayerInstance& p, int index) {
        return p.NetworkPlayer()->Receive("OnNetworkSpecial", {Value(index)});
    }
    // Counts objects of every caster, so tests compare it with a reading taken before the cast.
    size_t InUse(TechniqueType type) const { return pool->InUseCount(type); }
};

TEST_F(ReplicaTest, AnimationCodesSwitchMeleeBoxAuraAndDeathLayer) {
    struct Case {
        std::vector<const char*> codes;
        bool melee;
        bool aura;
        bool dead;
    };
    const std::vector<Case> cases = {
        {{"CO1"}, true, false, false},
        {{"CO1", "CO2"}, true, false, false},
        {{"CO1", "CO2", "I"}, false, false, false},
        {{"E"}, false, true, false},
        {{"E", "ES1"}, false, true, false},  // a technique code after charging keeps the aura
        {{"E", "ES1", "I"}, false, false, false},
        {{"E", "D"}, false, false, true},
        {{"CO2", "D"}, false, false, true},
        {{"R", "J2", "F"}, false, false, false},
    };
    for (const Case& c : cases) {
        PlayerInstance* p = Replica();
        ASSERT_NE(p, nullptr);
        // Read before any code is played, because D moves the replica to the dead layer.
        const int liveLayer = p->gameObject().layer();
        std::string trail;
        for (const char* code : c.codes) {
            Opponent(*p).OnChange(code);
            trail += std::string(code) + " ";
        }
        EXPECT_EQ(Opponent(*p).MeleeBoxEnabled(), c.melee) << trail;
        EXPECT_EQ(p->Renderer()->AuraShown(), c.aura) << trail;
        EXPECT_EQ(p->gameObject().layer(), c.dead ? OpponentController::kDeadLayer : liveLayer) << trail;
        EXPECT_EQ(p->Animation()->LastAnimation(), c.codes.back()) << trail;
        // The replicas all get network id 52, so each is removed before the next one is made.
        e.DestroyImmediate(&p->gameObject());
    }
}

TEST_F(ReplicaTest, AfterDeathLateCodesAreIgnoredAndTheMeleeBoxStaysOff) {
    // In each row a code follows the D that would switch the melee box or the aura on, or return
    // to another state. D must remain the last animation played.
    const std::vector<std::vector<const char*>> trails = {
        {"CO1", "D", "CO2"},  // a queued blow's code, sent after the death
        {"D", "CO1", "I"},    // "D" and the next state crossed on the way
        {"E", "D", "E"},
    };
    for (const auto& codes : trails) {
        PlayerInstance* p = Replica();
        ASSERT_NE(p, nullptr);
        std::string trail;
        for (const char* code : codes) {
            Opponent(*p).OnChange(code);
            trail += std::string(code) + " ";
        }
        EXPECT_TRUE(Opponent(*p).Defeated()) << trail;
        EXPECT_FALSE(Opponent(*p).MeleeBoxEnabled()) << trail;
        EXPECT_FALSE(p->Renderer()->AuraShown()) << trail;
        EXPECT_EQ(p->Animation()->LastAnimation(), "D") << trail;
        e.DestroyImmediate(&p->gameObject());
    }
}

TEST_F(ReplicaTest, ABlowFromAReplicaThatDiedHurtsNoMore) {
    PlayerInstance* me = LocalFighter();
    ASSERT_NE(me, nullptr);
    // Placed exactly on the local fighter, so the melee box reaches it without any movement.
    PlayerInstance* other = Replica({}, me->transform().position());
    ASSERT_NE(other, nullptr);
    Opponent(*other).OnChange("CO1");
    Frames(3);
    const float hurt = me->Health()->Life();
    // Makes sure the first blow landed; otherwise the unchanged life at the end would prove
    // nothing.
    ASSERT_LT(hurt, 1.0f);
    Opponent(*other).OnChange("D");
    // Sent right after D with no frame between, as when both codes arrive together.
    Opponent(*other).OnChange("CO2");
    Frames(20);
    EXPECT_FLOAT_EQ(me->Health()->Life(), hurt);
    EXPECT_FALSE(me->Dead);
}

TEST_F(ReplicaTest, EachNewCodeOfTheStateStreamFiresOnce) {
    PlayerInstance* p = Replica();
    ASSERT_NE(p, nullptr);
    // Plays one state update with the code as its third value. Position and the other values stay
    // the same, so only the code and the time differ between calls.
    auto state = [&](const char* code, double t) {
        p->NetworkSync()->OnNetworkState({Value(engine::net::Vec3{2, 0, 0}), Value(engine::net::Vec3{}), Value(code),
                                          Value(1.0f)},
                                         t);
    };
    const unsigned before = p->Animation()->TriggerCount();
    state("R", 0.1);
    state("R", 0.2);  // unchanged: nothing
    state("CO1", 0.3);
    // Three updates, two triggers: R fires once although it came twice, and CO1 fires once. The
    // count is relative because spawning may already have fired some.
    EXPECT_EQ(p->Animation()->TriggerCount(), before + 2);
    EXPECT_EQ(p->Animation()->LastAnimation(), "CO1");
}

TEST_F(ReplicaTest, TeamReplicaCarriesItsMeleeBoxOnTheTeamLayer) {
    FighterSetup setup;
    setup.team = "T2";
    PlayerInstance* p = Replica(setup);
    ASSERT_NE(p, nullptr);
    // The layer is checked on the melee box's own object, not on the fighter's body.
    EXPECT_EQ(Opponent(*p).damageCollider->gameObject().layer(), 13);
    EXPECT_EQ(Opponent(*p).OpponentNetworkId(), 52);
}

TEST_F(ReplicaTest, MeleeBoxHurtsTheLocalFighterOnlyWhileABlowShows) {
    PlayerInstance* me = LocalFighter();
    ASSERT_NE(me, nullptr);
    PlayerInstance* other = Replica({}, me->transform().position());
    ASSERT_NE(other, nullptr);
    // Five frames of full overlap with no blow, so that the damage below can come from nothing but
    // the CO1 code.
    Frames(5);
    EXPECT_FLOAT_EQ(me->Health()->Life(), 1.0f) << "a replica's body alone does no harm";

    Opponent(*other).OnChange("CO1");
    Frames(10);
    const float hurt = me->Health()->Life();
    EXPECT_LT(hurt, 1.0f);

    Opponent(*other).OnChange("I");
    Frames(10);
    EXPECT_FLOAT_EQ(me->Health()->Life(), hurt) << "the box is off once the blow ended";
}

TEST_F(ReplicaTest, CastSpawnsAfterTheSlotDelayAsAnOpponentObjectOfTheReplica) {
    PlayerInstance* p = Replica({}, {2.0f, 0.05f});
    ASSERT_NE(p, nullptr);
    const size_t before = InUse(TechniqueType::EnergyBall);
    ASSERT_TRUE(Cast(*p, 0));
    Frames(6);  // 0.1 s
    EXPECT_EQ(InUse(TechniqueType::EnergyBall), before) << "the slot's delay is 0.2 s";
    // Together with the 6 frames above this makes 18 frames or 0.3 s, which is past the 0.2 s
    // delay.
    Frames(12);
    ASSERT_EQ(InUse(TechniqueType::EnergyBall), before + 1);

    TechniqueComponent* object = nullptr;
    // Disabled entries stay in the pool's list, so the enabled one has to be searched for.
    for (TechniqueComponent* c : pool->instantiatedList[0].data)
        if (c->enable) object = c;
    ASSERT_NE(object, nullptr);
    const TechniqueConfiguration& config = *object->configuration;
    EXPECT_EQ(config.PlayerNetworkId(), 52);
    // The power comes from the replica's own attributes, since the cast message carries just the
    // slot index.
    EXPECT_FLOAT_EQ(config.SpecialPower(), p->Attributes()->AttributePower());
    EXPECT_TRUE(config.HeadTransform()->gameObject().HasTag("OpponentTechnique"));
    EXPECT_EQ(config.HeadTransform()->gameObject().layer(), 25);
    EXPECT_EQ(Replay(*p).propertyReference, &ball);
    EXPECT_FALSE(Replay(*p).OnTechniqueCallback) << "a ball is not sustained";
}

TEST_F(ReplicaTest, OneEndMessageReleasesEverySustainedObjectAfterTheNetworkDelay) {
    PlayerInstance* p = Replica();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Cast(*p, 1));
    // 15 frames are 0.25 s, enough for the 0.2 s delay, so the first beam is running when the
    // second is cast.
    Frames(15);
    ASSERT_TRUE(Cast(*p, 1));  // a second cast while the first still runs joins the same list
    Frames(15);
    OpponentTechnique& replay = Replay(*p);
    ASSERT_EQ(replay.instantiateData.size(), 2u);
    EXPECT_TRUE(replay.OnTechniqueCallback);
    EXPECT_EQ(InUse(TechniqueType::Blast), 2u);
    // The beam design sets setParent, which is what attaches the object to the caster.
    const engine::Transform* parent = replay.instantiateData.front()->configuration->specialObject->transform().parent();
    ASSERT_NE(parent, nullptr) << "a beam that follows its caster is attached to it";
    EXPECT_EQ(parent->gameObject().name(), "Body");

    // One object ended by itself before the end message: releasing it again changes nothing.
    pool->DisableTechnique(*replay.instantiateData.front().get());
    EXPECT_EQ(InUse(TechniqueType::Blast), 1u);

    ASSERT_TRUE(p->NetworkPlayer()->Receive("OnDisableTechnique", {Value(0)}));
    // The end message does not act at once. After 0.9 s the second beam must still run, and 9
    // frames later, at 1.05 s, it must be gone.
    Frames(54);  // 0.9 s
    EXPECT_EQ(InUse(TechniqueType::Blast), 1u);
    Frames(9);
    // The beam released by hand must not be subtracted twice; the count goes from one to zero and
    // the list is emptied.
    EXPECT_EQ(InUse(TechniqueType::Blast), 0u);
    EXPECT_TRUE(replay.instantiateData.empty());
    EXPECT_FALSE(replay.OnTechniqueCallback);
    EXPECT_TRUE(engine::LogSink::Current().Contains("DisableTechniques"));
}

TEST_F(ReplicaTest, AnEndMessageLeavesAloneAnObjectThePoolGaveToAnotherCasterSince) {
    PlayerInstance* me = LocalFighter();
    ASSERT_NE(me, nullptr);
    PlayerInstance* p = Replica({}, {3.0f, 0.05f});
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Cast(*p, 1));
    Frames(15);
    OpponentTechnique& replay = Replay(*p);
    ASSERT_EQ(replay.instantiateData.size(), 1u);
    // Kept as a plain pointer to watch the pool object itself after the replica's list has dropped
    // it.
    TechniqueComponent* object = replay.instantiateData.front().get();
    // The replica's beam ends by itself; the local fighter's own beam takes the freed object.
    pool->DisableTechnique(*object);
    me->ChargeEnergy = 10.0f;
    me->ControllerTechnique()->RequestTechnique(1);
    Frames(15);
    // Without this reuse the test would not reach its case, so it stops here instead of passing
    // for the wrong reason.
    ASSERT_TRUE(object->enable) << "the pool did not reuse the object";
    // The owner id is what tells the two casts apart, because the pool object is the same one in
    // both.
    ASSERT_EQ(object->configuration->OwnerInstanceId(), TechniqueConfiguration::CasterInstanceId(me->gameObject()));
    ASSERT_TRUE(me->OnTechniqueCallback);

    // The replica's end message comes after its delay: the local beam goes on, and so does its cast.
    ASSERT_TRUE(p->NetworkPlayer()->Receive("OnDisableTechnique", {Value(0)}));
    // 70 frames are nearly 1.2 s, longer than the delay after which an end message takes effect.
    Frames(70);
    EXPECT_TRUE(replay.instantiateData.empty());
    EXPECT_TRUE(object->enable) << "another fighter's end message cut the local beam";
    EXPECT_TRUE(me->OnTechniqueCallback);
    // The local beam ends the local way, and the fighter is free again.
    me->ControllerTechnique()->ForceDisableTechniques();
    EXPECT_FALSE(object->enable);
    EXPECT_FALSE(me->OnTechnique);
}

TEST_F(ReplicaTest, CastsWithoutATechniqueOrWithoutTheReplicaSpawnNothing) {
    PlayerInstance* p = Replica();
    ASSERT_NE(p, nullptr);
    const size_t balls = InUse(TechniqueType::EnergyBall), beams = InUse(TechniqueType::Blast);

    Cast(*p, -1);
    EXPECT_TRUE(engine::LogSink::Current().Contains("negative technique index"));
    // Valid indexes are 0 and 1, so 2 is the first one past the end. Like the negative index, it
    // is logged and spawns nothing.
    Cast(*p, 2);  // the replica has two slots
    Frames(30);
    EXPECT_TRUE(engine::LogSink::Current().Contains("no technique 2"));

    Cast(*p, 0);
    // 3 frames are 0.05 s, well inside the 0.2 s delay, so the spawn is still pending when the
    // fighter goes.
    Frames(3);
    e.Destroy(&p->gameObject());  // removed while its spawn waits
    // Half a second, long enough for the pending spawn to have happened if the removal had not
    // stopped it. The pointer p must not be used from here on.
    Frames(30);
    EXPECT_EQ(InUse(TechniqueType::EnergyBall), balls);
    EXPECT_EQ(InUse(TechniqueType::Blast), beams);
}

TEST_F(ReplicaTest, CustomisedFighterCastsFromTheCustomisationCatalogue) {
    PlayerInstance* p = Replica();
    ASSERT_NE(p, nullptr);
    p->IsCustomizeCharacter = true;
    // Slot 1 holds catalogue technique 3 and slot 2 technique 4; slot 3 is outside the list.
    p->Configuration()->techniqueData = {{5, 0}, {3, 0}, {4, 0}};
    std::vector<int> asked;
    // The lookup knows technique 3 alone and answers nothing for the rest. It also records what it
    // was asked, which shows the casts that reached it.
    OpponentTechnique::customTechniques = [&](int index) -> std::optional<CustomTechniqueSlot> {
        asked.push_back(index);
        if (index != 3) return std::nullopt;
        return CustomTechniqueSlot{&ball, {0.1f, 0.0f}, 0.1f};
    };
    const size_t before = InUse(TechniqueType::EnergyBall);
    Cast(*p, 1);
    Cast(*p, 2);
    Cast(*p, 3);
    // 12 frames are 0.2 s, twice the 0.1 s delay the lookup returned.
    Frames(12);
    // The hook is static and the lambda refers to a local vector, so it must be reset before the
    // test ends or a later cast would use a dead reference.
    OpponentTechnique::customTechniques = nullptr;
    // The casts of slots 1 and 2 arrive as techniques 3 and 4. Slot 3 is past the three entries,
    // so the catalogue is never asked about it.
    EXPECT_EQ(asked, (std::vector<int>{3, 4}));
    // One object from three casts: technique 4 was asked for but not found, and slot 3 was refused
    // earlier.
    EXPECT_EQ(InUse(TechniqueType::EnergyBall), before + 1);
    EXPECT_EQ(Replay(*p).propertyReference, &ball);
    // The design came from the catalogue and not from a slot of the character, so there are no
    // slot settings to refer to.
    EXPECT_EQ(Replay(*p).settingsReference, nullptr);
}

}  // namespace
}  // namespace arena::test
