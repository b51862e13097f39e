// The game's scenes end to end, headless, against the embedded web backend and game server started
// in this process, every step taken through the scenes' own controls: the loader's version check,
// registration of new players, the menus, creating a protected room, joining it from the room list
// with its password, respawning in the arena, a defeat and the respawn from the defeat screen, a
// lost server; a kill with the killer's banner and reward; items used from the item bar and their
// effect coming back from the server; the lobby chat between two players; the nickname change, the language switch and a
// later start that logs straight in; the store and practice screens; and the loader against an
// outdated or an unreachable backend.
#include <array>
#include <map>

#include "customisation/CustomizationDatabase.hpp"
#include "customisation/CustomizationManager.hpp"
#include "fighter/ControllerRenderer.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "ui/CSSToggle.hpp"
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "SceneTestSupport.hpp"
#include "arena/ArenaConfig.hpp"
#include "core/GameData.hpp"
#include "core/IdiomaConfig.hpp"
#include "core/LocalisationLoader.hpp"
#include "core/SceneRegistries.hpp"
#include "core/SoundManager.hpp"
#include "core/StaticComponents.hpp"
#include "economy/CoinManager.hpp"
#include "economy/PlayerItem.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/ControllerRigidbody.hpp"
#include "fighter/GlobalInput.hpp"
#include "fighter/PlayerConfiguration.hpp"
#include "fighter/PlayerInstance.hpp"
#include "network/Chat.hpp"
#include "network/CreateRoomChoice.hpp"
#include "network/NetworkClient.hpp"
#include "network/NetworkSubsystem.hpp"
#include "network/NetworkView.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/signin/SignInService.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/HoldButton.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UISystem.hpp"
#include "practice/PracticeArena.hpp"
#include "practice/PracticePause.hpp"
#include "remote/DefeatEnemyController.hpp"
#include "scenes/EmbeddedServers.hpp"
#include "scenes/GameDataLoader.hpp"
#include "scenes/GamePlay.hpp"
#include "scenes/GameSettings.hpp"
#include "scenes/HookedWindow.hpp"
#include "ui/CSSInput.hpp"
#include "ui/CSSMotor.hpp"
#include "ui/ChoiceMenu.hpp"
#include "ui/ChoiceSlot.hpp"
#include "ui/NoticeMotor.hpp"
#include "web/GlobalRankingInsert.hpp"
#include "web/LoginGooglePlay.hpp"
#include "web/PendingScores.hpp"
#include "web/SocialManager.hpp"

namespace arena::scenes_test {
namespace {

/// Fighters this client has, as (network id, owned here) pairs of configured fighters.
std::vector<std::pair<int, bool>> Fighters(GameClient& c) {
    std::vector<std::pair<int, bool>> out;
    if (auto* net = c.engine().Get<NetworkSubsystem>())
        for (NetworkView* v : net->CreatedViews())
            if (auto* p = v->gameObject().GetComponent<PlayerInstance>())
                if (p->Configuration()->Configured()) out.emplace_back(p->NetworkID(), p->IsNetworkClient());
    std::sort(out.begin(), out.end());
    return out;
}

class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = LoadGameData(DataDir());
        version_ = data_->settings.version;
    }

    // Real clients playing honestly never reach the bounds the game server puts on their states.
    void TearDown() override {
        servers_.reset();
        std::ifstream in(std::filesystem::path(serverFolder_.path()) / "server.log");
        for (std::string line; std::getline(in, line);) {
            EXPECT_EQ(line.find("event=state-bounded"), std::string::npos) << line;
            EXPECT_EQ(line.find("fighter state"), std::string::npos) << line;
        }
    }

    /// Starts the embedded servers publishing `version`; the scene settings point at them.
    void StartServers(int version) {
        EmbeddedSettings s;
        s.folder = serverFolder_.path();
        s.version = version;
        std::string error;
        servers_ = EmbeddedServers::Start(s, error);
        ASSERT_TRUE(servers_) << error;
        settings_ = AuthoredSceneSettings(*data_);
        settings_.web.baseAddress = servers_->BackendBase();
        settings_.servers = ServerListWith(servers_->ServerEntry(), settings_.servers);
    }

    std::unique_ptr<GameThread> Client(const std::string& label, TempFolder& folder, const std::string& first = "Loader") {
        auto g = std::make_unique<GameThread>(label, folder.path(), settings_, first);
        EXPECT_TRUE(g->ok()) << g->error();
        return g;
    }

    /// Starts the servers and two players' clients, "kai" and "zed", each with saved data of its own.
    void StartKaiAndZed(std::unique_ptr<GameThread>& kai, std::unique_ptr<GameThread>& zed) {
        StartServers(version_);
        kai = Client("kai", kaiFolder_);
        zed = Client("zed", zedFolder_);
    }

    /// Loader, then registration of `name` at the nickname prompt, then the menus.
    void RegisterThroughTheScenes(GameThread& g, const std::string& name) {
        ASSERT_TRUE(g.WaitForScene("Cadastro")) << g.Scene();
        ASSERT_TRUE(g.WaitFor([](GameClient& c) { return NoticeShows(c, "Register"); }));
        ASSERT_TRUE(g.Type([](GameClient& c) { return Notice(c)->_ui.inputField; }, name));
        ASSERT_TRUE(g.Press([](GameClient& c) -> engine::Selectable* { return Notice(c)->_ui.confirmButton; }));
        ASSERT_TRUE(g.WaitForScene("Game")) << g.Scene();
        EXPECT_EQ(g.Run([](GameClient&) { return StaticComponents::instance->socialManager->Name(); }), name);
    }

    /// The three creation steps through the menu's controls, then the arena.
    void CreateRoomThroughTheMenu(GameThread& g, const std::string& name, const std::string& password) {
        ASSERT_TRUE(g.Press("Menu Screen/CreateRoom"));
        ASSERT_TRUE(g.WaitFor([](GameClient& c) { return OnScreen(c, CreateRoomChoice::Screen::RoomInfo); }));
        EXPECT_FALSE(g.Run([](GameClient& c) { return CreationForm(c)->_ui.apply_Button->interactable; }))
            << "apply is refused until the room has a name";
        ASSERT_TRUE(g.Type([](GameClient& c) { return FormInput(c, 0); }, name));
        ASSERT_TRUE(g.Type([](GameClient& c) { return FormInput(c, 1); }, password));
        ASSERT_TRUE(g.Press([](GameClient& c) -> engine::Selectable* { return CreationForm(c)->_ui.apply_Button; }));
        ASSERT_TRUE(g.WaitFor([](GameClient& c) { return OnScreen(c, CreateRoomChoice::Screen::RoomConfig); }));
        ASSERT_TRUE(g.Press([](GameClient& c) -> engine::Selectable* { return CreationMenu(c)->_ui.applyButton; }));
        ASSERT_TRUE(g.WaitFor([](GameClient& c) { return OnScreen(c, CreateRoomChoice::Screen::Map); }));
        ASSERT_TRUE(g.Press([](GameClient& c) -> engine::Selectable* { return CreationMenu(c)->ui.slotData[0]->button; }));
        ASSERT_TRUE(g.WaitFor([](GameClient& c) { return OnScreen(c, CreateRoomChoice::Screen::RoomOptions); }));
        ASSERT_TRUE(g.Press([](GameClient& c) -> engine::Selectable* { return CreationForm(c)->_ui.apply_Button; }));
        ASSERT_TRUE(g.WaitForScene("Multiplayer")) << g.Scene();
    }

    /// The respawn button, once the room has taken the player in, then the local fighter.
    void RespawThroughTheArena(GameThread& g) {
        ASSERT_TRUE(g.Press("Match/Respawn"));
        ASSERT_TRUE(g.WaitFor([](GameClient&) {
            ArenaComponents* a = ArenaComponents::instance;
            return a && a->arenaConfig && a->arenaConfig->isScreenStarted && a->arenaConfig->GameHudShown();
        }));
        // The fighter came without a place: it stands on the level, not in the pit below its origin.
        const uint64_t spawned = g.Run([](GameClient& c) { return c.engine().time().frameCount; });
        ASSERT_TRUE(g.WaitFor([spawned](GameClient& c) { return c.engine().time().frameCount > spawned + 90; }));
        EXPECT_TRUE(g.Run([](GameClient&) {
            PlayerInstance* mine = ArenaComponents::instance->GlobalInput->Instance();
            return mine && mine->transform().position().y > -0.5f;
        }));
    }

    /// The room list's first open room, then the arena.
    void JoinTheFirstOpenRoom(GameThread& g) {
        ASSERT_TRUE(g.Press("Menu Screen/Play"));
        ASSERT_TRUE(g.Press("Menu Windows/Room List/Tab Open"));
        ASSERT_TRUE(g.Press("Menu Windows/Room List/Room 0"));
        ASSERT_TRUE(g.WaitForScene("Multiplayer")) << g.Scene();
    }

    /// Kai creates an open room and Zed joins it from the room list; both respawn and see each other.
    void TwoPlayersFightingInAnOpenRoom(GameThread& kai, GameThread& zed) {
        RegisterThroughTheScenes(kai, "Kai");
        RegisterThroughTheScenes(zed, "Zed");
        CreateRoomThroughTheMenu(kai, "Open arena", "");
        RespawThroughTheArena(kai);
        JoinTheFirstOpenRoom(zed);
        RespawThroughTheArena(zed);
        for (GameThread* g : {&kai, &zed})
            ASSERT_TRUE(g->WaitFor([](GameClient& c) { return Fighters(c).size() == 2; }));
    }

    std::shared_ptr<const GameData> data_;
    int version_ = 1;
    TempFolder serverFolder_, kaiFolder_, zedFolder_;
    std::unique_ptr<EmbeddedServers> servers_;
    SceneSettings settings_;
};

TEST_F(SceneFlowTest, TwoNewPlayersRegisterCreateAndJoinAProtectedRoomAndRespawn) {
    std::unique_ptr<GameThread> kai, zed;
    StartKaiAndZed(kai, zed);
    RegisterThroughTheScenes(*kai, "Kai");
    RegisterThroughTheScenes(*zed, "Zed");

    CreateRoomThroughTheMenu(*kai, "Friday fights", "4242");
    RespawThroughTheArena(*kai);
    EXPECT_EQ(kai->TextAt("Match/Fighter/Name"), "Kai");

    // The other player finds the room among the protected ones and gives its password.
    ASSERT_TRUE(zed->Press("Menu Screen/Play"));
    ASSERT_TRUE(zed->Press("Menu Windows/Room List/Tab Private"));
    ASSERT_TRUE(zed->Press("Menu Windows/Room List/Room 0"));
    ASSERT_TRUE(zed->WaitFor([](GameClient& c) { return NoticeShows(c, "Password"); }));
    ASSERT_TRUE(zed->Type([](GameClient& c) { return Notice(c)->_ui.inputField; }, "4242"));
    ASSERT_TRUE(zed->Press([](GameClient& c) -> engine::Selectable* { return Notice(c)->_ui.confirmButton; }));
    ASSERT_TRUE(zed->WaitForScene("Multiplayer")) << zed->Scene();
    RespawThroughTheArena(*zed);

    // Each sees both fighters: its own as the owner, the other as a replica.
    auto bothFighters = [](GameClient& c) {
        auto f = Fighters(c);
        return f.size() == 2 && f[0].second != f[1].second;
    };
    auto describe = [](GameThread& g) {
        return g.Run([](GameClient& c) {
            std::string out;
            if (auto* net = c.engine().Get<NetworkSubsystem>())
                for (NetworkView* v : net->CreatedViews()) {
                    out += v->gameObject().name();
                    if (auto* p = v->gameObject().GetComponent<PlayerInstance>()) {
                        auto pos = v->gameObject().transform().position();
                        out += " id " + std::to_string(p->NetworkID()) + (p->IsNetworkClient() ? " own" : "") +
                               " configured " + std::to_string(p->Configuration()->Configured()) + " at " +
                               std::to_string(pos.x) + "," + std::to_string(pos.y) + " life " +
                               std::to_string(p->Health() ? p->Health()->Life() : -1.0f);
                    }
                    out += "; ";
                }
            return out;
        });
    };
    EXPECT_TRUE(kai->WaitFor(bothFighters)) << describe(*kai);
    EXPECT_TRUE(zed->WaitFor(bothFighters)) << describe(*zed);

    // Leaving through the pause dialog returns to the menus.
    ASSERT_TRUE(zed->Press("Match/Pause"));
    ASSERT_TRUE(zed->Press("Match/PauseDialog/View/Confirm"));
    ASSERT_TRUE(zed->WaitForScene("Game")) << zed->Scene();
    EXPECT_TRUE(kai->WaitFor([](GameClient& c) { return Fighters(c).size() == 1; }))
        << kai->Run([](GameClient& c) { return Fighters(c).size(); });
}

/// What one client draws on each customised fighter it has: per network id, the four slots' pictures
/// and colours.
std::map<int, std::vector<std::string>> DressedFighters(GameClient& c) {
    std::map<int, std::vector<std::string>> out;
    if (auto* net = c.engine().Get<NetworkSubsystem>())
        for (NetworkView* v : net->CreatedViews())
            if (auto* p = v->gameObject().GetComponent<PlayerInstance>(); p && p->Configuration()->Configured()) {
                std::vector<std::string>& slots = out[p->NetworkID()];
                for (ItemType type : {ItemType::Hair, ItemType::Cloth})
                    for (ItemLayer layer : {ItemLayer::Layer1, ItemLayer::Layer2}) {
                        const engine::Color k = p->Renderer()->SlotColor(type, layer);
                        slots.push_back(p->Renderer()->SlotSprite(type, layer) + " " + std::to_string(k.r) + "," +
                                        std::to_string(k.g) + "," + std::to_string(k.b));
                    }
            }
    return out;
}

TEST_F(SceneFlowTest, TwoPlayersInACustomRoomSeeEachOtherDressedAlike) {
    std::unique_ptr<GameThread> kai, zed;
    StartKaiAndZed(kai, zed);
    RegisterThroughTheScenes(*kai, "Kai");
    RegisterThroughTheScenes(*zed, "Zed");
    // Each dresses differently: Kai a crest in sky blue and a coat, Zed horns and a robe in rose.
    auto dress = [](GameThread& g, std::vector<std::array<int, 4>> choices) {
        return g.Run([choices](GameClient&) {
            StaticComponents* r = StaticComponents::instance;
            CustomizationManager* m = r ? r->CustomizationManager : nullptr;
            if (!m || !r->CustomDatabase) return false;
            m->Init();
            for (const auto& [type, layer, id, colour] : choices) {
                const custom::ItemProperty* item = r->CustomDatabase->GetDabaseItem({type, layer, id, 0});
                if (!item) return false;
                m->OverrideData(*item, colour);
            }
            return true;
        });
    };
    ASSERT_TRUE(dress(*kai, {{0, 0, 1, 7}, {1, 0, 1, 3}}));
    ASSERT_TRUE(dress(*zed, {{0, 1, 1, 10}, {1, 0, 5, 10}, {1, 1, 2, 0}}));

    // Kai creates a room for customised fighters: the option of the room's settings.
    ASSERT_TRUE(kai->Press("Menu Screen/CreateRoom"));
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return OnScreen(c, CreateRoomChoice::Screen::RoomInfo); }));
    ASSERT_TRUE(kai->Type([](GameClient& c) { return FormInput(c, 0); }, "Dress rehearsal"));
    ASSERT_TRUE(kai->Press([](GameClient& c) -> engine::Selectable* { return CreationForm(c)->_ui.apply_Button; }));
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return OnScreen(c, CreateRoomChoice::Screen::RoomConfig); }));
    ASSERT_TRUE(kai->Press([](GameClient& c) -> engine::Selectable* { return CreationMenu(c)->_ui.applyButton; }));
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return OnScreen(c, CreateRoomChoice::Screen::Map); }));
    ASSERT_TRUE(kai->Press([](GameClient& c) -> engine::Selectable* { return CreationMenu(c)->ui.slotData[0]->button; }));
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return OnScreen(c, CreateRoomChoice::Screen::RoomOptions); }));
    ASSERT_TRUE(kai->Press([](GameClient& c) -> engine::Selectable* {
        for (CSSToggle* t : CreationForm(c)->toggleData)
            if (t && t->Enabled && t->tittle_text && t->tittle_text->text == "Custom fighters") return t->toggle;
        return nullptr;
    }));
    ASSERT_TRUE(kai->Press([](GameClient& c) -> engine::Selectable* { return CreationForm(c)->_ui.apply_Button; }));
    ASSERT_TRUE(kai->WaitForScene("Multiplayer")) << kai->Scene();
    EXPECT_TRUE(kai->Run([](GameClient&) { return ArenaComponents::instance->arenaConfig->isCustomMode; }));
    // A choice the catalogue does not have (as a tampered client would send) is refused by the
    // server; the respawn button comes back and nothing spawns.
    ASSERT_TRUE(kai->Run([](GameClient&) {
        StaticComponents::instance->CustomizationManager->data[0].itemId = 99;
        return true;
    }));
    ASSERT_TRUE(kai->Press("Match/Respawn"));
    EXPECT_TRUE(kai->WaitFor([](GameClient& c) {
        return engine::LogSink::Current().Contains("refused the customised fighter") &&
               ArenaComponents::instance->arenaConfig->PlayButton.Get() && Fighters(c).empty();
    }));
    ASSERT_TRUE(kai->Run([](GameClient&) {
        StaticComponents::instance->CustomizationManager->Init();  // the stored choice again
        return true;
    }));
    RespawThroughTheArena(*kai);
    JoinTheFirstOpenRoom(*zed);
    RespawThroughTheArena(*zed);

    auto both = [](GameClient& c) { return DressedFighters(c).size() == 2; };
    ASSERT_TRUE(kai->WaitFor(both));
    ASSERT_TRUE(zed->WaitFor(both));
    const auto seenByKai = kai->Run([](GameClient& c) { return DressedFighters(c); });
    const auto seenByZed = zed->Run([](GameClient& c) { return DressedFighters(c); });
    EXPECT_EQ(seenByKai, seenByZed) << "both clients draw every fighter the same";
    ASSERT_EQ(seenByKai.size(), 2u);
    const std::vector<std::string>& first = seenByKai.begin()->second;
    const std::vector<std::string>& second = seenByKai.rbegin()->second;
    EXPECT_NE(first, second);
    // Kai's fighter (hair 1 and layer-1 cloth from the catalogue, the rest the defaults).
    const int kaiId = kai->Run([](GameClient&) { return ArenaComponents::instance->GlobalInput->Instance()->NetworkID(); });
    const std::vector<std::string>& kaiLook = seenByKai.at(kaiId);
    EXPECT_EQ(kaiLook[0].substr(0, kaiLook[0].find(' ')), "wear:hair1/1");
    EXPECT_EQ(kaiLook[2].substr(0, kaiLook[2].find(' ')), "wear:cloth1/1");
}

TEST_F(SceneFlowTest, ADefeatedPlayerRespawnsFromTheDefeatScreenAndALostServerLeadsBackToRegistration) {
    StartServers(version_);
    TempFolder folder;
    auto kai = Client("kai", folder);
    RegisterThroughTheScenes(*kai, "Kai");
    // This player plays with the on-screen controls (a desktop without a touch screen hides them).
    ASSERT_TRUE(kai->Run([](GameClient&) { return engine::Prefs::SetInt(settings::kTouchControlsKey, 1); }));
    CreateRoomThroughTheMenu(*kai, "Open arena", "");
    RespawThroughTheArena(*kai);
    const engine::Handle<PlayerInstance> firstFighter =
        kai->Run([](GameClient&) { return engine::Handle<PlayerInstance>(ArenaComponents::instance->GlobalInput->Instance()); });
    ASSERT_TRUE(kai->Run([firstFighter](GameClient&) { return static_cast<bool>(firstFighter); }));

    // Put at the edge of the pit in the middle of the map, the fighter walks in with the on-screen
    // arrow held down; the server confirms the defeat and the defeat screen offers a respawn.
    ASSERT_TRUE(kai->Run([](GameClient& c) {
        PlayerInstance* mine = ArenaComponents::instance->GlobalInput->Instance();
        auto* right = FindAt<engine::HoldButton>(c.engine(), "Match/Right");
        if (!mine || !right || !Pressable(c.engine(), right)) return false;
        // On the ground left of the pit, whichever spawn point (a ledge, maybe) it came on.
        mine->transform().SetPosition({-1.6f, 0.05f});
        const auto rect = engine::UISystem::Of(c.engine()).ScreenRectOf(right->gameObject());
        return rect && engine::UISystem::Of(c.engine()).PointerDown(rect->center(), 7);
    }));
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return FindAt<engine::Text>(c.engine(), "Match/DefeatScreen/View/Title")->text == "Defeated!"; }));
    ASSERT_TRUE(kai->Press("Match/DefeatScreen/View/Confirm"));
    EXPECT_TRUE(kai->WaitFor([firstFighter](GameClient&) {
        PlayerInstance* mine = ArenaComponents::instance->GlobalInput->Instance();
        return mine && !firstFighter && !FindObject(mine->engine(), "Match/DefeatScreen/View")->activeSelf();
    }));

    // The game server goes away in the middle of the match: back to registration, as after any
    // lost connection (which logs in again).
    servers_->Stop();
    EXPECT_TRUE(kai->WaitForScene("Cadastro")) << kai->Scene();
}

/// The local fighter, once it can be hurt (a new fighter is spared for a moment).
PlayerInstance* VulnerableFighter() {
    PlayerInstance* mine = ArenaComponents::instance ? ArenaComponents::instance->GlobalInput->Instance() : nullptr;
    return mine && !mine->IgnoreDamage && !mine->Dead ? mine : nullptr;
}

/// The replica of the fighter of player `networkId`, or null.
PlayerInstance* Replica(GameClient& c, int networkId) {
    for (NetworkView* v : NetworkSubsystem::Of(c.engine()).CreatedViews())
        if (auto* p = v->gameObject().GetComponent<PlayerInstance>(); p && !p->IsNetworkClient() && p->NetworkID() == networkId)
            return p;
    return nullptr;
}

int LocalId(GameClient&) { return static_cast<int>(StaticComponents::instance->networkClient->LocalPlayerId()); }

TEST_F(SceneFlowTest, AKillShowsTheKillerItsBannerWithTheRewardAndTheVictimItsDefeat) {
    std::unique_ptr<GameThread> kai, zed;
    StartKaiAndZed(kai, zed);
    TwoPlayersFightingInAnOpenRoom(*kai, *zed);
    const int kaiId = kai->Run(LocalId);
    const int goldBefore = kai->Run([](GameClient&) { return CoinManager::Registered()->Get(CoinType::Yellow); });
    ASSERT_TRUE(kai->WaitFor([](GameClient&) { return ArenaComponents::instance->defeatEnemyController->bannerAlpha == 0.0f; }));

    // Kai's blow lands on Zed's fighter, where hits are resolved, and finishes it.
    ASSERT_TRUE(zed->WaitFor([kaiId](GameClient&) {
        PlayerInstance* mine = VulnerableFighter();
        if (mine) mine->Health()->OnDamage(1.0f, kaiId);
        return mine != nullptr;
    }));

    // The killer sees the banner of the first reward and is paid it.
    EXPECT_TRUE(kai->WaitFor([](GameClient& c) {
        return FindAt<engine::CanvasGroup>(c.engine(), "Match/KillBanner")->alpha > 0.5f;
    }));
    EXPECT_EQ(kai->TextAt("Match/KillBanner/Message"), "Opponent down!");
    EXPECT_EQ(kai->TextAt("Match/KillBanner/Value"), "10");
    EXPECT_EQ(kai->Run([](GameClient&) { return CoinManager::Registered()->Get(CoinType::Yellow); }), goldBefore + 10);
    EXPECT_EQ(kai->Run([](GameClient&) { return ArenaComponents::instance->defeatEnemyController->GetTotalDefeatCount(); }), 1);
    // The embedded game server signed the kill for Kai's ranking score.
    EXPECT_TRUE(kai->WaitFor([](GameClient&) {
        const GlobalRankingInsert* insert = ArenaComponents::instance->rankingInsert;
        return insert && !insert->Receipt().empty() &&
               PendingScores::ReceiptUser(insert->Receipt()) == StaticComponents::instance->socialManager->UserId();
    }));
    // ... and then the banner fades away.
    EXPECT_TRUE(kai->WaitFor([](GameClient& c) { return FindAt<engine::CanvasGroup>(c.engine(), "Match/KillBanner")->alpha == 0.0f; }));

    // The victim gets its defeat screen and no banner; its fighter is gone on both sides.
    EXPECT_TRUE(zed->WaitFor([](GameClient& c) { return FindAt<engine::Text>(c.engine(), "Match/DefeatScreen/View/Title")->text == "Defeated!"; }));
    EXPECT_EQ(zed->Run([](GameClient&) { return ArenaComponents::instance->defeatEnemyController->GetTotalDefeatCount(); }), 0);
    EXPECT_TRUE(kai->WaitFor([](GameClient& c) { return Fighters(c).size() == 1; }));
}

TEST_F(SceneFlowTest, ItemsFromTheItemBarComeBackFromTheServerWithTheirEffect) {
    std::unique_ptr<GameThread> kai, zed;
    StartKaiAndZed(kai, zed);
    ASSERT_TRUE(kai->WaitForScene("Cadastro"));
    // Kai owns one tonic (item 0) and one battery (item 1), and no ember (item 2).
    ASSERT_TRUE(kai->Run([](GameClient&) {
        PlayerItem* items = StaticComponents::instance->itemInfo;
        return items->ItemPurchased(0) && items->ItemPurchased(1) && items->GetItemQuantity(2) == 0;
    }));
    TwoPlayersFightingInAnOpenRoom(*kai, *zed);
    const int kaiId = kai->Run(LocalId);
    EXPECT_FALSE(kai->Run([](GameClient& c) { return Pressable(c.engine(), FindAt<engine::Button>(c.engine(), "Match/Item 2")); }))
        << "an item the player does not own";

    // Hurt and drained, Kai uses the tonic: half the life comes back, and Zed sees it too.
    ASSERT_TRUE(kai->WaitFor([](GameClient&) {
        PlayerInstance* mine = VulnerableFighter();
        if (!mine) return false;
        mine->Health()->OnDamage(0.6f, 0);
        mine->ChargeEnergy = 1.0f;
        return true;
    }));
    ASSERT_TRUE(kai->Press("Match/Item 0"));
    EXPECT_TRUE(kai->WaitFor([](GameClient&) { return std::abs(VulnerableFighter()->Health()->Life() - 0.9f) < 0.01f; }))
        << kai->Run([](GameClient&) { return VulnerableFighter()->Health()->Life(); });
    EXPECT_TRUE(zed->WaitFor([kaiId](GameClient& c) {
        PlayerInstance* seen = Replica(c, kaiId);
        return seen && std::abs(seen->Health()->HealthReference() - 0.9f) < 0.01f;
    }));
    // The tonic is spent and its button stays off for the rest of this life.
    EXPECT_EQ(kai->Run([](GameClient&) { return StaticComponents::instance->itemInfo->GetItemQuantity(0); }), 0);
    EXPECT_FALSE(kai->Run([](GameClient& c) { return Pressable(c.engine(), FindAt<engine::Button>(c.engine(), "Match/Item 0")); }));

    // The battery gives five energy.
    ASSERT_TRUE(kai->Press("Match/Item 1"));
    EXPECT_TRUE(kai->WaitFor([](GameClient&) { return std::abs(VulnerableFighter()->ChargeEnergy - 6.0f) < 0.2f; }))
        << kai->Run([](GameClient&) { return VulnerableFighter()->ChargeEnergy; });
    EXPECT_EQ(kai->Run([](GameClient&) { return StaticComponents::instance->itemInfo->GetItemQuantity(1); }), 0);
}

// A renamed player reconnects from the success notice in one press; the other player in the lobby
// sees the new name on the next chat line.
TEST_F(SceneFlowTest, ARenameReachesTheLobbyAfterTheOneClickReconnect) {
    std::unique_ptr<GameThread> kai, zed;
    StartKaiAndZed(kai, zed);
    RegisterThroughTheScenes(*kai, "Kai");
    RegisterThroughTheScenes(*zed, "Zed");
    for (GameThread* g : {kai.get(), zed.get()}) {
        ASSERT_TRUE(g->Press("Menu Screen/Connect"));
        ASSERT_TRUE(g->Press("Menu Windows/Choice Menu/Slot 0"));
        ASSERT_TRUE(g->WaitFor([](GameClient&) { return StaticComponents::instance->networkClient->isConnected; }));
    }
    ASSERT_TRUE(zed->Press("Menu Screen/Chat"));
    ASSERT_TRUE(kai->Press("Menu Screen/Nickname"));
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return NoticeShows(c, "nickname"); }));
    ASSERT_TRUE(kai->Type([](GameClient& c) { return Notice(c)->_ui.inputField; }, "Kael"));
    ASSERT_TRUE(kai->Press([](GameClient& c) -> engine::Selectable* { return Notice(c)->_ui.confirmButton; }));
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return NoticeShows(c, "sucess"); }));
    // The fresh ticket (the new name) is in before the reconnect is pressed.
    ASSERT_TRUE(kai->WaitFor([](GameClient&) { return StaticComponents::instance->socialManager->Name() == "Kael"; }));
    ASSERT_TRUE(kai->Press([](GameClient& c) -> engine::Selectable* { return Notice(c)->_ui.confirmButton; }));
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) {
        return StaticComponents::instance->networkClient->isConnected &&
               FindAt<engine::Text>(c.engine(), "Menu Screen/Connect/Label")->text == "disconnect";
    }));
    ASSERT_TRUE(kai->Press("Menu Screen/Chat"));
    ASSERT_TRUE(kai->Type([](GameClient& c) { return FindAt<engine::InputField>(c.engine(), "Menu Windows/Lobby Chat/Input"); },
                          "renamed now"));
    ASSERT_TRUE(kai->Press("Menu Windows/Lobby Chat/Send"));
    EXPECT_TRUE(zed->WaitFor([](GameClient& c) {
        const std::string lines = FindAt<engine::Text>(c.engine(), "Menu Windows/Lobby Chat/Lines/Text")->text;
        return lines.find("renamed now") != std::string::npos && lines.find("Kael") != std::string::npos;
    })) << zed->TextAt("Menu Windows/Lobby Chat/Lines/Text");
}

TEST_F(SceneFlowTest, TheMenuRenamesThePlayerAndSwitchesTheLanguage) {
    StartServers(version_);
    TempFolder folder;
    auto kai = Client("kai", folder);
    RegisterThroughTheScenes(*kai, "Kai");

    ASSERT_TRUE(kai->Press("Menu Screen/Nickname"));
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return NoticeShows(c, "nickname"); }));
    ASSERT_TRUE(kai->Type([](GameClient& c) { return Notice(c)->_ui.inputField; }, "Kael"));
    ASSERT_TRUE(kai->Press([](GameClient& c) -> engine::Selectable* { return Notice(c)->_ui.confirmButton; }));
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return NoticeShows(c, "sucess"); }));
    EXPECT_TRUE(kai->WaitFor([](GameClient& c) { return FindAt<engine::Text>(c.engine(), "Menu Screen/Player")->text == "Player: Kael"; }))
        << kai->TextAt("Menu Screen/Player");
    ASSERT_TRUE(kai->Press([](GameClient& c) -> engine::Selectable* { return Notice(c)->_ui.closeButton; }));

    // The language button moves to the next language: the labels follow, and the choice is kept.
    const std::vector<std::string> languages = data_->localisation->languages;
    ASSERT_GE(languages.size(), 2u);
    EXPECT_EQ(kai->TextAt("Menu Screen/Play/Label"), "Play");
    ASSERT_TRUE(kai->Press("Menu Screen/Language"));
    EXPECT_TRUE(kai->WaitFor([](GameClient& c) { return FindAt<engine::Text>(c.engine(), "Menu Screen/Play/Label")->text == "Jogar"; }))
        << kai->TextAt("Menu Screen/Play/Label");
    EXPECT_EQ(kai->TextAt("Menu Screen/Language/Label"), languages[1]);
    EXPECT_EQ(kai->Run([](GameClient&) { return IdiomaConfig::StoredLanguage(); }), 1);

    // The next start of the game on this device logs straight in, under the new name, and keeps
    // the language.
    kai.reset();
    kai = Client("kai again", folder);
    ASSERT_TRUE(kai->WaitForScene("Game")) << kai->Scene();
    EXPECT_EQ(kai->Run([](GameClient&) { return StaticComponents::instance->socialManager->Name(); }), "Kael");
    EXPECT_TRUE(kai->WaitFor([](GameClient& c) { return FindAt<engine::Text>(c.engine(), "Menu Screen/Play/Label")->text == "Jogar"; }));
}

TEST_F(SceneFlowTest, LobbyChatLinesReachTheOtherPlayerWhileItsWindowIsOpen) {
    std::unique_ptr<GameThread> kai, zed;
    StartKaiAndZed(kai, zed);
    RegisterThroughTheScenes(*kai, "Kai");
    RegisterThroughTheScenes(*zed, "Zed");
    for (GameThread* g : {kai.get(), zed.get()}) {
        EXPECT_FALSE(g->Run([](GameClient& c) { return Pressable(c.engine(), FindAt<engine::Button>(c.engine(), "Menu Screen/Chat")); }))
            << "the chat needs a connection";
        ASSERT_TRUE(g->Press("Menu Screen/Connect"));
        ASSERT_TRUE(g->Press("Menu Windows/Choice Menu/Slot 0"));  // the embedded server comes first
        ASSERT_TRUE(g->WaitFor([](GameClient&) { return StaticComponents::instance->networkClient->isConnected; }));
        ASSERT_TRUE(g->WaitFor([](GameClient& c) { return FindAt<engine::Text>(c.engine(), "Menu Screen/Connect/Label")->text == "disconnect"; }));
        ASSERT_TRUE(g->Press("Menu Screen/Chat"));
    }
    auto send = [](GameThread& g, const std::string& line) {
        auto field = [](GameClient& c) { return FindAt<engine::InputField>(c.engine(), "Menu Windows/Lobby Chat/Input"); };
        ASSERT_TRUE(g.Run([field](GameClient& c) {
            field(c)->SetText("");
            return true;
        }));
        ASSERT_TRUE(g.Type(field, line));
        ASSERT_TRUE(g.Press("Menu Windows/Lobby Chat/Send"));
    };
    // The chat's lines, oldest first, as the window shows them.
    auto lines = [](GameThread& g) {
        std::vector<std::string> out;
        std::istringstream text(g.TextAt("Menu Windows/Lobby Chat/Lines/Text"));
        for (std::string line; std::getline(text, line);) out.push_back(line);
        return out;
    };
    auto line = [lines](GameThread& g, size_t i) {
        auto all = lines(g);
        return i < all.size() ? all[i] : std::string();
    };
    send(*kai, "hi <b>zed</b>");
    // The line arrives with the sender's name, and what the sender typed cannot format it.
    EXPECT_TRUE(zed->WaitFor([](GameClient& c) {
        const std::string line = FindAt<engine::Text>(c.engine(), "Menu Windows/Lobby Chat/Lines/Text")->text;
        return line.find("zed") != std::string::npos && line.find("Kai") != std::string::npos;
    })) << line(*zed, 0);
    EXPECT_EQ(line(*zed, 0).find("<b>"), std::string::npos);
    // The same line again is not sent twice; the sender's own window shows what the server relays.
    send(*kai, "hi <b>zed</b>");
    send(*kai, "ready?");
    EXPECT_TRUE(zed->WaitFor([](GameClient& c) {
        return FindAt<engine::Text>(c.engine(), "Menu Windows/Lobby Chat/Lines/Text")->text.find("ready?") !=
               std::string::npos;
    })) << line(*zed, 1);
    EXPECT_NE(line(*zed, 1).find("ready?"), std::string::npos);
    // Typed at the keyboard: the keys are the field's (a b is no request of the lobby's own), Return
    // sends, and the field keeps the keyboard for the next line.
    auto field = [](GameClient& c) { return FindAt<engine::InputField>(c.engine(), "Menu Windows/Lobby Chat/Input"); };
    ASSERT_TRUE(kai->Type(field, ""));
    kai->TypeKeys("bob bibs a bbb");
    kai->Tap(engine::KeyCode::Return);
    EXPECT_TRUE(zed->WaitFor([](GameClient& c) {
        return FindAt<engine::Text>(c.engine(), "Menu Windows/Lobby Chat/Lines/Text")->text.find("bob bibs a bbb") !=
               std::string::npos;
    })) << lines(*zed).size() << " lines";
    EXPECT_TRUE(kai->Run([field](GameClient& c) { return field(c)->isFocused() && field(c)->text().empty(); }));
}

// A new player can skip registration from over the nickname prompt; a short name is explained,
// and Return confirms a good one.
TEST_F(SceneFlowTest, RegistrationCanBeSkippedAndThePromptTakesReturn) {
    StartServers(version_);
    TempFolder folder;
    auto kai = Client("kai", folder);
    ASSERT_TRUE(kai->WaitForScene("Cadastro")) << kai->Scene();
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return NoticeShows(c, "Register"); }));
    ASSERT_TRUE(kai->Press("Registration Skip/PlayOffline"));
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return NoticeShows(c, "Play offline"); }));
    auto field = [](GameClient& c) { return Notice(c)->_ui.inputField; };
    ASSERT_TRUE(kai->WaitFor([field](GameClient& c) { return field(c)->isFocused(); })) << "the prompt has the keyboard";
    kai->TypeKeys("Jo");
    kai->Tap(engine::KeyCode::Return);
    EXPECT_TRUE(kai->WaitFor([](GameClient& c) { return Notice(c)->_ui.hintText->text == "At least 3 letters"; }))
        << kai->Run([](GameClient& c) { return Notice(c)->_ui.hintText->text; });
    EXPECT_EQ(kai->Scene(), "Cadastro");
    kai->TypeKeys("e");
    EXPECT_EQ(kai->Run([](GameClient& c) { return Notice(c)->_ui.hintText->text; }), "");
    kai->Tap(engine::KeyCode::Return);
    ASSERT_TRUE(kai->WaitForScene("Game")) << kai->Scene();
    EXPECT_EQ(kai->Run([](GameClient&) { return StaticComponents::instance->socialManager->Name(); }), "Joe");

    // The next start offers the name chosen last time, ready to confirm.
    kai.reset();
    auto again = Client("kai", folder);
    ASSERT_TRUE(again->WaitForScene("Cadastro")) << again->Scene();
    ASSERT_TRUE(again->Press("Registration Skip/PlayOffline"));
    ASSERT_TRUE(again->WaitFor([](GameClient& c) { return NoticeShows(c, "Play offline"); }));
    EXPECT_EQ(again->Run([field](GameClient& c) { return field(c)->text(); }), "Joe");
    ASSERT_TRUE(again->WaitFor([field](GameClient& c) { return field(c)->isFocused(); }));
    again->Tap(engine::KeyCode::Return);
    ASSERT_TRUE(again->WaitForScene("Game")) << again->Scene();
    EXPECT_EQ(again->Run([](GameClient&) { return StaticComponents::instance->socialManager->Name(); }), "Joe");
}

// A player who chose to play offline before the backend answered the login keeps the offline
// prompt: the late answer opens no registration prompt over it. Going back on it logs in again.
TEST_F(SceneFlowTest, ALateLoginReplyLeavesTheOfflinePromptAlone) {
    StartServers(version_);
    TempFolder folder;
    auto kai = Client("kai", folder);
    ASSERT_TRUE(kai->WaitForScene("Cadastro")) << kai->Scene();
    ASSERT_TRUE(kai->Press("Registration Skip/PlayOffline"));
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return NoticeShows(c, "Play offline"); }));
    auto pending = [](GameClient& c) { return c.engine().FindComponent<LoginGooglePlay>()->LoginPending(); };
    // The sign-in may still be on its way, then the login: wait for both to be over.
    ASSERT_TRUE(kai->WaitFor([pending](GameClient& c) {
        return !pending(c) && engine::signin::SignInService::Of(c.engine()).IsAuthenticated();
    }));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(kai->Run([](GameClient& c) { return NoticeShows(c, "Play offline"); }));
    ASSERT_TRUE(kai->Press("Registration Notices/Notice/Window/Buttons/Close"));
    EXPECT_TRUE(kai->WaitFor([](GameClient& c) { return NoticeShows(c, "Register"); }))
        << "going back on playing offline continues with the login";
}

TEST_F(SceneFlowTest, TheStoreAndPracticeScreensLeadBackToTheMenu) {
    StartServers(version_);
    TempFolder folder;
    auto kai = Client("kai", folder);
    RegisterThroughTheScenes(*kai, "Kai");

    ASSERT_TRUE(kai->Press("Menu Screen/Store"));
    ASSERT_TRUE(kai->WaitForScene("Loja"));
    EXPECT_TRUE(kai->WaitFor([](GameClient& c) {
        engine::Text* name = FindAt<engine::Text>(c.engine(), "Store Screen/Character/Name");
        return name && name->text == "Kairo";
    })) << "the store shows the profile's character";
    ASSERT_TRUE(kai->Press("Store Screen/Back"));
    ASSERT_TRUE(kai->WaitForScene("Game"));

    ASSERT_TRUE(kai->Press("Menu Screen/Practice"));
    ASSERT_TRUE(kai->WaitForScene("Practice"));
    EXPECT_TRUE(kai->WaitFor([](GameClient& c) {
        PracticeArena* practice = c.engine().FindComponent<PracticeArena>();
        return practice && practice->Fighter() && practice->Dummy();
    }));
    ASSERT_TRUE(kai->Press("Practice Overlay/Back"));
    ASSERT_TRUE(kai->WaitForScene("Game"));
    // Escape pauses practice as it pauses a match: Resume goes on, Leave goes back to the menu.
    ASSERT_TRUE(kai->Press("Menu Screen/Practice"));
    ASSERT_TRUE(kai->WaitForScene("Practice"));
    auto paused = [](GameClient& c) {
        PracticePause* p = c.engine().FindComponent<PracticePause>();
        return p && p->IsOpen() && FindObject(c.engine(), "PracticeArena/Pause/View")->activeInHierarchy();
    };
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return c.engine().FindComponent<PracticePause>() != nullptr; }));
    kai->Tap(engine::KeyCode::Escape);
    ASSERT_TRUE(kai->WaitFor(paused));
    ASSERT_TRUE(kai->Press("PracticeArena/Pause/Close"));
    EXPECT_TRUE(kai->WaitFor([paused](GameClient& c) { return !paused(c); }));
    kai->Tap(engine::KeyCode::Escape);
    ASSERT_TRUE(kai->WaitFor(paused));
    ASSERT_TRUE(kai->Press("PracticeArena/Pause/Confirm"));
    ASSERT_TRUE(kai->WaitForScene("Game"));

    // The sound button switches the sound and the picture it shows.
    const bool before = kai->Run([](GameClient&) { return static_cast<bool>(StaticComponents::instance->soundManager->SoundEnabled); });
    ASSERT_TRUE(kai->Press("Menu Screen/Sound"));
    EXPECT_TRUE(kai->WaitFor([before](GameClient& c) {
        return static_cast<bool>(StaticComponents::instance->soundManager->SoundEnabled) != before &&
               FindObject(c.engine(), "Menu Screen/Sound/IconOff")->activeSelf() == before;
    }));
}

// The loader's outcomes through the real loader scene: a backend publishing another version keeps
// the player there with the outdated message, and an unreachable backend is asked again and again.
TEST_F(SceneFlowTest, TheEmbeddedServersRefuseLogFilesThatAreSymbolicLinks) {
    for (const char* name : {"backend.log", "server.log"}) {
        TempFolder folder;
        const auto target = folder.path() / "elsewhere.txt";
        std::ofstream(target) << "untouched\n";
        std::filesystem::create_symlink(target, folder.path() / name);
        EmbeddedSettings s;
        s.folder = folder.path();
        std::string error;
        EXPECT_FALSE(EmbeddedServers::Start(s, error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
        std::ifstream in(target);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "untouched\n") << name;
    }
}

TEST_F(SceneFlowTest, TheLoaderStopsAnOutdatedBuild) {
    StartServers(version_ + 1);
    TempFolder folder;
    auto kai = Client("kai", folder);
    const std::string outdated = data_->web->outdatedFeedback.front().titulo;
    EXPECT_TRUE(kai->WaitFor([outdated](GameClient& c) {
        return FindAt<engine::Text>(c.engine(), "Loader Screen/Status")->text == outdated;
    })) << kai->TextAt("Loader Screen/Status");
    EXPECT_EQ(kai->Scene(), "Loader");
}

TEST_F(SceneFlowTest, TheLoaderKeepsAskingAnUnreachableBackend) {
    settings_ = AuthoredSceneSettings(*data_);
    settings_.web.baseAddress = "http://127.0.0.1:1";
    settings_.web.retryDelay = 0.05f;
    TempFolder folder;
    auto kai = Client("kai", folder);
    const std::vector<std::string> texts = data_->web->loadingTexts;
    // Two failed rounds, the loading texts shown meanwhile, and no way on.
    EXPECT_TRUE(kai->WaitFor([](GameClient&) {
        const auto& entries = engine::LogSink::Current().Entries();
        return std::count_if(entries.begin(), entries.end(),
                             [](const engine::LogEntry& e) { return e.text.find("Try Again") != std::string::npos; }) >= 2;
    }));
    const std::string shown = kai->TextAt("Loader Screen/Status");
    EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
    EXPECT_EQ(kai->Scene(), "Loader");
}

TEST(HostPortTest, ParsesOnlyHostAndPort) {
    struct Case {
        std::string text;
        bool ok;
        std::string host;
        int port;
    };
    const Case cases[] = {
        {"127.0.0.1:7777", true, "127.0.0.1", 7777},
        {"arena.example.com:1", true, "arena.example.com", 1},
        {"[::1]:65535", true, "[::1]", 65535},
        {"localhost", false, "", 0},
        {":7777", false, "", 0},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:77x", false, "", 0},
        {"ho st:7777", false, "", 0},
        {"user@host:7777", false, "", 0},
    };
    for (const Case& k : cases) {
        Host h;
        std::string error;
        EXPECT_EQ(ParseHostPort(k.text, h, error), k.ok) << k.text;
        if (k.ok) {
            EXPECT_EQ(h.ipToConnect, k.host) << k.text;
            EXPECT_EQ(h.port, k.port) << k.text;
        } else {
            EXPECT_FALSE(error.empty()) << k.text;
        }
    }
}

TEST(ServerListTest, TheChosenServerComesFirstOnce) {
    const HostConfig mine{"This computer", "icon:map", {Host{"127.0.0.1", 4000}}};
    const std::vector<HostConfig> authored = {HostConfig{"Local", "", {Host{"127.0.0.1", 4000}}},
                                              HostConfig{"Europe", "", {Host{"eu.example.com", 7777}}}};
    const auto list = ServerListWith(mine, authored);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].country, "This computer");
    EXPECT_EQ(list[1].country, "Europe");
    EXPECT_EQ(ServerListWith(HostConfig{}, authored).size(), 2u) << "an entry without a host is left out";
}

}  // namespace
}  // namespace arena::scenes_test
