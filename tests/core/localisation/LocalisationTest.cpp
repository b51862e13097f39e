// Localisation: the shipped tables, the loader's fault reports, and a scene's language component
// (first start, a stored language, switching in a scene, unknown languages and indexes).
#include <gtest/gtest.h>

#include "ScratchPrefs.hpp"
#include "core/IdiomaConfig.hpp"
#include "core/LocalisationLoader.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextLocaliser.hpp"

namespace {
using arena::IdiomaConfig;

using test_support::ScratchPrefs;

TEST(LocalisationDataTest, ShippedTablesHaveEveryLanguageAndTheRoomLogMessages) {
    const arena::LocalisationData data = arena::LoadLocalisation(ARENA_SOURCE_DIR "/data");
    // The order matters as much as the names: a language is stored and looked up by its position,
    // so English is 0, Português 1 and Español 2.
    EXPECT_EQ(data.languages, (std::vector<std::string>{"English", "Português", "Español"}));
    for (const char* scene : {"Cadastro", "Game", "Loja", "Multiplayer"})
        EXPECT_NE(data.Scene(scene), nullptr) << scene;
    EXPECT_EQ(data.Scene("Nowhere"), nullptr);
    // The room log reads messages 0 (joined), 1 (left) and 2 (the player's own line) of the arena.
    const arena::SceneLocalisation* arena = data.Scene("Multiplayer");
    ASSERT_NE(arena, nullptr);
    // Guards the three indexes below. More messages may be added after them, but these must keep
    // their places because they are read by number.
    ASSERT_GE(arena->feedback.size(), 3u);
    EXPECT_EQ(arena->feedback[0].ref, "roomLogJoined");
    EXPECT_EQ(arena->feedback[1].ref, "roomLogLeft");
    EXPECT_EQ(arena->feedback[2].ref, "roomLogSelf");
    // Labels of texts the game shows in English keep that English text exactly.
    const arena::SceneLocalisation* menu = data.Scene("Game");
    ASSERT_NE(menu, nullptr);
    // Maps each label's ref to its first text, the English one. A ref missing from the table reads
    // as an empty string and fails its comparison below.
    std::map<std::string, std::string> english;
    for (const auto& label : menu->labels) english[label.ref] = label.texts[0];
    EXPECT_EQ(english["missionType"], "Mission Type");
    EXPECT_EQ(english["dailyReward"], "Daily Reward");
    EXPECT_EQ(english["canFly"], "Can fly");
    EXPECT_EQ(english["playerCount"], "player count");
}

// One broken document and the fault it must cause. The path is compared whole, while expected
// needs only to occur somewhere in the error's text. The name becomes part of the test's name, so
// it must be unique and made of letters and digits.
struct BrokenCase {
    const char* name;
    const char* document;
    const char* path;
    const char* expected;
};

class LocalisationBrokenTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(LocalisationBrokenTest, ReportsFilePathAndExpectation) {
    try {
        arena::ParseLocalisation(engine::Json::parse(GetParam().document), "localisation.json");
        // Reached only if nothing was thrown. FAIL records the failure and returns from the test,
        // so a document that is wrongly accepted cannot pass.
        FAIL() << "accepted a broken document";
    } catch (const engine::DataError& e) {
        // The file name is the second argument given to ParseLocalisation; the parser gets JSON
        // already in memory and uses the name for its reports.
        EXPECT_EQ(e.file(), "localisation.json");
        EXPECT_EQ(e.path(), GetParam().path);
        EXPECT_NE(e.expected().find(GetParam().expected), std::string::npos) << e.what();
    }
}

// A valid language list that is joined with its neighbours as adjacent string literals: "{" LANGS
// "}" becomes {"languages":["en","pt","es"]}. With it in place, the only fault left in a document
// is the one under test.
#define LANGS R"("languages":["en","pt","es"])"
// Paths count from zero and point at the narrowest faulty part. A list with too few texts is
// reported at the list itself, an empty second text at texts[1], and a repeated ref at its second
// use, labels[1].ref.
INSTANTIATE_TEST_SUITE_P(
    Faults, LocalisationBrokenTest,
    ::testing::Values(
        BrokenCase{"NoLanguages", R"({"scenes":{}})", "$.languages", "member"},
        BrokenCase{"TwoLanguages", R"({"languages":["en","pt"],"scenes":{}})", "$.languages", "3 texts"},
        BrokenCase{"NoScenes", "{" LANGS "}", "$.scenes", "member"},
        BrokenCase{"SceneNotObject", "{" LANGS R"(,"scenes":{"Game":[]}})", "$.scenes.Game", "an object"},
        BrokenCase{"MissingTranslation",
                   "{" LANGS R"(,"scenes":{"Game":{"labels":[{"ref":"a","texts":["A","B"]}]}}})",
                   "$.scenes.Game.labels[0].texts", "3 texts"},
        BrokenCase{"EmptyTranslation",
                   "{" LANGS R"(,"scenes":{"Game":{"feedback":[{"ref":"a","texts":["A","","C"]}]}}})",
                   "$.scenes.Game.feedback[0].texts[1]", "non-empty"},
        BrokenCase{"TextNotString",
                   "{" LANGS R"(,"scenes":{"Game":{"labels":[{"ref":"a","texts":["A",2,"C"]}]}}})",
                   "$.scenes.Game.labels[0].texts[1]", "a string"},
        BrokenCase{"RefTwice",
                   "{" LANGS R"(,"scenes":{"Game":{"labels":[{"ref":"a","texts":["A","B","C"]},)"
                   R"({"ref":"a","texts":["A","B","C"]}]}}})",
                   "$.scenes.Game.labels[1].ref", "not used before"},
        BrokenCase{"NoRef", "{" LANGS R"(,"scenes":{"Game":{"labels":[{"texts":["A","B","C"]}]}}})",
                   "$.scenes.Game.labels[0].ref", "member"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });
#undef LANGS

/// A scene with two labels (each shown on a text object) and two messages.
class IdiomaConfigTest : public ::testing::Test {
protected:
    // The log sink is shared by the whole test program. It is cleared so that a message from an
    // earlier test cannot satisfy a check here, and its echo is turned back on in TearDown.
    void SetUp() override {
        engine::LogSink::Current().SetEcho(false);
        engine::LogSink::Current().Clear();
    }
    void TearDown() override { engine::LogSink::Current().SetEcho(true); }

    /// Builds the scene's component; its stored-language step runs at the first frame.
    IdiomaConfig* OpenScene() {
        // A second call adds another scene to the same engine. Its labels write to the same two
        // strings, so playText_ and storeText_ show whichever scene wrote last.
        IdiomaConfig* config = engine_.CreateObject("scene")->AddComponent<IdiomaConfig>();
        arena::SceneLocalisation tables;
        tables.labels = {{"play", {"Play", "Jogar", "Jugar"}}, {"store", {"Store", "Loja", "Tienda"}}};
        tables.feedback = {{"joined", {"entered", "entrou", "entró"}}, {"left", {"left", "saiu", "salió"}}};
        // Comes before the labels are bound, because BindLabel finds a label by its ref in these
        // tables and returns false for an unknown one.
        config->Configure(tables);
        EXPECT_TRUE(config->BindLabel("play", [this](const std::string& t) { playText_ = t; }));
        EXPECT_TRUE(config->BindLabel("store", [this](const std::string& t) { storeText_ = t; }));
        // Runs the first frame, in which the stored language is applied to the labels bound above.
        engine_.Tick(1.0 / 60);
        return config;
    }

    // Declared before engine_, so the scratch preferences outlive the engine and the components in
    // it.
    ScratchPrefs prefs_;
    engine::Engine engine_;
    std::string playText_, storeText_;
};

// With no language stored, both the labels and the look-ups use language 0. Opening a scene must
// not store that default, so the key is still missing at the end.
TEST_F(IdiomaConfigTest, FirstStartShowsTheAuthoredTextsAndLooksUpEnglish) {
    IdiomaConfig* config = OpenScene();
    EXPECT_EQ(playText_, "Play");
    EXPECT_EQ(storeText_, "Store");
    EXPECT_EQ(config->GetIdioma(), 0);
    EXPECT_EQ(config->GetLanguage(), 0);
    EXPECT_EQ(config->GetTranslate(1), "Store");
    EXPECT_EQ(config->GetTranslateFeedback(0), "entered");
    EXPECT_FALSE(engine::Prefs::HasKey("Idioma"));
}

TEST_F(IdiomaConfigTest, ChoosingALanguageStoresItAndTheNextSceneStartsInIt) {
    IdiomaConfig* first = OpenScene();
    first->Traduzir(2);
    EXPECT_EQ(engine::Prefs::GetInt("Idioma", -1), 2);
    // Prefs and GuardedPrefs are separate stores: the language goes to the plain one under
    // "Idioma", and the guarded one must not have it.
    EXPECT_TRUE(engine::GuardedPrefs::GetString("Idioma", "none") == "none") << "the plain store holds it";

    // Stands for the next scene. It gets no call to Traduzir, so its Spanish texts can only come
    // from the stored 2.
    IdiomaConfig* next = OpenScene();
    EXPECT_EQ(next->GetIdioma(), 2);
    EXPECT_EQ(playText_, "Jugar");
    EXPECT_EQ(storeText_, "Tienda");
    EXPECT_EQ(next->GetTranslate(0), "Jugar");
    EXPECT_EQ(next->GetTranslateFeedback(1), "salió");
}

// Traduzir rewrites the bound labels at once, but GetTranslate and GetTranslateFeedback keep the
// language the scene started with. After the switch to 1 the label therefore shows "Jogar", while
// the look-up of the same entry still gives "Play". The new language reaches the look-ups in the
// next scene.
TEST_F(IdiomaConfigTest, SwitchingInASceneChangesTheLabelsButNotTheLookups) {
    IdiomaConfig* config = OpenScene();
    config->Traduzir(1);
    EXPECT_EQ(playText_, "Jogar");
    EXPECT_EQ(storeText_, "Loja");
    EXPECT_EQ(config->GetTranslateFeedback(0), "entered");
    EXPECT_EQ(config->GetTranslate(0), "Play");
    EXPECT_EQ(engine::Prefs::GetInt("Idioma", -1), 1);
}

// The valid languages are 0 to 2. A stored value outside them is logged, replaced by 0 and written
// back, so that the next start finds a valid one.
TEST_F(IdiomaConfigTest, UnknownLanguagesAreRefusedAndAnUnknownStoredOneIsRepaired) {
    // Must be stored before the scene opens, since the repair belongs to the scene's start.
    engine::Prefs::SetInt("Idioma", 7);
    IdiomaConfig* config = OpenScene();
    EXPECT_EQ(config->GetIdioma(), 0);
    EXPECT_EQ(playText_, "Play");
    EXPECT_EQ(engine::Prefs::GetInt("Idioma", -1), 0);
    EXPECT_TRUE(engine::LogSink::Current().Contains("stored language 7 is unknown"));

    // Tries the nearest values on both sides of the range, one through the component and one
    // through the static SaveLanguage. Both are ignored: the labels and the stored 0 stay as they
    // were.
    config->Traduzir(-1);
    IdiomaConfig::SaveLanguage(3);
    EXPECT_EQ(playText_, "Play");
    EXPECT_EQ(engine::Prefs::GetInt("Idioma", -1), 0);
    EXPECT_EQ(IdiomaConfig::StoredLanguage(), 0);
}

// A message looked up between the scene's building and its first frame is already in the stored
// language (the room's first log lines come with the scene).
TEST_F(IdiomaConfigTest, MessagesBeforeTheFirstFrameUseTheStoredLanguage) {
    IdiomaConfig::SaveLanguage(1);
    IdiomaConfig* config = engine_.CreateObject("scene")->AddComponent<IdiomaConfig>();
    arena::SceneLocalisation tables;
    tables.feedback = {{"joined", {"entered", "entrou", "entró"}}};
    config->Configure(tables);
    // No Tick has run since the component was added, so the look-up cannot depend on the first
    // frame having applied the language.
    EXPECT_EQ(config->GetTranslateFeedback(0), "entrou");
}

// The scene has two labels, so index 2 is the first one past the end. A bad index gives an empty
// text instead of failing, and for messages the log names the index.
TEST_F(IdiomaConfigTest, LookupsOutsideTheTablesGiveAnEmptyText) {
    IdiomaConfig* config = OpenScene();
    EXPECT_EQ(config->GetTranslate(2), "");
    EXPECT_EQ(config->GetTranslate(-1), "");
    EXPECT_EQ(config->GetTranslateFeedback(9), "");
    EXPECT_TRUE(engine::LogSink::Current().Contains("translation feedback 9 not found"));
    // A ref that is not in the tables is refused, and the result tells the caller that the label
    // was not bound.
    EXPECT_FALSE(config->BindLabel("nothing", [](const std::string&) {}));
}

// The interface's own texts: a label made with one follows the language switch at once; a text
// code wrote since (a name) stays; a text outside the table stays as written.
TEST_F(IdiomaConfigTest, OwnTextsFollowTheSwitchAndLeaveWhatCodeWrote) {
    // Each row of "texts" holds one text in the order of the languages, and its first, English
    // entry is the key by which Text finds it.
    const std::string doc = R"({"languages":["en","pt","es"],"scenes":{},
        "texts":[["Back to the menu","Voltar ao menu","Volver al menú"],["Close","Fechar","Cerrar"]]})";
    // Shared because the localiser's callback below captures the tables too and, being owned by
    // the engine, outlives this test's local variables.
    auto tables = std::make_shared<arena::LocalisationData>(arena::ParseLocalisation(engine::Json::parse(doc), "l.json"));
    EXPECT_EQ(tables->Text("Close", 2), "Cerrar");
    // A text without a row comes back unchanged, so it is safe to pass any label through the
    // table.
    EXPECT_EQ(tables->Text("Elsewhere", 1), "Elsewhere");
    // Added before the labels are made, so that LocaliseLabel finds it. The callback reads the
    // stored language at each call, so it always uses the latest choice.
    engine_.AddSubsystem(std::make_unique<engine::TextLocaliser>(
        [tables](const std::string& s, engine::TextKind) { return tables->Text(s, IdiomaConfig::StoredLanguage()); }));
    auto label = [this](const std::string& text) {
        auto* t = engine_.CreateObject(text)->AddComponent<engine::Text>(text);
        engine::LocaliseLabel(t);
        return t;
    };
    engine::Text* back = label("Back to the menu");
    engine::Text* close = label("Close");
    engine::Text* free = label("Not ours");
    IdiomaConfig* config = OpenScene();
    EXPECT_EQ(back->text, "Back to the menu");
    // Replaces the localised text as code would with a player's name. The switch below must notice
    // that the label no longer shows the localiser's text and leave it alone.
    close->text = "Kai";
    config->Traduzir(1);
    EXPECT_EQ(back->text, "Voltar ao menu");
    EXPECT_EQ(close->text, "Kai");
    EXPECT_EQ(free->text, "Not ours");
    // The label shows Portuguese by now, yet the table is keyed by English. The second switch
    // works only if the original text is used for the look-up, not the text on screen.
    config->Traduzir(2);
    EXPECT_EQ(back->text, "Volver al menú");
    EXPECT_EQ(label("Close")->text, "Cerrar") << "a label made later starts in the stored language";
    // The same English text twice in the table is refused.
    const std::string twice = R"({"languages":["en","pt","es"],"scenes":{},"texts":[["A","B","C"],["A","D","E"]]})";
    // English texts are the keys of the table, so two rows for "A" with different translations
    // would leave the look-up ambiguous.
    EXPECT_THROW(arena::ParseLocalisation(engine::Json::parse(twice), "l.json"), engine::DataError);
}

// Language 2 does not exist in a label with one text, so the first text is shown; a label with no
// texts shows an empty one. The null setter beside the first label's real one must be skipped,
// which leaves exactly two entries in shown.
TEST(TraducaoTest, ALabelWithoutTheLanguageFallsBackToItsFirstText) {
    std::vector<std::string> shown;
    arena::Traducao label{
        "ref", {[&](const std::string& t) { shown.push_back(t); }, nullptr}, {"Only English"}};
    label.Traduzir(2);
    arena::Traducao empty{"ref", {[&](const std::string& t) { shown.push_back(t); }}, {}};
    empty.Traduzir(0);
    EXPECT_EQ(shown, (std::vector<std::string>{"Only English", ""}));
}

}  // namespace
