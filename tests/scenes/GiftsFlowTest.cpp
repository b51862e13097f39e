// The menu's goals and gifts end to end, headless, against the embedded web backend and game
// server, through the windows' own controls: a kill mission accepted, won in a real match and
// claimed; a mission declined; a mission of several steps; the daily reward once per UTC day and
// again when its answer was lost; redeem codes and their errors; a roulette spin.
#include <algorithm>
#include <ctime>
#include <fstream>

#include "SceneTestSupport.hpp"
#include "core/GameData.hpp"
#include "scenes/GameDataLoader.hpp"
#include "core/SceneRegistries.hpp"
#include "core/StaticComponents.hpp"
#include "economy/CoinManager.hpp"
#include "economy/RewardedVideo.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/GlobalInput.hpp"
#include "fighter/PlayerInstance.hpp"
#include "missions/GlobalMissionManager.hpp"
#include "missions/GlobalMissionMenu.hpp"
#include "missions/Rewards.hpp"
#include "network/ArenaChat.hpp"
#include "network/NetworkClient.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/signin/SignInService.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "rewards/RewardData.hpp"
#include "rewards/RewardManager.hpp"
#include "rewards/RouletteMotor.hpp"
#include "scenes/EmbeddedServers.hpp"
#include "ui/CSSMotor.hpp"
#include "ui/ChoiceMenu.hpp"
#include "ui/ChoiceSlot.hpp"
#include "ui/NoticeMotor.hpp"

namespace arena::scenes_test {
namespace {

// Seconds in a UTC day, the unit in which the tests move the backend's clock.
constexpr std::int64_t kDay = 86400;

// Looks the window up anew on each call, because a scene change replaces its objects. The result
// can be null in a scene without missions.
GlobalMissionMenu* Missions(GameClient& c) { return c.engine().FindComponent<GlobalMissionMenu>(); }

// Every test runs real clients against servers started in this process, and both sides get their
// packs and codes from the same authored data. The backend takes its time from a file, so a test
// can move the day forward without waiting. Each player has a folder of their own, which is what a
// restarted client finds its saved state in.
class GiftsFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = LoadGameData(DataDir());
        now_ = static_cast<std::int64_t>(std::time(nullptr));
        // Written before the servers start, so that the backend finds a valid time from its first
        // request on.
        SetClock(now_);
        EmbeddedSettings s;
        s.folder = serverFolder_.path();
        s.version = data_->settings.version;
        s.dailyPacks = data_->rewards->DailyIds();
        for (const LocalRedeemCode& c : data_->rewards->localCodes)
            s.codes.push_back({c.code, c.coinType, c.amount, c.characterId});
        // A code the backend accepts but whose character no client knows. It is the way to reach
        // the client's own "Character not found" after a successful answer from the server.
        s.codes.push_back({"GHOST-FIGHTER", 0, 0, "no-such-fighter"});
        s.testClockFile = clockFile_;
        // The daily test sets the clock to one hour past the next UTC midnight, at most 25 hours
        // ahead of the time the client signs with, so three days leave ample room.
        s.signatureWindow = 3 * kDay;  // the client signs with the real time while the backend's day moves
        std::string error;
        servers_ = EmbeddedServers::Start(s, error);
        // The next lines ask servers_ for its addresses, so a failed start has to end the setup
        // here.
        ASSERT_TRUE(servers_) << error;
        settings_ = AuthoredSceneSettings(*data_);
        settings_.web.baseAddress = servers_->BackendBase();
        settings_.servers = ServerListWith(servers_->ServerEntry(), settings_.servers);
    }

    void SetClock(std::int64_t unixSeconds) {
        // Replaces the old content. The stream is a temporary, so it is flushed and closed by the
        // end of the statement and the new time is in the file when the call returns.
        std::ofstream(clockFile_) << unixSeconds << "\n";
    }

    std::unique_ptr<GameThread> Player(TempFolder& folder, const std::string& name) {
        // A new folder has no account, so the client comes up in the registration scene, and
        // typing a name there leads on to the menu. The checks are EXPECT because ASSERT can't be
        // used in a function that returns a value; a failure is recorded and the client is still
        // handed back.
        auto g = std::make_unique<GameThread>(name, folder.path(), settings_);
        EXPECT_TRUE(g->ok()) << g->error();
        EXPECT_TRUE(g->WaitForScene("Cadastro"));
        EXPECT_TRUE(g->WaitFor([](GameClient& c) { return NoticeShows(c, "Register"); }));
        EXPECT_TRUE(g->Type([](GameClient& c) { return Notice(c)->_ui.inputField; }, name));
        EXPECT_TRUE(g->Press([](GameClient& c) -> engine::Selectable* { return Notice(c)->_ui.confirmButton; }));
        EXPECT_TRUE(g->WaitForScene("Game")) << g->Scene();
        return g;
    }

    /// The mission window on the missions of type entry `type` (0 fighters, 1 forms, 2 items, 3 coins).
    void OpenMissions(GameThread& g, int type) {
        // Two windows lie on the way: the type menu, then the missions of the chosen type. The
        // last wait makes sure that the main button is there before a caller reads or presses it.
        // An ASSERT that fails here leaves this helper but not the test.
        ASSERT_TRUE(g.Press("Menu Screen/Missions"));
        ASSERT_TRUE(g.Press([type](GameClient& c) -> engine::Selectable* {
            auto* slot = FindAt<ChoiceSlot>(c.engine(), "Menu Windows/Mission Types/Slot " + std::to_string(type));
            return slot ? slot->button : nullptr;
        }));
        ASSERT_TRUE(g.WaitFor([](GameClient& c) { return FindObject(c.engine(), "Menu Windows/Missions/Main")->activeInHierarchy(); }));
    }
    /// The main button's text and the first objective line, once the button reads `button`.
    std::string MainButton(GameThread& g) {
        return g.Run([](GameClient& c) { return Missions(c)->_ui.buttonText.Text(); });
    }
    std::string Objective(GameThread& g, size_t k) {
        return g.Run([k](GameClient& c) { return Missions(c)->_ui.slot[k].Text(); });
    }
    bool PressMain(GameThread& g) { return g.Press("Menu Windows/Missions/Main"); }
    void CloseMissions(GameThread& g) {
        // The missions lie on top of the type menu, so they are closed first.
        ASSERT_TRUE(g.Press("Menu Windows/Missions/Close"));
        ASSERT_TRUE(g.Press("Menu Windows/Mission Types/Close"));
    }

    /// Waits for the notice with `title` and gives its text.
    std::string NoticeText(GameThread& g, const std::string& title) {
        // The title alone doesn't mean that the notice can be answered; one of its two buttons
        // must be active too, so that a PressNotice right afterwards has something to press. The
        // current title and text are printed if the wait fails, which tells which notice came
        // instead.
        EXPECT_TRUE(g.WaitFor([title](GameClient& c) {
            NoticeMotor* n = Notice(c);
            return NoticeShows(c, title) && (n->_ui.closeButton->gameObject().activeSelf() ||
                                             n->_ui.confirmButton->gameObject().activeSelf());
        })) << g.Run([](GameClient& c) { return Notice(c)->_ui.tittleText->text + ": " + Notice(c)->_ui.descriptionText->text; });
        return g.Run([](GameClient& c) { return Notice(c)->_ui.descriptionText->text; });
    }
    bool PressNotice(GameThread& g, bool confirm) {
        return g.Press([confirm](GameClient& c) -> engine::Selectable* {
            return confirm ? Notice(c)->_ui.confirmButton : Notice(c)->_ui.closeButton;
        });
    }
    static int Balance(GameThread& g, CoinType type) {
        return g.Run([type](GameClient&) { return CoinManager::Registered()->Get(type); });
    }
    static int Items(GameThread& g, int id) {
        // An item never received has no entry and counts as 0.
        return g.Run([id](GameClient&) { return engine::GuardedPrefs::GetInt(BeanReward::ItemKey(id), 0); });
    }

    std::int64_t now_ = 0;
    std::shared_ptr<const GameData> data_;
    TempFolder serverFolder_, kaiFolder_, zedFolder_;
    // Initialised from serverFolder_, and members are initialised in the order of declaration, so
    // the folders must stay above this line.
    fs::path clockFile_ = serverFolder_.path() / "clock";
    // Declared after the folders, so the servers are stopped before the directory they work in
    // goes away.
    std::unique_ptr<EmbeddedServers> servers_;
    SceneSettings settings_;
};

// Gives the local player's fighter when a hit would count, and null otherwise: outside a match,
// before a spawn, while damage is ignored, or once defeated. The arena is tested first because the
// input is reached through it.
PlayerInstance* VulnerableFighter() {
    PlayerInstance* mine = ArenaComponents::instance ? ArenaComponents::instance->GlobalInput->Instance() : nullptr;
    return mine && !mine->IgnoreDamage && !mine->Dead ? mine : nullptr;
}

// Kai holds the mission and Zed supplies the defeats. Zed's client applies the damage to its own
// fighter in Kai's name, so the score on Kai's side has to arrive through the game server.
TEST_F(GiftsFlowTest, AKillMissionIsAcceptedWonInAMatchWithItsNoticeAndClaimedAndAnotherDeclined) {
    auto kai = Player(kaiFolder_, "Kai");
    auto zed = Player(zedFolder_, "Zed");

    // The item missions: the first (3 defeats, repeats) accepted, which locks the others of its type.
    OpenMissions(*kai, 2);
    EXPECT_EQ(MainButton(*kai), "Accept");
    EXPECT_EQ(Objective(*kai, 0), "defeat 3");
    ASSERT_TRUE(PressMain(*kai));
    EXPECT_EQ(MainButton(*kai), "Decline");
    // The objective reads goal first and then progress: "defeat 3/0" is none of three, and the
    // progress part is absent until the mission is accepted.
    EXPECT_EQ(Objective(*kai, 0), "defeat 3/0");
    ASSERT_TRUE(kai->Press("Menu Windows/Missions/Mission 1"));
    // With mission 0 accepted, another one of the same type can be looked at but not taken: its
    // button has no text and does not react.
    EXPECT_EQ(MainButton(*kai), "");
    EXPECT_FALSE(kai->Run([](GameClient& c) { return FindAt<engine::Button>(c.engine(), "Menu Windows/Missions/Main")->interactable; }));
    // Selects the accepted mission again, so the window is left as it was found.
    ASSERT_TRUE(kai->Press("Menu Windows/Missions/Mission 0"));
    CloseMissions(*kai);

    // A coin mission accepted and declined: nothing of it is kept.
    OpenMissions(*kai, 3);
    ASSERT_TRUE(PressMain(*kai));
    ASSERT_EQ(MainButton(*kai), "Decline");
    ASSERT_TRUE(PressMain(*kai));
    EXPECT_EQ(MainButton(*kai), "Accept");
    // One entry remains, the item mission. A declined mission must be removed, not just shown as
    // open again.
    EXPECT_EQ(kai->Run([](GameClient&) { return StaticComponents::instance->Mission->data.size(); }), 1u);
    CloseMissions(*kai);

    // A match: Kai's room, Zed joins; Kai defeats Zed three times.
    ASSERT_TRUE(kai->Press("Menu Screen/CreateRoom"));
    // Each screen is waited for before it is used. The form's apply button serves both the first
    // and the last screen, so pressing too early could act on the wrong one.
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return OnScreen(c, CreateRoomChoice::Screen::RoomInfo); }));
    ASSERT_TRUE(kai->Type([](GameClient& c) { return FormInput(c, 0); }, "Mission run"));
    ASSERT_TRUE(kai->Press([](GameClient& c) -> engine::Selectable* { return CreationForm(c)->_ui.apply_Button; }));
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return OnScreen(c, CreateRoomChoice::Screen::RoomConfig); }));
    ASSERT_TRUE(kai->Press([](GameClient& c) -> engine::Selectable* { return CreationMenu(c)->_ui.applyButton; }));
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return OnScreen(c, CreateRoomChoice::Screen::Map); }));
    ASSERT_TRUE(kai->Press([](GameClient& c) -> engine::Selectable* { return CreationMenu(c)->ui.slotData[0]->button; }));
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return OnScreen(c, CreateRoomChoice::Screen::RoomOptions); }));
    ASSERT_TRUE(kai->Press([](GameClient& c) -> engine::Selectable* { return CreationForm(c)->_ui.apply_Button; }));
    ASSERT_TRUE(kai->WaitForScene("Multiplayer"));
    ASSERT_TRUE(kai->Press("Match/Respawn"));
    ASSERT_TRUE(zed->Press("Menu Screen/Play"));
    ASSERT_TRUE(zed->Press("Menu Windows/Room List/Tab Open"));
    ASSERT_TRUE(zed->Press("Menu Windows/Room List/Room 0"));
    ASSERT_TRUE(zed->WaitForScene("Multiplayer"));
    ASSERT_TRUE(zed->Press("Match/Respawn"));
    // The damage below carries this id, which is what credits the defeat to Kai.
    const int kaiId = kai->Run([](GameClient&) { return static_cast<int>(StaticComponents::instance->networkClient->LocalPlayerId()); });
    for (int kill = 1; kill <= 3; ++kill) {
        SCOPED_TRACE(kill);
        // The condition also does the work: it is tried again until the fighter can be hurt, deals
        // one hit and then returns true, which ends the wait. So there is one hit per round,
        // however long the protection after a spawn lasts.
        ASSERT_TRUE(zed->WaitFor([kaiId](GameClient&) {
            PlayerInstance* mine = VulnerableFighter();
            if (mine) mine->Health()->OnDamage(1.0f, kaiId);
            return mine != nullptr;
        }, 30000ms));
        ASSERT_TRUE(zed->WaitFor([](GameClient& c) { return FindAt<engine::Text>(c.engine(), "Match/DefeatScreen/View/Title")->text == "Defeated!"; }));
        // Progress travels over the network, so it is waited for. Asking for exactly the current
        // number of kills shows a lost defeat as a timeout. The null and empty checks cover the
        // time before there is any progress to read.
        ASSERT_TRUE(kai->WaitFor([kill](GameClient&) {
            const GlobalMissionProgress* p = StaticComponents::instance->Mission->GetProgress(5);
            return p && !p->scoreData.empty() && p->scoreData[0].Score == kill;
        }));
        // Zed has to come back for the next round; after the third defeat there is none.
        if (kill < 3) {
            ASSERT_TRUE(zed->Press("Match/DefeatScreen/View/Confirm"));
        }
    }
    // Counts the lines instead of looking for one, so a message announced twice before this check
    // would not pass.
    EXPECT_TRUE(kai->WaitFor([](GameClient&) {
        const auto& log = ArenaComponents::instance->arenaChat->messageList;
        return std::count(log.begin(), log.end(), "Mission complete!") == 1;
    }));

    // Back in the menu the mission shows its progress and pays its item.
    ASSERT_TRUE(kai->Press("Match/Pause"));
    ASSERT_TRUE(kai->Press("Match/PauseDialog/View/Confirm"));
    ASSERT_TRUE(kai->WaitForScene("Game"));
    // Taken before the claim, so the test rests on the difference and not on what a new player
    // owns.
    const int pods = Items(*kai, 1);
    OpenMissions(*kai, 2);
    EXPECT_EQ(Objective(*kai, 0), "defeat 3/3");
    ASSERT_EQ(MainButton(*kai), "Finish");
    ASSERT_TRUE(PressMain(*kai));
    EXPECT_EQ(NoticeText(*kai, "Reward"), "Congrats! Prize: Energy pod");
    // The item is already there while the notice is still open, so the grant does not depend on
    // closing it.
    EXPECT_EQ(Items(*kai, 1), pods + 1);
    ASSERT_TRUE(PressNotice(*kai, false));
    // A repeating mission comes back at the same step.
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return FindObject(c.engine(), "Menu Windows/Missions/Main")->activeInHierarchy(); }));
    // Claiming clears both the acceptance and the count: the text is back to "defeat 3" with no
    // progress behind it.
    EXPECT_EQ(MainButton(*kai), "Accept");
    EXPECT_EQ(Objective(*kai, 0), "defeat 3");
}

// One claim pays for one step and moves on to the next, which has to be accepted separately. The
// restart then shows that both the step reached and its acceptance were saved.
TEST_F(GiftsFlowTest, AMissionOfSeveralStepsMovesOnOneStepPerClaimAndSurvivesARestart) {
    auto kai = Player(kaiFolder_, "Kai");
    OpenMissions(*kai, 0);
    ASSERT_TRUE(PressMain(*kai));
    ASSERT_EQ(MainButton(*kai), "Decline");
    // Five defeats counted as a match counts them (the match itself is the test above).
    kai->Run([](GameClient&) {
        // Scores go straight into the mission data while the window is open, without a match.
        for (int i = 0; i < 5; ++i) StaticComponents::instance->Mission->InsertScore(nullptr, 0);
        return 0;
    });
    CloseMissions(*kai);
    const int gold = Balance(*kai, CoinType::Yellow);
    // Opened again so that the button is filled from the new score; it read "Decline" before the
    // defeats were counted.
    OpenMissions(*kai, 0);
    ASSERT_EQ(MainButton(*kai), "Finish");
    ASSERT_TRUE(PressMain(*kai));
    EXPECT_EQ(NoticeText(*kai, "Reward"), "Congrats! Prize: 200 Gold");
    EXPECT_EQ(Balance(*kai, CoinType::Yellow), gold + 200);
    ASSERT_TRUE(PressNotice(*kai, false));
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return FindObject(c.engine(), "Menu Windows/Missions/Main")->activeInHierarchy(); }));
    // The window stays on the same mission but already describes the second step.
    EXPECT_EQ(kai->Run([](GameClient& c) { return Missions(c)->_ui.tittle_text.Text(); }),
              "Defeat 10 opponents on the second map.");
    EXPECT_EQ(MainButton(*kai), "Accept");
    ASSERT_TRUE(PressMain(*kai));
    // Ends the first client completely before another one opens the same folder, so two never
    // write to the same save.
    kai.reset();

    // A later start: the second step is still the accepted one.
    auto again = std::make_unique<GameThread>("kai", kaiFolder_.path(), settings_);
    ASSERT_TRUE(again->WaitForScene("Game"));
    OpenMissions(*again, 0);
    EXPECT_EQ(MainButton(*again), "Decline");
    EXPECT_EQ(Objective(*again, 0), "defeat 10/0");
}

// In the store the missions follow the character on show, so no type is chosen first, and the same
// window component is used under another parent object.
TEST_F(GiftsFlowTest, TheCharacterStoreShowsTheMissionsOfTheShownCharacter) {
    auto kai = Player(kaiFolder_, "Kai");
    ASSERT_TRUE(kai->Press("Menu Screen/Store"));
    ASSERT_TRUE(kai->WaitForScene("Loja"));
    ASSERT_TRUE(kai->Press("Store Screen/Missions"));
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return FindObject(c.engine(), "Store Windows/Missions/Main")->activeInHierarchy(); }));
    // The placeholder turns a missing window into a readable mismatch instead of a null access.
    EXPECT_EQ(kai->Run([](GameClient& c) { return Missions(c) ? Missions(c)->_ui.tittle_text.Text() : std::string("<none>"); }),
              "Playing Kairo, defeat 8 opponents.");
    EXPECT_EQ(kai->Run([](GameClient& c) { return Missions(c)->_ui.buttonText.Text(); }), "Accept");
    // Closing returns to the store, not to a type menu.
    ASSERT_TRUE(kai->Press("Store Windows/Missions/Close"));
    EXPECT_TRUE(kai->WaitFor([](GameClient& c) { return !FindObject(c.engine(), "Store Windows/Missions/Main")->activeInHierarchy(); }));
    // From the menu, closing the missions leaves the type menu to be closed as well. Here that
    // menu was never opened and must not appear.
    EXPECT_FALSE(kai->Run([](GameClient& c) { return FindObject(c.engine(), "Store Windows/Mission Types/Close")->activeInHierarchy(); }));
}

// Covers three cases in a row: a second claim on the same day, a new pack on the next day, and a
// claim which the backend has counted but the client never received. The last one must be paid
// again, and just once.
TEST_F(GiftsFlowTest, TheDailyRewardIsGrantedOncePerUtcDayAndAgainWhenItsAnswerWasLost) {
    auto kai = Player(kaiFolder_, "Kai");
    ASSERT_TRUE(kai->Press("Menu Screen/DailyReward"));
    EXPECT_EQ(NoticeText(*kai, "Reward"), "Here is your reward!");
    EXPECT_EQ(kai->Run([](GameClient& c) { return Notice(c)->_ui.iconText->text; }), "150 Gold coins");
    // A new player starts without coins, so the balance is the first reward of the pack and
    // nothing else.
    EXPECT_EQ(Balance(*kai, CoinType::Yellow), 150);
    EXPECT_EQ(Balance(*kai, CoinType::Red), 0) << "only the first reward of the pack";
    ASSERT_TRUE(PressNotice(*kai, false));

    ASSERT_TRUE(kai->Press("Menu Screen/DailyReward"));
    EXPECT_EQ(NoticeText(*kai, "error"), "Reward has already been delivered today!");
    ASSERT_TRUE(PressNotice(*kai, false));
    EXPECT_EQ(Balance(*kai, CoinType::Yellow), 150);

    // The next UTC day brings the next pack; suppose its answer never reached the client.
    SetClock(now_ - now_ % kDay + kDay + 3600);
    ASSERT_TRUE(kai->Press("Menu Screen/DailyReward"));
    EXPECT_EQ(NoticeText(*kai, "Reward"), "Here is your reward!");
    ASSERT_TRUE(PressNotice(*kai, false));
    EXPECT_EQ(Items(*kai, 0), 1);
    // Recreates the lost answer: the mark of the last received claim goes back to 1 and the
    // granted item is taken away. The backend keeps its record of the second claim, so the two
    // sides now disagree as they would after a dropped connection.
    kai->Run([](GameClient& c) {
        const std::string id = engine::signin::SignInService::Of(c.engine()).UserId();
        engine::GuardedPrefs::SetInt(RewardManager::ReceivedKey(id), 1);
        engine::GuardedPrefs::SetInt(BeanReward::ItemKey(0), 0);
        return 0;
    });
    ASSERT_TRUE(kai->Press("Menu Screen/DailyReward"));
    // The backend gives the same claim again, and the client accepts it because its own mark is
    // older.
    EXPECT_EQ(NoticeText(*kai, "Reward"), "Here is your reward!");
    EXPECT_EQ(Items(*kai, 0), 1);
    ASSERT_TRUE(PressNotice(*kai, false));
    // Now the mark is up to date again, so a further press is refused and the item count stays at
    // 1.
    ASSERT_TRUE(kai->Press("Menu Screen/DailyReward"));
    EXPECT_EQ(NoticeText(*kai, "error"), "Reward has already been delivered today!");
    EXPECT_EQ(Items(*kai, 0), 1);
}

TEST_F(GiftsFlowTest, ACodeIsRedeemedOnceInAnyCaseAndEveryErrorIsShown) {
    auto kai = Player(kaiFolder_, "Kai");
    // Waits for the input state and not just for the window, as the outcome of the previous code
    // uses the same notice. Every caller therefore has to confirm an outcome before submitting the
    // next code.
    auto submit = [&](const std::string& code) {
        EXPECT_TRUE(kai->WaitFor([](GameClient& c) { return NoticeShows(c, "Code") && Notice(c)->onInput; }));
        EXPECT_TRUE(kai->Type([](GameClient& c) { return Notice(c)->_ui.inputField; }, code));
        EXPECT_TRUE(PressNotice(*kai, true));
    };
    ASSERT_TRUE(kai->Press("Menu Screen/Code"));
    submit("welcome");
    EXPECT_EQ(NoticeText(*kai, "Reward"), "Reward: Gold - 500");
    EXPECT_EQ(Balance(*kai, CoinType::Yellow), 500);
    ASSERT_TRUE(PressNotice(*kai, true));
    // The first row repeats the code just redeemed in another case. The last one is known to the
    // backend alone, so its error arises in the client after the server has accepted it.
    const std::pair<const char*, const char*> refused[] = {
        {"WeLcOmE", "already used"},
        {"no-such-code", "Code not Found"},
        {"x'--", "Code not Found"},
        {"ghost-fighter", "Character not found"},
    };
    for (const auto& [code, error] : refused) {
        SCOPED_TRACE(code);
        submit(code);
        EXPECT_EQ(NoticeText(*kai, "Error"), error);
        ASSERT_TRUE(PressNotice(*kai, true));
    }
    // A valid code after four refusals shows that an error leaves the window ready for use. This
    // one gives a character, so the Gold must still be 500 afterwards.
    submit("stone-fist");
    EXPECT_EQ(NoticeText(*kai, "Reward"), "Reward: Grum");
    EXPECT_TRUE(kai->Run([](GameClient&) { return engine::GuardedPrefs::GetBool(CharacterReward::OwnershipKey("03"), false); }));
    ASSERT_TRUE(PressNotice(*kai, true));
    EXPECT_EQ(Balance(*kai, CoinType::Yellow), 500);
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return NoticeShows(c, "Code") && Notice(c)->onInput; }));
    // While the window is asking for a code, its close button does work and ends the dialogue.
    ASSERT_TRUE(PressNotice(*kai, false));
    EXPECT_TRUE(kai->WaitFor([](GameClient& c) { return !Notice(c)->IsOpen(); }));
}

TEST_F(GiftsFlowTest, ARouletteSpinCostsAVideoLandsOnTheDrawnSlotAndCannotBeClosed) {
    auto kai = Player(kaiFolder_, "Kai");
    ASSERT_TRUE(kai->Press("Menu Screen/Roulette"));
    ASSERT_TRUE(kai->Press("Menu Windows/Roulette/Choice 1"));
    kai->Run([](GameClient& c) {
        // Shortens each step so that the wheel stops within the normal wait. It is set before the
        // spin, while the wheel is still at rest.
        FindAt<RouletteMotor>(c.engine(), "Menu Windows/Roulette")->delay = 0.02f;
        return 0;
    });
    ASSERT_TRUE(kai->Press("Menu Windows/Roulette/Spin", 30000ms));
    // Pressing Spin starts the video first, and the wheel turns when that has finished, which is
    // why the wait is long.
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return FindAt<RouletteMotor>(c.engine(), "Menu Windows/Roulette")->Spinning(); }, 30000ms));
    // Paid at once, then the wheel turns; closing is refused meanwhile.
    const std::string prize = kai->Run([](GameClient& c) { return FindAt<RouletteMotor>(c.engine(), "Menu Windows/Roulette")->reward->Description(); });
    ASSERT_TRUE(kai->Press("Menu Windows/Roulette/Close"));
    // The button could be pressed, but the window has to ignore it; the Spin object being active
    // shows that the roulette is still open.
    EXPECT_TRUE(kai->Run([](GameClient& c) { return FindObject(c.engine(), "Menu Windows/Roulette/Spin")->activeInHierarchy(); }));
    ASSERT_TRUE(kai->WaitFor([](GameClient& c) { return !FindAt<RouletteMotor>(c.engine(), "Menu Windows/Roulette")->Spinning(); }));
    // All of it is read in one Run, so the values belong to the same moment. The lit slot must be
    // the drawn one, and both the reward behind it and the text on it must match what was granted.
    EXPECT_TRUE(kai->Run([](GameClient& c) {
        RouletteMotor* m = FindAt<RouletteMotor>(c.engine(), "Menu Windows/Roulette");
        return m->ui.lastSlot == m->nextIndex && m->prizeData[static_cast<size_t>(m->nextIndex)].prize == m->reward &&
               m->ui.slot[static_cast<size_t>(m->nextIndex)]->description.Text() == m->reward->Description();
    }));
    EXPECT_EQ(kai->TextAt("Menu Windows/Roulette/Feedback"), "Prize: " + prize);
    // The same button closes the window once the wheel is at rest, so the refusal lasted no longer
    // than the spin.
    ASSERT_TRUE(kai->Press("Menu Windows/Roulette/Close"));
    EXPECT_TRUE(kai->WaitFor([](GameClient& c) { return !FindObject(c.engine(), "Menu Windows/Roulette/Spin")->activeInHierarchy(); }));
}

}  // namespace
}  // namespace arena::scenes_test
