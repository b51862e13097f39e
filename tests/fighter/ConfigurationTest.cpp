// Fighter assembly: set-up from the set-up data, refusals, teams and layers, "Initialize".
#include <gtest/gtest.h>

#include "FighterFixture.hpp"
#include "arena/MatchConfigurationUI.hpp"
#include "arena/PlayerCamera.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerCollider.hpp"
#include "fighter/ControllerCombat.hpp"
#include "fighter/ControllerDamage.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/ControllerJump.hpp"
#include "fighter/ControllerRenderer.hpp"
#include "fighter/ControllerRigidbody.hpp"
#include "fighter/ControllerTransform.hpp"
#include "fighter/ControllerTransformation.hpp"
#include "fighter/FighterTemplates.hpp"
#include "fighter/NetworkSync.hpp"
#include "fighter/OpponentAttributes.hpp"
#include "fighter/OpponentCollider.hpp"
#include "fighter/OpponentController.hpp"
#include "fighter/PlayerConfiguration.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"
#include "platform/physics/BoxCollider2D.hpp"
#include "platform/physics/CircleCollider2D.hpp"
#include "techniques/ControllerUpdate.hpp"

namespace arena::test {
namespace {

using ConfigurationTest = FighterWorld;

// An out-of-range form is clamped rather than refused: "hero" has forms 0 to 2, so the requested 7
// becomes 2, and both the attributes and the look then come from Data[2]. Skin is handled
// separately from the form: skin 1 picks the sprites, while the technique list is read from skin 0
// of the same form.
TEST_F(ConfigurationTest, AFormPastTheLastIsLoweredAndTechniquesComeFromSkinZero) {
    FighterSetup s;
    s.transformation = 7;  // "hero" has three forms
    s.skin = 1;
    PlayerInstance* p = Spawn(true, s);
    ASSERT_NE(p, nullptr);
    const Character* hero = database->GetCharacter("hero");
    EXPECT_EQ(p->TransformationController()->Transformation(), 2);
    EXPECT_EQ(p->Configuration()->characterProperty, &hero->Data[2]);
    // Pointer comparison: the renderer must refer to the database's own skin entry, so the
    // character data has to stay in place while a fighter uses it.
    EXPECT_EQ(p->Renderer()->Skin(), &hero->Data[2].skinData[1]);
    ASSERT_EQ(p->Attributes()->techniqueData.size(), 1u);
    EXPECT_FLOAT_EQ(p->Attributes()->GetTechnique(0)->MP(), 3.0f);  // skin 0's slot, not skin 1's (7)
    // The list holds one technique, so index 1 is past its end; the lookup answers null there, and
    // callers have to check for it.
    EXPECT_EQ(p->Attributes()->GetTechnique(1), nullptr);
    EXPECT_EQ(hud->CharacterFace(), "face1");
}

// Follows the set-up data of a local fighter to the places that show or use it: the object name,
// the network id, the name plate, the score slot, the camera and the arena's HUD. The camera and
// HUD checks belong here because this fighter is spawned as the owner.
TEST_F(ConfigurationTest, TheLocalFighterIsSetUpForTheArena) {
    FighterSetup s;
    s.userName = "bob";
    s.networkId = 77;
    s.apiRanking = 12;
    s.scoreIndex = 2;
    s.privilegies = 1;
    PlayerInstance* p = Spawn(true, s, {1.5f, 2.0f});
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Configuration()->Configured());
    EXPECT_EQ(p->gameObject().name(), "bob");
    EXPECT_EQ(p->NetworkID(), 77);
    EXPECT_EQ(p->Configuration()->ApiRanking(), 12);
    EXPECT_EQ(p->Configuration()->NetworkData().data, "hero");
    const NamePlateData& plate = p->Renderer()->NamePlate();
    EXPECT_EQ(plate.userName, "bob");
    EXPECT_EQ(plate.privilegies, 1);
    EXPECT_EQ(plate.apiRanking, 12);
    EXPECT_EQ(p->Renderer()->ScoreIndex(), 2);
    EXPECT_EQ(p->ControllerTransform()->hudObject->transform().localPosition(), engine::Vector2(0.1f, 1.2f));
    EXPECT_TRUE(camera->followPlayer);
    // The camera must target the fighter's root object, so that it follows the same transform the
    // set-up placed in the arena.
    EXPECT_EQ(camera->target.get(), &p->gameObject());
    EXPECT_TRUE(arenaConfig->GameHudShown());
    EXPECT_EQ(p->TransformationController()->nextTransformation, Alternative::Default);
    // The body shapes are the character's.
    const Character* hero = database->GetCharacter("hero");
    EXPECT_EQ(p->Configuration()->boxCollider2D->size(),
              engine::Vector2(hero->boxColliderProperty.sizeX, hero->boxColliderProperty.sizeY));
    EXPECT_FLOAT_EQ(p->Configuration()->circleCollider2D->radius(), hero->circleColliderProperly.r);
}

// Layers are decided in two steps. Set-up gives "T1" layer 12 and "T2" layer 13, and leaves 0 for
// "NT" or an unknown name such as "XX". "Initialize" then keeps a team layer, but replaces 0 with
// 10 on the owner and 16 on a replica. An owner on "NT" therefore goes from 0 to 10, while one on
// "T1" stays at 12.
TEST_F(ConfigurationTest, TeamsGiveLayersAtSetUpAndAtInitialize) {
    struct Case {
        bool owner;
        const char* team;
        int layerAtSetUp, layerAfterInitialize;
        const char* teamTag;
    } cases[] = {
        {true, "NT", 0, 10, nullptr},     {false, "NT", 0, 16, nullptr},   {true, "T1", 12, 12, "team 1"},
        {false, "T2", 13, 13, "team 2"},  {true, "T2", 13, 13, "team 2"},  {false, "XX", 0, 16, nullptr},
    };
    for (const auto& c : cases) {
        FighterSetup s;
        s.team = c.team;
        PlayerInstance* p = Spawn(c.owner, s);
        ASSERT_NE(p, nullptr) << c.team;
        EXPECT_EQ(p->Configuration()->Layer, c.layerAtSetUp) << c.team;
        EXPECT_EQ(p->Renderer()->NamePlate().layer, c.layerAtSetUp) << c.team;
        // A configured fighter is still invisible and not yet initialized; only the "Initialize"
        // message below raises alpha from 0 to 1. Checking both sides of the message keeps set-up
        // from revealing a fighter early.
        EXPECT_FALSE(p->Initialized);
        EXPECT_FLOAT_EQ(p->Renderer()->Alpha(), 0.0f);
        p->NetworkPlayer()->Receive("Initialize", {engine::net::Value(0)});
        EXPECT_TRUE(p->Initialized);
        EXPECT_FLOAT_EQ(p->Renderer()->Alpha(), 1.0f);
        EXPECT_EQ(p->gameObject().layer(), c.layerAfterInitialize) << c.team;
        // A null teamTag marks the rows without a team, for which no tag is expected. Team tags
        // are looked up with HasTag because they are held beside the engine tag, which is compared
        // separately below.
        if (c.teamTag) {
            EXPECT_TRUE(p->gameObject().HasTag(c.teamTag)) << c.team;
        }
        EXPECT_EQ(p->gameObject().tag(), c.owner ? "Player" : "Proxy");  // the engine tag stays
        if (!c.owner) {
            // The replica's melee box takes the character's box and the team's layer.
            OpponentController* o = p->Configuration()->OpponentController;
            EXPECT_EQ(o->damageCollider->size(), engine::Vector2(0.25f, 0.5f));
            EXPECT_EQ(o->damageCollider->offset(), engine::Vector2(0.2f, 0.3f));
            // The melee box sits on its own object, so its layer has to be set as well as the
            // root's. It ends on the team's layer, or on 16 when set-up left 0, matching what the
            // replica's root gets.
            EXPECT_EQ(o->damageCollider->gameObject().layer(), c.layerAtSetUp ? c.layerAtSetUp : 16) << c.team;
            EXPECT_EQ(o->OpponentNetworkId(), 41);
        }
        // Each case removes its fighter at once, so the next row starts without the previous one's
        // colliders and tags in the world.
        e.DestroyImmediate(&p->gameObject());
    }
}

// Set-up is all or nothing. Whether the fault lies in the character record or in the upgrade
// record, Configure returns false, logs the refusal and leaves the fighter as the template built
// it. Note the contrast between the two indexes: a form past the last is lowered, but a skin past
// the list, such as 2 on form 0, is refused, and so is -1.
TEST_F(ConfigurationTest, SetUpDataThatCannotBeConfiguredIsRefusedWholly) {
    struct Case {
        const char* what;
        std::string record;
        std::string upgrades;
    } cases[] = {
        {"record not JSON", "{\"data\": \"hero\",", ""},
        {"record not an object", "[1, 2]", ""},
        {"unknown character", RecordFor("nobody", 0, 0), ""},
        {"skin past the form's list", RecordFor("hero", 0, 2), ""},
        {"negative skin", RecordFor("hero", 0, -1), ""},
        {"upgrade record not JSON", "", "[{\"Type\":0,"},
        {"upgrade record too short", "", "[{\"Type\":0,\"Value\":1.0}]"},
    };
    for (const auto& c : cases) {
        // The sink collects messages across cases. Without clearing it, the refusal logged by the
        // first row would satisfy the Contains check of every later one.
        engine::LogSink::Current().Clear();
        // The fighter is instantiated directly, with Configure called as a separate step, so that
        // the test still holds the object after a refusal and can inspect what was left on it.
        engine::GameObject* go = e.Instantiate(kOwnerFighterTemplate, {0.0f, 0.05f});
        auto* p = go->GetComponent<PlayerInstance>();
        FighterSetup s;
        s.userName = "mallory";
        s.team = "T1";
        s.networkId = 9;
        s.record = c.record;
        // Rows that test the record get valid upgrades with visible effects: a first level of 5
        // would show sparks, and a third level of 10 would scale the aura to 1.3. If upgrades were
        // applied before the record was checked, the spark, aura and power checks below would
        // catch it.
        s.upgrades = c.upgrades.empty() ? Upgrades(5.0f, 0.0f, 10.0f) : c.upgrades;
        EXPECT_FALSE(Configure(*p, s)) << c.what;
        EXPECT_TRUE(engine::LogSink::Current().Contains("fighter set-up refused")) << c.what;
        // Nothing of it was applied.
        EXPECT_FALSE(p->Configuration()->Configured()) << c.what;
        EXPECT_EQ(p->NetworkID(), 0) << c.what;
        // The object still carries its template name, which shows that the user name "mallory" was
        // not written before the refusal.
        EXPECT_EQ(p->gameObject().name(), kOwnerFighterTemplate) << c.what;
        EXPECT_TRUE(p->userTeam.empty()) << c.what;
        EXPECT_EQ(p->Configuration()->Layer, 0) << c.what;
        EXPECT_EQ(p->Configuration()->character, nullptr) << c.what;
        EXPECT_TRUE(p->Attributes()->upgradeData.empty()) << c.what;
        EXPECT_FLOAT_EQ(p->Attributes()->AttributePower(), 0.0f) << c.what;
        EXPECT_FALSE(p->Renderer()->SparkShown()) << c.what;
        EXPECT_FLOAT_EQ(p->Renderer()->AuraScale(), 1.0f) << c.what;
        EXPECT_TRUE(p->Renderer()->NamePlate().userName.empty()) << c.what;
        // The owner template is used here, so a successful set-up would have attached the camera;
        // a refused one must leave it alone.
        EXPECT_FALSE(camera->followPlayer) << c.what;
        e.DestroyImmediate(go);
    }
}

// The same message takes two paths. A replica swaps its form as soon as the message arrives,
// whereas the owner records the new form number and shows the aura first, and takes the new form's
// data only when that effect ends.
TEST_F(ConfigurationTest, AnAnnouncedFormIsShownAtOnceOnAReplicaAndAfterTheEffectOnTheOwner) {
    PlayerInstance* replica = Spawn(false);
    PlayerInstance* owner = Spawn(true);
    ASSERT_NE(replica, nullptr);
    ASSERT_NE(owner, nullptr);
    const Character* hero = database->GetCharacter("hero");

    replica->NetworkPlayer()->Receive("OnRequestTransformation", {engine::net::Value(1)});
    EXPECT_EQ(replica->Configuration()->characterProperty, &hero->Data[1]);

    owner->NetworkPlayer()->Receive("OnRequestTransformation", {engine::net::Value(1)});
    // The form number and the form data disagree during the effect: Transformation() already says
    // 1 while characterProperty still points to form 0. Code running in that window must choose
    // deliberately which of the two it reads.
    EXPECT_EQ(owner->TransformationController()->Transformation(), 1);
    EXPECT_TRUE(owner->Renderer()->AuraShown());
    EXPECT_EQ(owner->Configuration()->characterProperty, &hero->Data[0]);
    Frames(17);  // 0.283 s
    EXPECT_EQ(owner->Configuration()->characterProperty, &hero->Data[0]);
    // Two more frames make 19, about 0.317 s at 60 frames a second, so the swap has to fall
    // between 0.283 s and 0.317 s. Changing the effect's length means changing both frame counts.
    Frames(2);
    EXPECT_EQ(owner->Configuration()->characterProperty, &hero->Data[1]);
    // Attributes move together with the form data: power goes from form 0's 10 to form 1's 20 at
    // the swap.
    EXPECT_FLOAT_EQ(owner->Attributes()->AttributePower(), 20.0f);
    EXPECT_FALSE(owner->Renderer()->AuraShown());  // not charging
    // The next form on offer advances once form 1 is in place.
    EXPECT_EQ(owner->TransformationController()->nextTransformation, Alternative::Alternative2);
}

}  // namespace
}  // namespace arena::test

namespace arena::test {
namespace {

// Builds both templates without configuring them, so it checks only the wiring that set-up and
// message handling later rely on. Owner and replica share a common set of parts; the owner adds
// input, movement and combat parts, and the replica adds an opponent controller with its melee
// box.
TEST_F(ConfigurationTest, TheTemplatesWireEveryPart) {
    for (bool owner : {true, false}) {
        engine::GameObject* go = owner ? BuildOwnerFighter(e) : BuildReplicaFighter(e);
        auto* p = go->GetComponent<PlayerInstance>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->IsNetworkClient(), owner);
        EXPECT_EQ(go->tag(), owner ? "Player" : "Proxy");
        // Shared parts, each pointing back at the root.
        ASSERT_TRUE(p->Configuration() && p->Attributes() && p->TransformationController() && p->NetworkPlayer() &&
                    p->Animation() && p->Renderer() && p->NetworkSync() && p->ControllerTransform() && p->Health());
        // The instance holds its configuration under two fields, and both have to name the same
        // component or readers of one would miss changes made through the other.
        EXPECT_EQ(p->_configuration, p->configuration);
        EXPECT_EQ(p->Configuration()->_instance, p);
        EXPECT_EQ(p->Attributes()->_intance, p);
        EXPECT_EQ(p->TransformationController()->_instance, p);
        EXPECT_EQ(p->NetworkPlayer()->_instance, p);
        EXPECT_EQ(p->Health()->_instance, p);
        EXPECT_EQ(p->NetworkSync()->_instance, p);
        EXPECT_NE(p->Configuration()->boxCollider2D, nullptr);
        EXPECT_NE(p->Configuration()->circleCollider2D, nullptr);
        EXPECT_NE(p->Renderer()->auraObject, nullptr);
        EXPECT_NE(p->ControllerTransform()->animationObject, nullptr);
        EXPECT_NE(p->Health()->lifeTransform, nullptr);
        if (owner) {
            ASSERT_TRUE(p->Controller() && p->ControllerJump() && p->ControllerMovement() && p->ControllerFly() &&
                        p->ControllerCharging() && p->ControllerBlock() && p->ControllerCombat() &&
                        p->ControllerTechnique() && p->ControllerDeath() && p->ControllerRigidbody() &&
                        p->ControllerUpdate());
            EXPECT_EQ(p->NetworkPlayer()->_playerInstance, p);
            EXPECT_NE(p->ControllerRigidbody()->RB(), nullptr);
            EXPECT_NE(p->ControllerJump()->groundRaycast.raycastObject, nullptr);
            EXPECT_NE(p->ControllerCombat()->raycastObject, nullptr);
            EXPECT_NE(go->GetComponent<ControllerCollider>(), nullptr);
            EXPECT_NE(go->GetComponent<ControllerDamage>(), nullptr);
            // The opponent controller exists only on replicas, so code shared by both kinds must
            // accept null here, just as it must accept a null Controller() on a replica.
            EXPECT_EQ(p->Configuration()->OpponentController, nullptr);
        } else {
            EXPECT_EQ(p->Controller(), nullptr);
            OpponentController* o = p->Configuration()->OpponentController;
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(p->NetworkPlayer()->_opponentController, o);
            ASSERT_NE(o->damageCollider, nullptr);
            EXPECT_TRUE(o->damageCollider->isTrigger());
            // The melee box starts disabled, so a freshly built replica does not register hits
            // until something enables it. It is a trigger, so it reports overlaps without pushing
            // bodies apart.
            EXPECT_FALSE(o->damageCollider->enabled());
            EXPECT_TRUE(o->damageCollider->gameObject().HasTag("OpponentCollider"));
            // A hit yields only a collider, so the marker on that object is the way back: from
            // collider to marker, to opponent controller, to its attributes, and on to the very
            // attributes component that set-up fills in on the replica.
            auto* marker = o->damageCollider->gameObject().GetComponent<OpponentCollider>();
            ASSERT_NE(marker, nullptr);
            EXPECT_EQ(marker->Controller(), o);
            ASSERT_NE(o->Attributes(), nullptr);
            EXPECT_EQ(o->Attributes()->_attributes, p->Attributes());
        }
        e.DestroyImmediate(go);
    }
}

// A custom fighter takes its form from the template instead of the database, and its parts and
// techniques from the record. Only the first row is accepted; its skin 0 is the form's one valid
// index, so skin 1 is refused.
TEST_F(ConfigurationTest, ACustomFighterIsRecognisedByItsTemplateAndReadFromItsRecord) {
    // The fighter keeps a pointer to this form, so it has to outlive every fighter built in the
    // loop.
    const CharacterInternal templateForm = MakeForm(12.0f, 3.0f, 2.5f, true, 1);
    // The JSON is nested as text: the record's data is an object whose two fields are strings,
    // each holding a JSON list of its own. Both levels have to parse, which is why the third row,
    // with valid outer JSON and a broken inner list, is refused.
    const std::string custom =
        engine::ToJsonText(engine::Json{{"CustomizeData", "[{\"Type\":0,\"Layer\":1,\"itemId\":4,\"itemColor\":2}]"},
                                        {"TechniqueData", "[{\"techniqueId\":1,\"techniqueColor\":0}]"}});
    struct Case {
        const char* what;
        std::string data;
        int skin;
        bool accepted;
    } cases[] = {
        {"valid", custom, 0, true},
        {"not a custom record", "hero", 0, false},
        {"list text not JSON", engine::ToJsonText(engine::Json{{"CustomizeData", "[{"}, {"TechniqueData", "[]"}}), 0,
         false},
        {"skin past the form's list", custom, 1, false},
    };
    for (const auto& c : cases) {
        engine::GameObject* go = e.Instantiate(kOwnerFighterTemplate, {0.0f, 0.05f});
        auto* p = go->GetComponent<PlayerInstance>();
        // Both the flag and the form have to be in place before Configure runs, since it decides
        // from them how to read the record and which form to apply.
        p->IsCustomizeCharacter = true;
        p->Configuration()->characterProperty = &templateForm;
        FighterSetup s;
        s.record = UserNetworkData(c.data, 0, c.skin, 0).ToJsonText();
        EXPECT_EQ(Configure(*p, s), c.accepted) << c.what;
        // This flag is expected even on refused rows: it reflects the template's kind, not the
        // success of the set-up, so Configured() is the one to ask about that.
        EXPECT_EQ(p->Configuration()->isCustomize, true) << c.what;
        if (c.accepted) {
            const PlayerConfiguration& cfg = *p->Configuration();
            ASSERT_EQ(cfg.customizeData.size(), 1u);
            EXPECT_EQ(cfg.customizeData[0].Layer, 1);
            EXPECT_EQ(cfg.customizeData[0].itemId, 4);
            EXPECT_EQ(cfg.customizeData[0].itemColor, 2);
            ASSERT_EQ(cfg.techniqueData.size(), 1u);
            EXPECT_EQ(cfg.techniqueData[0].techniqueId, 1);
            // No database character stands behind a custom fighter, so character stays null after
            // a successful set-up; code that needs form data has to go through characterProperty.
            EXPECT_EQ(cfg.character, nullptr);
            EXPECT_EQ(cfg.characterProperty, &templateForm);
            EXPECT_FLOAT_EQ(p->Attributes()->AttributePower(), 12.0f);  // the template's form
        } else {
            EXPECT_FALSE(p->Configuration()->Configured()) << c.what;
            EXPECT_TRUE(p->Configuration()->customizeData.empty()) << c.what;
        }
        e.DestroyImmediate(go);
    }
}

}  // namespace
}  // namespace arena::test
