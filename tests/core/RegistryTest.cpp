/*
 * Starts game clients on a scratch user folder and the project's data folder, and checks what the
 * registry sets up, what it stores and what a later client reads back. The fixture's NewClient
 * builds a client, and StartRegistry gives the StaticComponents through which the tests reach the
 * profile, the sound and the characters. Tests of a restart end the first client's block before
 * they create a second client on the same folder, so what they see then has come from storage. The
 * last two tests need no client and check small helpers and the JSON form of the network profile.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "scenes/GameClient.hpp"
#include "app/Status.hpp"
#include "catalogue/Database.hpp"
#include "core/GameData.hpp"
#include "core/SoundManager.hpp"
#include "core/StaticComponents.hpp"
#include "core/UserData.hpp"
#include "core/Utilities.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/prefs/PrefsDatabase.hpp"
#include "ScratchFolder.hpp"

using namespace arena;

namespace {

std::filesystem::path DataDir() { return std::filesystem::path(ARENA_SOURCE_DIR) / "data"; }

// A fresh user folder per test, removed afterwards.
struct RegistryFixture : ::testing::Test {
    // Must stay above userDir, which is initialised from it: members are initialised in the order
    // of their declaration.
    test_support::ScratchFolder scratch{"arena-registry"};
    const std::filesystem::path userDir = scratch.path();

    // Every client of one test shares userDir, which is how a second client finds the first one's
    // saved data. A failed creation is recorded with its error text, and the null pointer is still
    // returned.
    std::unique_ptr<GameClient> NewClient() {
        std::string error;
        auto c = GameClient::Create(GameClientConfig::For(userDir, DataDir()), error);
        EXPECT_TRUE(c) << error;
        return c;
    }
    // The cast is unchecked and holds only while the client's audio output is a NullAudioOutput,
    // whose list of events the sound test counts.
    const engine::NullAudioOutput& Audio(GameClient& c) {
        return static_cast<const engine::NullAudioOutput&>(c.engine().audio());
    }
};

TEST_F(RegistryFixture, FirstStartCreatesTheKeyAndTheDefaultProfileAndTheSecondReadsThemBack) {
    // Copied out of the registry, because the registry goes away with the client at the end of the
    // block.
    std::string key;
    {
        auto client = NewClient();
        StaticComponents* sc = client->StartRegistry();
        ASSERT_NE(sc, nullptr);
        key = sc->key;
        ASSERT_FALSE(key.empty());
        int k = std::stoi(key);
        EXPECT_GE(k, client->data().settings.installKeyMin);
        EXPECT_LE(k, client->data().settings.installKeyMax);
        // Turning the number back into text must give the same characters: a key such as "0042"
        // would come back as "42" and fail.
        EXPECT_EQ(std::to_string(k), key) << "decimal text without padding";
        EXPECT_EQ(engine::GuardedPrefs::GetString("currentCharacter"), "00");
        // Compares the whole text, so the order of the members counts as well as their values.
        EXPECT_EQ(sc->UserData->NetworkData().ToJsonText(),
                  R"({"data":"00","characterTransformation":0,"characterSkin":0,"nicknameColor":0})");
        EXPECT_EQ(sc->UserData->CoinRate(), 1);
        EXPECT_TRUE(sc->soundManager->SoundEnabled);
        EXPECT_EQ(client->engine().time().targetFrameRate, 60);
        EXPECT_EQ(client->engine().time().vSyncCount, 0);
        EXPECT_TRUE(client->engine().FindObject(StaticComponents::kTemplateName)->persistent());
    }
    auto again = NewClient();
    EXPECT_EQ(again->StartRegistry()->key, key);
}

// Instance creates the registry on the first call and gives the same one afterwards. The client
// comes first, because the registry is looked up in that client's engine.
TEST_F(RegistryFixture, InstanceCreatesTheRegistryOnlyOnce) {
    auto client = NewClient();
    StaticComponents* a = StaticComponents::Instance();
    StaticComponents* b = StaticComponents::Instance();
    EXPECT_EQ(a, b);
    size_t registries = 0;
    for (auto* o : {client->engine().FindObject(StaticComponents::kTemplateName)})
        if (o) ++registries;
    EXPECT_EQ(registries, 1u);
    // One frame with no time passed is enough for the registry to have its key, without a call to
    // StartRegistry.
    client->engine().Tick(0.0);
    EXPECT_FALSE(a->key.empty());
}

// MuteSound is a switch: the first call turns the sound off and the second turns it on again,
// storing the new state each time. While the sound is off, requests for music or effects are
// dropped and not kept for later.
TEST_F(RegistryFixture, SoundSwitchPersistsAndMutedMusicKeepsItsClip) {
    auto client = NewClient();
    StaticComponents* sc = client->StartRegistry();
    SoundManager& s = *sc->soundManager;
    EXPECT_TRUE(s.audioSourceLoop->isPlaying()) << "sound on at first start: the menu music plays";
    s.MuteSound();
    // The fallback passed is the opposite of the expected value, so a missing key would fail the
    // check.
    EXPECT_FALSE(engine::GuardedPrefs::GetBool("soundEnabled", true));
    EXPECT_FALSE(s.audioSourceLoop->isPlaying());
    s.SetBattleSound();
    EXPECT_EQ(s.audioSourceLoop->clip, s.menuSound) << "switched off, the clip is not changed either";
    s.PlaySound(kSoundJump);
    s.MuteSound();
    EXPECT_TRUE(engine::GuardedPrefs::GetBool("soundEnabled", false));
    EXPECT_TRUE(s.audioSourceLoop->isPlaying());
    EXPECT_EQ(s.audioSourceLoop->clip, s.menuSound) << "back on in the arena, the menu music resumes";
    s.PlaySound(kSoundJump);
    s.PlaySound(99);  // out of the list: logged, nothing played
    // Three effects were requested: a jump while muted, a jump with sound on, and number 99. Only
    // the second may reach the audio output.
    size_t oneShots = 0;
    for (const auto& ev : Audio(*client).events())
        if (ev.kind == engine::AudioEvent::Kind::PlayOneShot) ++oneShots;
    EXPECT_EQ(oneShots, 1u) << "only the jump played while sound was on";
}

TEST_F(RegistryFixture, ProfileOverridesFollowTheirKeys) {
    std::string otherId;  // the catalogue of the first client is gone once it closes
    {
        const Character* other = nullptr;
        auto client = NewClient();
        StaticComponents* sc = client->StartRegistry();
        UserData& u = *sc->UserData;
        // Takes the first character other than "00" from whatever the data folder holds, so the
        // test depends on no particular second id.
        for (const auto* db : sc->Database->characterDatabase)
            for (const auto& group : db->database)
                for (const auto& ch : group.Data)
                    if (!other && ch.id != "00") other = &ch;
        ASSERT_NE(other, nullptr);
        u.OverrideSkin(1);
        // Set before the character is chosen, because OverrideCharacter takes the form from this
        // key. The key ends with the character's id, so each character has its own form, unlike
        // the skin.
        engine::GuardedPrefs::SetInt("Transformacao" + other->id, 1);
        u.OverrideCharacter(other);
        EXPECT_EQ(u.SelectedCharacter(), other);
        EXPECT_EQ(u.CharacterSkin(), 1) << "the skin key is shared by every character";
        EXPECT_EQ(u.CharacterTransformation(), 1);
        // Changes the form in memory and leaves the stored 1 alone, which is why the second client
        // below sees 1 again.
        u.OverrideTransformation(0);
        EXPECT_EQ(u.CharacterTransformation(), 0);
        u.SelectCharacter(std::string("no-such-id"));
        EXPECT_EQ(u.SelectedCharacter(), other) << "an unknown id keeps the previous selection";
        EXPECT_TRUE(engine::LogSink::Current().Contains("Character not found!"));
        otherId = other->id;
    }
    auto client = NewClient();
    UserData& u = *client->StartRegistry()->UserData;
    EXPECT_EQ(u.SelectedCharacter()->id, otherId);
    EXPECT_EQ(u.CharacterTransformation(), 1) << "the in-memory override is lost, the owned form stays";
}

TEST_F(RegistryFixture, AStoredCharacterMissingFromTheCatalogueFallsBackToTheDefault) {
    {
        auto client = NewClient();
        client->StartRegistry();
        // Written after the registry has started, because a first start stores "00" under this
        // key. The unknown id is then met by the second client.
        engine::GuardedPrefs::SetString("currentCharacter", "removed-character");
    }
    auto client = NewClient();
    StaticComponents* sc = client->StartRegistry();
    ASSERT_NE(sc->UserData->SelectedCharacter(), nullptr);
    EXPECT_EQ(sc->UserData->SelectedCharacter()->id, "00");
    EXPECT_EQ(engine::GuardedPrefs::GetString("currentCharacter"), "removed-character")
        << "the stored choice is kept in case the character comes back";
}

TEST_F(RegistryFixture, StatusReportsTheRegistryState) {
    auto client = NewClient();
    StaticComponents* sc = client->StartRegistry();
    engine::Json status = CollectStatus(*sc);
    EXPECT_EQ(status["installKey"], sc->key);
    EXPECT_EQ(status["userNetworkData"]["data"], "00");
    EXPECT_EQ(status["soundEnabled"], true);
    EXPECT_EQ(status["balances"].size(), 4u);
    EXPECT_TRUE(status["missions"].is_array());
}

// Shuffling must keep the same elements and only change their order; a list of one element has to
// come through unchanged. The results of the formulas match 1 / (1 + 3) = 0.25 and 0.25 * 40 = 10.
TEST(Utilities, ShuffleIsAPermutationAndFormulasHold) {
    std::vector<int> v(50);
    for (int i = 0; i < 50; ++i) v[i] = i;
    auto original = v;
    extension::Shuffle(v);
    EXPECT_TRUE(std::is_permutation(v.begin(), v.end(), original.begin()));
    EXPECT_NE(v, original);  // 1 in 50! to fail by chance
    std::vector<int> one{7};
    extension::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
    EXPECT_FLOAT_EQ(CustomMath::Math1(1, 3), 0.25f);
    EXPECT_FLOAT_EQ(CustomMath::Math2(0.25f, 40), 10.0f);
}

// Text that is not a valid profile gives an empty result instead of an exception or a half-filled
// profile. The refused cases are empty text, text that is not JSON, an array, members of the wrong
// type, and 99999999999, which does not fit in a 32-bit int.
TEST(UserNetworkData, ReadsItsJsonFormAndRefusesOthers) {
    auto d = UserNetworkData::FromJsonText(R"({"data":"03","characterTransformation":2,"characterSkin":1,"nicknameColor":4})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->data, "03");
    EXPECT_EQ(d->characterTransformation, 2);
    EXPECT_EQ(d->ToJsonText(), R"({"data":"03","characterTransformation":2,"characterSkin":1,"nicknameColor":4})");
    for (const char* bad : {"", "not json", "[1,2]", R"({"data":5})", R"({"characterSkin":"x"})",
                            R"({"characterSkin":99999999999})"})
        EXPECT_FALSE(UserNetworkData::FromJsonText(bad)) << bad;
}

}  // namespace
