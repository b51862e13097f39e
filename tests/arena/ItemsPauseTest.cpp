// The match HUD's bars and buttons, the arena items and the pause dialog.
#include <string>
#include <vector>

#include "../remote/MatchFixture.hpp"
#include "arena/MatchConfigurationUI.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/GlobalInput.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"
#include "platform/prefs/Prefs.hpp"

namespace arena::test {
namespace {

// Adds stock and button shortcuts to the match world. The tests press the HUD and dialog objects
// directly, then read the messages sent, the stored counts and the shown values.
class ItemsPauseTest : public MatchWorld {
protected:
    // Writes the stored count first and then reloads, because the item list keeps its own count in
    // memory and would otherwise still show the old one.
    void Stock(int item, int count) {
        engine::GuardedPrefs::SetInt("ItemPurchased" + std::to_string(item), count);
        items->LoadItemInfo();
    }
    HUDItemButton& Button(int i) { return match.hudItem->itemButton.at(static_cast<size_t>(i)); }
};

TEST_F(ItemsPauseTest, ItemButtonsFollowTheStockAtEachSpawn) {
    Stock(0, 2);
    Stock(1, 0);
    Stock(2, 1);
    ASSERT_NE(LocalFighter(), nullptr);
    struct Case {
        int item;
        bool enabled;
        float alpha;
    };
    // Counts 2 and 1 look the same, enabled at 0.75, and count 0 is disabled at 0.5: the look
    // tells stocked from empty, not how many are left.
    for (const Case& c : {Case{0, true, 0.75f}, Case{1, false, 0.5f}, Case{2, true, 0.75f}}) {
        EXPECT_EQ(Button(c.item).interactable.Get(), c.enabled) << c.item;
        EXPECT_FLOAT_EQ(Button(c.item).image.a, c.alpha) << c.item;
    }
}

TEST_F(ItemsPauseTest, UsingAnItemSpendsItAtOnceAndItsEffectComesWithTheServer) {
    Stock(0, 2);
    PlayerInstance* me = LocalFighter();
    ASSERT_NE(me, nullptr);
    // Low enough that the item's whole gain of 0.5 shows, without reaching a full bar of 1.0.
    me->Health()->life = 0.4f;

    match.hudItem->UseItem(0);
    const auto requests = Sent("RequestUseItem");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].view, kLocalFighter);
    EXPECT_EQ(requests[0].args.at(0).AsInt(), 0);
    EXPECT_EQ(engine::GuardedPrefs::GetInt("ItemPurchased0"), 1) << "stored before the server answers";
    EXPECT_EQ(items->GetItemQuantity(0), 1);
    EXPECT_FALSE(Button(0).interactable.Get()) << "disabled until the next spawn";
    // Gives an effect applied locally some frames to appear before the life is checked.
    Frames(5);
    EXPECT_FLOAT_EQ(me->Health()->Life(), 0.4f) << "no effect without the server's answer";

    // One item is still in stock here, so it is the disabled button and not an empty stock that
    // stops the second press.
    match.hudItem->UseItem(0);
    EXPECT_EQ(Sent("RequestUseItem").size(), 1u) << "the disabled button sends nothing";

    // Plays the server's answer by hand, with the item's index as its argument; life goes from 0.4
    // to 0.9.
    ASSERT_TRUE(me->NetworkPlayer()->Receive("UseItem", {engine::net::Value(0)}));
    EXPECT_NEAR(me->Health()->Life(), 0.9f, 1e-5f);
}

TEST_F(ItemsPauseTest, AnItemIsNotSpentWhenItsRequestCannotLeave) {
    Stock(1, 1);
    ASSERT_NE(LocalFighter(), nullptr);
    struct Case {
        const char* what;
        bool connected;
        bool fighter;
    };
    // "no fighter" must stay last: the connection is restored after each case, but the cleared
    // controller is not.
    for (const Case& c : {Case{"offline", false, true}, Case{"no fighter", true, false}}) {
        transport->connected = c.connected;
        if (!c.fighter) globalInput->_controller = nullptr;
        match.hudItem->UpdateHUDItem();
        match.hudItem->UseItem(1);
        EXPECT_EQ(items->GetItemQuantity(1), 1) << c.what;
        EXPECT_EQ(engine::GuardedPrefs::GetInt("ItemPurchased1"), 1) << c.what;
        transport->connected = true;
    }
    // Covers both cases at once, since messages from either would still be in the list.
    EXPECT_TRUE(Sent("RequestUseItem").empty());
}

TEST_F(ItemsPauseTest, StoredCountsRoundTripAndStayWithinTheCatalogue) {
    // A purchase adds one to the stored count and reports whether the item exists; 3 and -1 lie
    // outside the catalogue and are refused.
    EXPECT_TRUE(items->ItemPurchased(2));
    EXPECT_TRUE(items->ItemPurchased(2));
    EXPECT_FALSE(items->ItemPurchased(3));
    EXPECT_FALSE(items->ItemPurchased(-1));
    EXPECT_EQ(engine::GuardedPrefs::GetInt("ItemPurchased2"), 2);
    // The default of -7 comes back when the key is absent, which tells "nothing stored" apart from
    // a stored 0.
    EXPECT_EQ(engine::GuardedPrefs::GetInt("ItemPurchased3", -7), -7) << "nothing stored for an unknown item";
    // Spoils the count in memory, so the 2 read after the reload must have come from the stored
    // value.
    items->itemInfo[2].itemQuantity = 0;
    items->LoadItemInfo();
    EXPECT_EQ(items->GetItemQuantity(2), 2);
    // Two uses take the count from 2 to 1 to 0; the third is refused and the stored count stays at
    // 0.
    EXPECT_TRUE(items->UseItem(2));
    EXPECT_TRUE(items->UseItem(2));
    EXPECT_FALSE(items->UseItem(2)) << "no count below zero";
    EXPECT_EQ(engine::GuardedPrefs::GetInt("ItemPurchased2"), 0);
    EXPECT_EQ(items->GetItemQuantity(7), 0);
}

TEST_F(ItemsPauseTest, BarsAndSlidersShowTheirValues) {
    MatchConfigurationUI& ui = *match.matchUI;
    ui.SetEnergy(7.0f);
    // The energy bar is full at 10, so 7 fills 0.7 of it; the 25 soul points below overshoot and
    // are held at 1.0.
    EXPECT_FLOAT_EQ(ui.userCharge.fill, 0.7f);
    ui.SetSoulPoints(25.0f);
    EXPECT_FLOAT_EQ(ui.userSoulPoint.fill, 1.0f);
    // Lowers the bar first, so that the full bar afterwards can be credited to the reset.
    ui.SetHeath(0.25f);
    ui.ResetHUD();
    EXPECT_FLOAT_EQ(ui.userHealth.fill, 1.0f);

    ui.spriteAlternative = {{"icon:transform-up", Alternative::Alternative1}, {"icon:transform-down", Alternative::Alternative2}};
    ui.ConfigureTransformationButton(Alternative::Alternative2);
    EXPECT_EQ(ui.image_transformatioButton, "icon:transform-down");
    EXPECT_TRUE(ui.transformationButton.Get());
    // Default has no entry in the sprite table, so the image is cleared and the button goes off.
    ui.ConfigureTransformationButton(Alternative::Default);
    EXPECT_EQ(ui.image_transformatioButton, "");
    EXPECT_FALSE(ui.transformationButton.Get());

    HUD& hud = *match.hud;
    // The first argument is ST and the second KI, the reverse of the order in the method's name: 4
    // gives ST 0.4 and 7 gives KI 0.7.
    hud.AtualizarKIeST(4.0f, 7.0f);
    EXPECT_FLOAT_EQ(hud.characterKI, 0.7f);
    EXPECT_FLOAT_EQ(hud.characterST, 0.4f);
    // Health and button are moved away from their reset values, so that Resetar has something to
    // undo.
    hud.AtualizarHP(0.3f);
    hud.AtivarBotaoTransformar(true);
    hud.Resetar();
    EXPECT_FLOAT_EQ(hud.characterHP, 1.0f);
    EXPECT_FLOAT_EQ(hud.characterKI, 0.0f);
    EXPECT_FALSE(hud.botaoTransformar.Get());
}

TEST_F(ItemsPauseTest, ThePauseDialogOffersToLeaveAndRunsItsCloseEventOnce) {
    PauseArena& pause = *match.pauseArena;
    ArenaNotice& dialog = *match.pauseNotice;
    int closed = 0;
    pause.PauseGame();
    // Set while the dialog is already open, and still run by the close below.
    pause.ConfigureCloseEvent([&] { ++closed; });
    EXPECT_TRUE(pause.Pause());
    EXPECT_TRUE(match.arenaConfig->isPaused);
    EXPECT_EQ(dialog.tittleText.Text(), "Pause");
    EXPECT_EQ(dialog.descriptionText.Text(), "Do you want to leave the match?");
    // A marker: opening the dialog again would write "Pause" over it.
    dialog.tittleText.Set("changed");
    pause.PauseGame();
    EXPECT_EQ(dialog.tittleText.Text(), "changed") << "a second pause does nothing";

    dialog.PressClose();
    EXPECT_FALSE(pause.Pause());
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_FALSE(match.arenaConfig->isPaused);
    // A second round of pausing and closing leaves the counter at 1, so the event was dropped
    // after its first run.
    pause.PauseGame();
    dialog.PressClose();
    EXPECT_EQ(closed, 1);
}

TEST_F(ItemsPauseTest, LeavingFromThePauseDialogAbandonsTheMatch) {
    // Starts from 2, so the 0 found after leaving shows that the extra money was taken away.
    match.defeatEnemyController->SetAdditionalMoney(2);
    match.pauseArena->PauseGame();
    match.pauseNotice->PressConfirm();
    EXPECT_EQ(Sent("AbandonarPartida").size(), 1u);
    EXPECT_EQ(match.defeatEnemyController->additionalMoney.Get(), 0);
    // With both buttons off, the dialog offers no second press after the match was abandoned.
    EXPECT_FALSE(match.pauseNotice->confirmInteractable.Get());
    EXPECT_FALSE(match.pauseNotice->closeInteractable.Get());
}

}  // namespace
}  // namespace arena::test
