// The player's own defeat: the defeat screen, its advertisement, the pause dialog holding it back,
// and the respawn and leave buttons.
#include "MatchFixture.hpp"
#include "fighter/RPCS.hpp"
#include "platform/core/Input.hpp"
#include "platform/signin/ScoreReceipt.hpp"
#include "web/GlobalRankingInsert.hpp"
#include "web/PendingScores.hpp"
#include "web/SocialManager.hpp"

namespace arena::test {
namespace {

// Defeats the local player through a server call on the room object, then steps the match frame by
// frame and checks the defeat screen, the advertisement and the messages sent to the room. The
// buttons become usable only after a wait of about 1 s, or 60 frames, and after the interstitial
// if one is shown. Tests that are not about advertising turn the interstitial off and step 65
// frames to get past the wait. An open pause dialog delays the screen itself, not the record that
// a defeat is due.
class DefeatScreenTest : public MatchWorld {
protected:
    DefeatScreenTest() { CreateRoom(); }
    ArenaNotice& Screen() { return *match.defeatNotice; }
    void Defeated() { ServerCall(kRoomObject, "SetRespawEnabled", {engine::net::Value(0)}); }
    // All three flags are needed: after the leave button is pressed both buttons refuse input,
    // whether or not they are still drawn.
    bool ButtonsUsable() {
        return Screen().buttonsShown.Get() && Screen().confirmInteractable.Get() && Screen().closeInteractable.Get();
    }
    void WaitForInterstitial() {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on
        // without an advertisement.
        ASSERT_TRUE(FramesUntil([&] { return ads->IsInterstitialReady(); }, 120));
        Frame();  // its notification reaches the advertising component
    }
};

TEST_F(DefeatScreenTest, ButtonsAppearAfterTheInterstitialThatFollowsTheWait) {
    WaitForInterstitial();
    Defeated();
    EXPECT_TRUE(match.defeatController->IsDefeatShow());
    EXPECT_TRUE(Screen().IsOpen());
    EXPECT_EQ(Screen().tittleText.Text(), "Defeated!");
    EXPECT_EQ(Screen().descriptionText.Text(), "Loading next game");
    EXPECT_FALSE(Screen().buttonsShown.Get());

    // 57 frames are 0.95 s and the next 5 make 62, or 1.03 s, so the two checks stand on either
    // side of the 1 s wait.
    Frames(57);  // just under 1 s
    EXPECT_EQ(ads->Panel(), engine::AdPanel::None);
    Frames(5);
    EXPECT_EQ(ads->Panel(), engine::AdPanel::Interstitial);
    EXPECT_FALSE(Screen().buttonsShown.Get()) << "the buttons wait for the advertisement";

    // Nothing is pressed here: the advertisement has to end by itself within 200 frames.
    ASSERT_TRUE(FramesUntil([&] { return ButtonsUsable(); }, 200));
    EXPECT_EQ(ads->Panel(), engine::AdPanel::None);
}

TEST_F(DefeatScreenTest, WithoutAnInterstitialOrWithTheChatOpenTheButtonsComeAfterTheWait) {
    struct Case {
        const char* what;
        bool adReady;
        bool chatOpen;
    };
    // Both cases run in the same match, one after the other, so each has to leave the screen
    // closed for the next.
    for (const Case c : {Case{"no interstitial loaded", false, false}, Case{"chat open", true, true}}) {
        ads->settings.interstitialFill = c.adReady;
        if (c.adReady) {
            // The first case switched the fill off, so this one asks for an advertisement itself
            // once the fill is on again.
            ads->LoadInterstitial();
            WaitForInterstitial();
        }
        match.arenaConfig->OpenCloseChat(c.chatOpen);
        Defeated();
        // 58 frames are 0.97 s and 62 are 1.03 s: the wait is as long as with an advertisement,
        // only the interstitial is left out.
        Frames(58);
        EXPECT_FALSE(Screen().buttonsShown.Get()) << c.what;
        Frames(4);
        EXPECT_TRUE(ButtonsUsable()) << c.what;
        EXPECT_EQ(ads->Panel(), engine::AdPanel::None) << c.what;
        // Closes the screen, so that the next case's defeat opens it afresh.
        Screen().PressConfirm();
    }
}

TEST_F(DefeatScreenTest, RespawnClosesTheScreenAndAsksTheRoomForAFighter) {
    ads->settings.interstitialFill = false;
    Defeated();
    Frames(65);
    ASSERT_TRUE(ButtonsUsable());
    // Drops what was sent before the press, so the count below covers the respawn request alone.
    transport->sent.clear();
    Screen().PressConfirm();
    EXPECT_FALSE(Screen().IsOpen());
    EXPECT_FALSE(match.defeatController->IsDefeatShow());
    auto respawns = Sent("RespawPlayer");
    ASSERT_EQ(respawns.size(), 1u);
    EXPECT_EQ(respawns[0].view, kRoomObject);
    // The last of the four carries the score badge, as the respawn test in DefeatTest.cpp checks.
    EXPECT_EQ(respawns[0].args.size(), 4u);
    Screen().PressConfirm();
    EXPECT_EQ(Sent("RespawPlayer").size(), 1u) << "the closed screen takes no second press";
}

TEST_F(DefeatScreenTest, LeaveAsksToAbandonTheMatchAndDropsTheMoneyMultiplier) {
    ads->settings.interstitialFill = false;
    Defeated();
    Frames(65);
    // Set after the defeat because OnPlayerDefeated resets the multiplier as well; the zero below
    // then has to come from the leave button.
    match.defeatEnemyController->SetAdditionalMoney(2);
    Screen().PressClose();
    EXPECT_EQ(Sent("AbandonarPartida").size(), 1u);
    EXPECT_EQ(match.defeatEnemyController->additionalMoney.Get(), 0);
    // With both buttons off, a second press cannot ask to leave again or to respawn.
    EXPECT_FALSE(Screen().confirmInteractable.Get());
    EXPECT_FALSE(Screen().closeInteractable.Get());
}

TEST_F(DefeatScreenTest, LeavingFromTheDefeatScreenKeepsTheVisitsRankingScore) {
    const std::string uid = "u00000000000000000000000000000009";
    social->Register(GlobalUserInfo("Kai"), uid);
    // A key pair made on the spot is enough, because the receipt is only compared as text: it must
    // reach the queue unchanged.
    const std::string receipt = engine::signin::EncodeReceipt(
        {uid, "000000000000000000000000000000aa", 2, 1, 1, 2}, engine::signin::KeyPair::Generate());
    // Two increases make the score of 2 that the queued entry must hold.
    rankingInsert->Increase();
    rankingInsert->Increase();
    ServerCall(engine::net::kSessionView, "ScoreReceipt", {engine::net::Value(receipt)});
    EXPECT_EQ(rankingInsert->Receipt(), receipt) << "the server's receipt reaches the visit's score";
    ads->settings.interstitialFill = false;
    Defeated();
    Frames(65);
    Screen().PressClose();
    EXPECT_EQ(Sent("AbandonarPartida").size(), 1u);
    const std::vector<PendingScore> queued = PendingScores::Queued();
    ASSERT_EQ(queued.size(), 1u) << "the score is saved for upload, as from the pause menu";
    EXPECT_EQ(queued[0].score, 2);
    EXPECT_EQ(queued[0].character, "hero");
    EXPECT_EQ(queued[0].receipt, receipt);
    // The score has moved to the queue, so the visit's own counter is back at zero.
    EXPECT_EQ(rankingInsert->score.Value(), 0);
}

TEST_F(DefeatScreenTest, ADefeatDuringThePauseDialogOpensWhenTheDialogCloses) {
    ads->settings.interstitialFill = false;
    match.pauseArena->PauseGame();
    ASSERT_TRUE(match.pauseNotice->IsOpen());
    Defeated();
    // The controller already counts the defeat as showing while the screen is still closed; the
    // two flags differ only in this state.
    EXPECT_TRUE(match.defeatController->IsDefeatShow());
    EXPECT_FALSE(Screen().IsOpen()) << "held back while the pause dialog is open";
    // Longer than the 1 s wait, so passing time alone must not open the screen.
    Frames(70);
    EXPECT_FALSE(Screen().IsOpen());

    match.pauseNotice->PressClose();
    EXPECT_FALSE(match.pauseArena->Pause());
    // No frame is stepped in between: closing the dialog opens the held screen within the same
    // call.
    EXPECT_TRUE(Screen().IsOpen());
    Frames(65);
    EXPECT_TRUE(ButtonsUsable());
}

TEST_F(DefeatScreenTest, EscapeOpensThePauseDialogExceptDuringTheDefeatScreen) {
    ads->settings.interstitialFill = false;
    Defeated();
    Press(engine::KeyCode::Escape);
    // The key has to come up first, or the later Press would not be a new key stroke.
    Release(engine::KeyCode::Escape);
    EXPECT_FALSE(match.pauseArena->Pause());
    // The confirm button takes a press only after the wait.
    Frames(65);
    Screen().PressConfirm();
    Press(engine::KeyCode::Escape);
    EXPECT_TRUE(match.pauseArena->Pause());
    EXPECT_EQ(match.pauseNotice->tittleText.Text(), "Pause");
}

}  // namespace
}  // namespace arena::test
