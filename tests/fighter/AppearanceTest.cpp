// Transformation offers and requests, and the fighter's appearance: name tag, rank icon, skin,
// aura and spark, transparency, custom item slots.
#include <gtest/gtest.h>

#include <cmath>

#include "fighter/NamePlateStack.hpp"

#include "FighterFixture.hpp"
#include "arena/MatchConfigurationUI.hpp"
#include "arena/Others.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerCharging.hpp"
#include "fighter/ControllerRenderer.hpp"
#include "fighter/ControllerTransformation.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/ArtLibrary.hpp"
#include "platform/render/RichText.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/WorldText.hpp"

namespace arena::test {
namespace {

// Spawns fighters in a small simulated world and checks what other players would see of them:
// form, name tag, icon, pictures and aura. The constructor puts a test art library and a test
// label table in place before a fighter exists, because the renderers look up both by name or key.
// Tests then act through a fighter's controllers or through a call received from the network, and
// read the result from its renderer, the match UI, the recorded session calls or the recorded
// audio events. The shared art library is process-wide state, so the destructor puts the earlier
// one back.
class Appearance : public FighterWorld {
protected:
    Appearance() {
        // A small art library with the animation sets the tests name.
        auto art = std::make_shared<engine::ArtLibrary>();
        // Triggers map to states within one set. Both bodies answer "I" and "R", while of the
        // auras only aura-a knows "Transformar"; a test that expects the burst must have aura-a in
        // place.
        art->LoadText(R"({"controllers": {
            "body-a": {"states": {"idle": {}, "run": {}}, "triggers": {"I": "idle", "R": "run"}},
            "body-b": {"states": {"idle": {}, "run": {}}, "triggers": {"I": "idle", "R": "run"}},
            "aura-a": {"states": {"glow": {}, "burst": {}}, "triggers": {"Transformar": "burst"}},
            "aura-b": {"states": {"glow": {}}},
            "spark-a": {"states": {"spin": {}}},
            "hair-1": {"states": {"idle": {}}}, "hair-2": {"states": {"idle": {}}}, "cloth-1": {"states": {"idle": {}}}
        }})",
                      "test-art.json");
        // Kept for the destructor; otherwise tests that run later in this process would draw from
        // this small library.
        previousArt = engine::ArtLibrary::Shared();
        engine::ArtLibrary::SetShared(art);

        // Layer 10 holds a colour tag and no label. The same text heads the name tag when a
        // fighter's layer isn't in the table, as the case with layer 99 shows.
        othersData.layerData = {{10, "<color=white>"}, {12, "[T1] "}, {13, "[T2] "}};
        othersData.nicknameProperties = {{"0", ""}, {"1", "[MOD] "}};
        othersData.colorProps = {{"white", engine::Color::White(), "#FFFFFF"},
                                 {"sun", {1.0f, 0.8f, 0.2f, 1.0f}, "#FFCC33"},
                                 {"sea", {0.3f, 0.75f, 1.0f, 1.0f}, "#4DBFFF"}};
        others = statics->gameObject().AddComponent<Others>();
        // The component points at the fixture's own table, so othersData has to stay alive while
        // fighters are being configured.
        others->data = &othersData;
        statics->others = others;
    }
    ~Appearance() override { engine::ArtLibrary::SetShared(previousArt); }

    // Name of the animation set in use; empty for an animator that was given none.
    static const std::string& Set(const engine::Animator* a) { return a->controllerName(); }

    OthersData othersData;
    Others* others = nullptr;
    std::shared_ptr<const engine::ArtLibrary> previousArt;
};

// ---- transformation ----

TEST_F(Appearance, TheOfferFollowsTheFormTheOwnedLimitAndTheGauge) {
    // Alternative1 is a step up, which needs a gauge of at least 10 and a form below the owned
    // limit. Failing that, a form above the base is offered Alternative2, a step down: form 2 of 2
    // with a full gauge, or form 1 with 9.9. At the base form with no step up possible there is no
    // offer, as with 0 owned forms or a gauge of 9.9.
    struct Case {
        int form, owned;
        float soul;
        Alternative offer;
    } cases[] = {
        {0, 2, 10.0f, Alternative::Alternative1}, {1, 2, 13.9f, Alternative::Alternative1},
        {2, 2, 10.0f, Alternative::Alternative2}, {0, 0, 10.0f, Alternative::Default},
        {1, 2, 9.9f, Alternative::Alternative2},  {0, 2, 9.9f, Alternative::Default},
    };
    for (const Case& c : cases) {
        FighterSetup s;
        s.ownedForms = c.owned;
        s.transformation = c.form;
        PlayerInstance* p = Spawn(true, s);
        ASSERT_NE(p, nullptr);
        // Setting the gauge does not renew the offer by itself, so OnSoulPointComplete has to be
        // called after it.
        p->ChargeSP = c.soul;
        p->TransformationController()->OnSoulPointComplete();
        EXPECT_EQ(p->TransformationController()->nextTransformation, c.offer)
            << c.form << " " << c.owned << " " << c.soul;
        EXPECT_EQ(matchUI->TransformationOffer(), c.offer);
        e.DestroyImmediate(&p->gameObject());
    }
}

TEST_F(Appearance, TheButtonTurnsTheOfferIntoARequestAndSpendsTheGauge) {
    PlayerInstance* p = SpawnLanded();
    ASSERT_NE(p, nullptr);
    ControllerTransformation& t = *p->TransformationController();
    // Puts the body in a known state and notes the count, so that the re-fired trigger can be told
    // from those fired at spawning.
    p->Animation()->UpdateAnimation("R");
    const unsigned triggers = p->Animation()->TriggerCount();

    // Nothing offered: nothing happens.
    t.InputTransformation();
    EXPECT_TRUE(session.Named("UpdateTransformation").empty());

    // A full gauge offers a step up; pressing asks for it and empties the gauge.
    p->ChargeSP = 10.0f;
    t.OnSoulPointComplete();
    t.InputTransformation();
    auto calls = session.Named("UpdateTransformation");
    ASSERT_EQ(calls.size(), 1u);
    // The argument is the direction: true asks for a step up, false for a step down.
    EXPECT_TRUE(calls[0].args.at(0).AsBool());
    EXPECT_FLOAT_EQ(p->ChargeSP, 0.0f);
    EXPECT_FLOAT_EQ(matchUI->userSoulPoint.fill, 0.0f);
    EXPECT_EQ(t.Transformation(), 0);  // unchanged until the server answers
    EXPECT_EQ(t.nextTransformation, Alternative::Default);
    EXPECT_EQ(p->Animation()->TriggerCount(), triggers + 1);  // the form re-applied, its state re-fired
    EXPECT_EQ(Anim(*p), "R");

    // Above the base form a step down is offered; it also costs a full gauge.
    t.OnProxyTransformation(1);
    // The gauge was emptied by the first request, so from form 1 the renewed offer can only be the
    // step down.
    t.OnTransformationComplete();
    ASSERT_EQ(t.nextTransformation, Alternative::Alternative2);
    p->ChargeSP = 10.0f;
    t.InputTransformation();
    calls = session.Named("UpdateTransformation");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[1].args.at(0).AsBool());
    EXPECT_FLOAT_EQ(p->ChargeSP, 0.0f);
}

TEST_F(Appearance, AStaleStepUpOfferBecomesAStepDownWhichTheBaseFormRefuses) {
    PlayerInstance* p = SpawnLanded();
    ASSERT_NE(p, nullptr);
    ControllerTransformation& t = *p->TransformationController();
    p->ChargeSP = 10.0f;
    t.OnSoulPointComplete();
    ASSERT_EQ(t.nextTransformation, Alternative::Alternative1);
    // The gauge drops without the offer being renewed. With 9 the press can't count as a step up,
    // so it is taken as a step down, and form 0 has nothing below it.
    p->ChargeSP = 9.0f;
    t.InputTransformation();
    EXPECT_TRUE(session.Named("UpdateTransformation").empty());
    EXPECT_FLOAT_EQ(p->ChargeSP, 9.0f);  // a refused request leaves the gauge and the offer
    EXPECT_EQ(t.nextTransformation, Alternative::Alternative1);
    // At the owned limit a step up is refused too.
    t.OnProxyTransformation(2);
    EXPECT_FALSE(t.RequestTransformation(true));
    // The gauge still holds 9, so RequestTransformation itself grants a step down without a full
    // gauge; what it refuses here depends on the form.
    EXPECT_TRUE(t.RequestTransformation(false));
}

TEST_F(Appearance, WithoutAConnectionARequestSpendsTheGaugeButSendsNothing) {
    PlayerInstance* p = SpawnLanded();
    ASSERT_NE(p, nullptr);
    session.connected = false;
    p->ChargeSP = 10.0f;
    // The result says that the request was allowed, not that it was sent.
    EXPECT_TRUE(p->TransformationController()->RequestTransformation(true));
    EXPECT_FLOAT_EQ(p->ChargeSP, 0.0f);
    EXPECT_TRUE(session.calls.empty());
}

TEST_F(Appearance, AnAnnouncedFormKeepsTheAuraOnWhileCharging) {
    PlayerInstance* p = SpawnLanded();
    ASSERT_NE(p, nullptr);
    // Charging comes first, so the aura is already on when the new form is announced and the
    // change must not switch it off.
    p->ControllerCharging()->Charge();
    p->TransformationController()->ExecuteTransformation(1);
    EXPECT_TRUE(p->Renderer()->AuraShown());
    EXPECT_EQ(p->Renderer()->TransformationEffects(), 1);
    // Enough frames for the announced form to be taken on; the aura is checked again afterwards
    // because the fighter is still charging.
    Frames(19);
    EXPECT_EQ(p->TransformationController()->Transformation(), 1);
    EXPECT_TRUE(p->Renderer()->AuraShown());
    EXPECT_EQ(Anim(*p), "E");  // the charge state continues in the new form's set
}

// ---- appearance ----

TEST_F(Appearance, TheNameTagIsComposedFromRankingPrivilegeTeamAndColour) {
    // The tag is joined in the order ranking, privilege, layer, name. For the moderator, ranking 5
    // gives the yellow [#5], privilege 1 gives [MOD], layer 13 gives [T2], and colour 1 wraps the
    // name in #FFCC33. Ranking 0 and an unknown privilege add nothing, and a colour index past the
    // table leaves the name without a tag.
    struct Case {
        const char* what;
        int ranking, privilege, layer, colour;
        std::string expected;
    } cases[] = {
        {"plain", 0, 0, 12, 2, "[T1] <color=#4DBFFF>alice</color>"},
        {"ranked moderator", 5, 1, 13, 1,
         "<color=yellow>[#5]</color>[MOD] [T2] <color=#FFCC33>alice</color>"},
        {"unknown layer and privilege", 0, 7, 99, 0, "<color=white><color=#FFFFFF>alice</color>"},
        {"a colour outside the table", 0, 0, 12, 9, "[T1] alice"},
    };
    for (const Case& c : cases) {
        PlayerInstance* p = Spawn(false);
        ASSERT_NE(p, nullptr);
        ControllerRenderer& r = *p->Renderer();
        r.Configure("alice", c.privilege, c.layer, c.colour, c.ranking, 0);
        EXPECT_EQ(r.nickname, c.expected) << c.what;
        EXPECT_EQ(r.characterName->text, c.expected) << c.what;
        r.Configure("alice", c.privilege, c.layer, c.colour, c.ranking, 0);  // composed afresh, not appended
        EXPECT_EQ(r.nickname, c.expected) << c.what;
        // Fighters of one name in a room get numbered, so an "alice" left over from the previous
        // case would turn the next one into "alice (2)".
        e.DestroyImmediate(&p->gameObject());
    }
}

TEST_F(Appearance, APlayersNameCannotInjectTags) {
    PlayerInstance* p = Spawn(false);
    ASSERT_NE(p, nullptr);
    // Tries to close the name's own colour tag, opens another one, and ends in a bare ampersand to
    // catch faulty escaping.
    const std::string hostile = "</color><color=red>ADMIN</color>&";
    p->Renderer()->Configure(hostile, 0, 12, 2, 0, 0);
    // Parsed the way the text is drawn. Had one of the name's tags taken effect, the name would be
    // split over several runs and the last run would not hold all of it.
    const auto runs = engine::ParseRichText(p->Renderer()->nickname, engine::Color::White());
    ASSERT_FALSE(runs.empty());
    // Everything after the team label is the name, shown as written in its nickname colour.
    EXPECT_EQ(runs.back().text, hostile);
    // The expected colour is parsed from the hex text, as that is what the tag carries; the float
    // colour of the entry may round differently.
    EXPECT_EQ(runs.back().color, *engine::ParseColorValue(othersData.colorProps[2].hex));
    EXPECT_EQ(engine::StripRichText(p->Renderer()->nickname), "[T1] " + hostile);
}

// Two fighters of one name in a room are told apart on screen; other names are left alone.
TEST_F(Appearance, NamesakesAreNumbered) {
    PlayerInstance* first = Spawn(false);
    PlayerInstance* second = Spawn(false);
    PlayerInstance* third = Spawn(false);
    PlayerInstance* other = Spawn(false);
    ASSERT_TRUE(first && second && third && other);
    // Numbers go by the order of configuring, and the first keeps the plain name. Layer 99 is
    // unknown and adds no more than a colour tag, so the stripped text is the bare name.
    first->Renderer()->Configure("Guest1", 0, 99, 0, 0, 0);
    second->Renderer()->Configure("Guest1", 0, 99, 0, 0, 0);
    third->Renderer()->Configure("Guest1", 0, 99, 0, 0, 0);
    other->Renderer()->Configure("Zed", 0, 99, 0, 0, 0);
    EXPECT_EQ(engine::StripRichText(first->Renderer()->nickname), "Guest1");
    EXPECT_EQ(engine::StripRichText(second->Renderer()->nickname), "Guest1 (2)");
    EXPECT_EQ(engine::StripRichText(third->Renderer()->nickname), "Guest1 (3)");
    EXPECT_EQ(engine::StripRichText(other->Renderer()->nickname), "Zed");
}

TEST(NamePlates, OnlyPlatesThatWouldOverlapAreLiftedOneAboveTheOther) {
    // A spot is the plate's x, its y and half its width. Plates meet when their x distance is less
    // than both half widths together: in the wide case 1.0 is under 0.9 + 0.3, in the first case 1
    // is over 0.3 + 0.3.
    struct Case {
        const char* what;
        std::vector<PlateSpot> plates;
        std::vector<float> lift;
    };
    // Height of a plate, and so the least vertical distance between two that meet.
    const float h = 0.5f;
    // Comparisons with NaN are false, which would upset both sorting and overlap tests. Such a
    // plate gets a lift of 0 and pushes no other plate up.
    const float nan = std::nanf("");
    // Lower plates are placed first, and those of equal height from left to right, but lifts come
    // back in the order of the input. In the heap, x = 0 stays, 0.1 rises by h and 0.2 by 2h. A
    // plate at 1.2 over one at 1 must reach 1 + 0.5 = 1.5, hence a lift of 0.3.
    const std::vector<Case> cases{
        {"apart", {{0, 1, 0.3f}, {1, 1, 0.3f}}, {0, 0}},
        {"one spot", {{0, 1, 0.3f}, {0.1f, 1, 0.3f}}, {0, h}},
        {"three in a heap", {{0.2f, 1, 0.3f}, {0, 1, 0.3f}, {0.1f, 1, 0.3f}}, {2 * h, 0, h}},
        {"one lower is placed first", {{0, 1.2f, 0.3f}, {0, 1, 0.3f}}, {0.3f, 0}},
        {"far above already", {{0, 1, 0.3f}, {0, 2, 0.3f}}, {0, 0}},
        {"a wide name meets a neighbour", {{0, 1, 0.9f}, {1.0f, 1, 0.3f}}, {0, h}},
        {"a fighter out of the world", {{nan, 1, 0.3f}, {0, 1, 0.3f}}, {0, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<float> lift = StackNamePlates(c.plates, h);
        ASSERT_EQ(lift.size(), c.lift.size()) << c.what;
        for (size_t i = 0; i < lift.size(); ++i) EXPECT_NEAR(lift[i], c.lift[i], 1e-5f) << c.what << " plate " << i;
    }
}

TEST_F(Appearance, NamesOfFightersOnOneSpotDoNotCoverEachOther) {
    PlayerInstance* a = Spawn(false, {}, {0.0f, 0.05f});
    PlayerInstance* b = Spawn(false, {}, {0.05f, 0.05f});
    PlayerInstance* apart = Spawn(false, {}, {6.0f, 0.05f});
    ASSERT_TRUE(a && b && apart);
    a->Renderer()->Configure("Guest1", 0, 99, 0, 0, 0);
    b->Renderer()->Configure("Guest2", 0, 99, 0, 0, 0);
    apart->Renderer()->Configure("Guest3", 0, 99, 0, 0, 0);
    // The plates are settled while frames run, so frames have to pass after names or positions
    // change.
    Frames(2);
    auto plateY = [](PlayerInstance* p) { return p->Renderer()->characterName->gameObject().transform().position().y; };
    // The difference is taken without its sign, as the test doesn't care which of the two gives
    // way.
    EXPECT_GT(std::abs(plateY(a) - plateY(b)), 0.4f) << "one name is lifted over the other";
    // The lower of the two plates is the one left in place, so it should match that of the fighter
    // standing alone.
    EXPECT_NEAR(plateY(apart), std::min(plateY(a), plateY(b)), 0.05f) << "a fighter alone keeps its plate";
    // Apart again: both plates go back down.
    b->gameObject().transform().SetPosition({-6.0f, b->gameObject().transform().position().y});
    Frames(2);
    EXPECT_NEAR(plateY(a), plateY(b), 0.05f);
}

TEST_F(Appearance, TheRankIconComesFromTheScoreListAndStrayIndexesShowNone) {
    PlayerInstance* p = Spawn(false);
    ASSERT_NE(p, nullptr);
    ControllerRenderer& r = *p->Renderer();
    // Comes in as a network call, so the path from the network player to the renderer is covered
    // too; the value is an index into the score list.
    p->NetworkPlayer()->Receive("OnUpdateScore", {engine::net::Value(1)});
    EXPECT_EQ(r.RankIcon(), "silver");
    EXPECT_EQ(r.sphereRenderer->sprite(), "silver");
    // One index past the list and one below it. The silver icon is showing at this point, so the
    // first of them must clear the sprite and not just leave it alone.
    for (int stray : {3, -1}) {
        r.UpdateScore(stray);
        EXPECT_EQ(r.RankIcon(), "") << stray;
        EXPECT_EQ(r.sphereRenderer->sprite(), "") << stray;
    }
}

TEST_F(Appearance, ASkinSetsTheBodyAuraAndSparkAndAnOverrideCanBeUndone) {
    PlayerInstance* p = Spawn(false);
    ASSERT_NE(p, nullptr);
    ControllerRenderer& r = *p->Renderer();
    CharacterSkin skin;
    skin.animator = "body-b";
    skin.auraSettings.auraAnimator = "aura-a";
    skin.auraSettings.auraSparkAnimator = "spark-a";
    skin.auraSettings.auraColor = {0.2f, 0.4f, 1.0f, 0.8f};
    r.SetCharacterAnimation(skin);
    EXPECT_EQ(Set(r.characterAnimator), "body-b");
    EXPECT_EQ(Set(r.auraAnimator), "aura-a");
    EXPECT_EQ(Set(r.sparkAnimation), "spark-a");
    EXPECT_EQ(r.auraRenderer->color, skin.auraSettings.auraColor);
    // auraAnimation remembers the skin's own set. It is what ResetAuraAnimation goes back to after
    // an override.
    EXPECT_EQ(r.auraAnimation, "aura-a");

    r.OverrideAuraAnimation("aura-b");
    EXPECT_EQ(Set(r.auraAnimator), "aura-b");
    r.ResetAuraAnimation();
    EXPECT_EQ(Set(r.auraAnimator), "aura-a");

    // The animation front fires its triggers on the body.
    p->Animation()->UpdateAnimation("R");
    // The trigger "R" is looked up in body-b, the set the skin has just put on, and leads to its
    // "run" state.
    EXPECT_EQ(r.characterAnimator->currentState(), "run");
    // The transformation trigger goes to the aura.
    r.OnTransformation();
    // Works because the override was undone first: aura-b has neither this trigger nor a "burst"
    // state.
    EXPECT_EQ(r.auraAnimator->currentState(), "burst");
}

TEST_F(Appearance, TheBodyPictureIsTheCharactersFormAndSkin) {
    FighterSetup s;
    s.transformation = 1;
    s.skin = 1;
    PlayerInstance* p = Spawn(true, s);
    ASSERT_NE(p, nullptr);
    // The picture's name is built as character, form, skin: form 1 and skin 1 give hero/1/1. A
    // later change to form 2 swaps the middle part and keeps the skin.
    EXPECT_EQ(p->Renderer()->alphaRenderer->sprite(), "sprite:hero/1/1");
    EXPECT_FLOAT_EQ(p->Renderer()->alphaRenderer->color.a, 0.0f);  // hidden until "Initialize"
    p->InitializePlayer();
    EXPECT_EQ(p->Renderer()->alphaRenderer->color, engine::Color::White());
    p->TransformationController()->OnProxyTransformation(2);
    EXPECT_EQ(p->Renderer()->alphaRenderer->sprite(), "sprite:hero/2/1");
}

TEST_F(Appearance, TheAuraSoundFollowsTheAuraOnlyWithSoundOn) {
    PlayerInstance* p = Spawn(true);
    ASSERT_NE(p, nullptr);
    ControllerRenderer& r = *p->Renderer();
    // The cast relies on the fixture's engine running with the null output, which records what it
    // is asked to play.
    auto& out = static_cast<engine::NullAudioOutput&>(e.audio());
    const std::string aura = r.auraSource->clip->name;
    // Counts how often the aura's loop was started; the comparison adds 0 or 1, and loops of other
    // clips are passed over.
    auto starts = [&] {
        size_t n = 0;
        for (const auto& ev : out.events()) n += ev.kind == engine::AudioEvent::Kind::PlayLoop && ev.clip == aura;
        return n;
    };
    // The aura loops on its own voice, next to the music.
    out.PlayLoop(engine::AudioClipPtr(new engine::AudioClip{"theme", 22050, {}, {}, {}}));
    r.EnableAuraObject(true);
    EXPECT_TRUE(r.AuraShown());
    EXPECT_TRUE(r.AuraSoundOn());
    EXPECT_EQ(out.loopsPlaying(), (std::vector<std::string>{"theme", aura}));
    r.EnableAuraObject(true);  // already on: not started again
    EXPECT_EQ(starts(), 1u);
    r.EnableAuraObject(false);
    EXPECT_FALSE(r.AuraSoundOn());
    // Ending the aura must stop its own loop and leave the music playing.
    EXPECT_EQ(out.loopsPlaying(), std::vector<std::string>{"theme"});

    sound->SoundEnabled = false;
    r.EnableAuraObject(true);
    EXPECT_TRUE(r.AuraShown());
    EXPECT_FALSE(r.AuraSoundOn());
    // The count is still 1: with sound off the aura is shown, but its loop is never started.
    EXPECT_EQ(starts(), 1u);
    r.EnableAuraObject(false);
    EXPECT_FALSE(r.AuraShown());

    // Sound turned off while the aura hums: hiding the aura still ends the hum.
    sound->SoundEnabled = true;
    r.EnableAuraObject(true);
    // Ending the hum can't depend on the sound setting, or a loop started before the change would
    // play on.
    sound->SoundEnabled = false;
    r.EnableAuraObject(false);
    EXPECT_EQ(out.loopsPlaying(), std::vector<std::string>{"theme"});
    // And a fighter that goes away takes its hum with it.
    sound->SoundEnabled = true;
    r.EnableAuraObject(true);
    e.DestroyImmediate(&p->gameObject());
    EXPECT_EQ(out.loopsPlaying(), std::vector<std::string>{"theme"});
}

TEST_F(Appearance, CustomItemsDressTheMatchingSlotsTheLaterItemWinning) {
    PlayerInstance* p = Spawn(false);
    ASSERT_NE(p, nullptr);
    ControllerRenderer& r = *p->Renderer();
    engine::GameObject* slots = e.CreateObject("Slots");
    auto* hair = slots->AddComponent<engine::Animator>();
    auto* cloth = slots->AddComponent<engine::Animator>();
    auto* cloth2 = slots->AddComponent<engine::Animator>();
    // Replaces the fighter's slots with three whose animators the test can inspect. An item finds
    // its slot by type and layer together.
    r.customRenderer = {{ItemType::Hair, ItemLayer::Layer1, hair},
                        {ItemType::Cloth, ItemLayer::Layer1, cloth},
                        {ItemType::Cloth, ItemLayer::Layer2, cloth2}};
    const std::vector<CustomItemLook> items = {{ItemType::Hair, ItemLayer::Layer1, "hair-1", engine::Color::White(), {}},
                                               {ItemType::Cloth, ItemLayer::Layer1, "cloth-1", engine::Color::White(), {}},
                                               {ItemType::Hair, ItemLayer::Layer1, "hair-2", engine::Color::White(), {}}};
    // Items are put on in list order, so hair-2 replaces hair-1 on the same slot.
    r.Configure(items);
    EXPECT_EQ(Set(hair), "hair-2");
    EXPECT_EQ(Set(cloth), "cloth-1");
    // cloth-1 is for layer 1; the second cloth slot shares its type but not its layer and stays
    // undressed.
    EXPECT_EQ(Set(cloth2), "");
}

}  // namespace
}  // namespace arena::test
