// The store scene's balance display: full and per-currency refresh, the view binding, and following
// balance changes while the display exists.
#include "EconomyTestSupport.hpp"
#include "economy/LojaHUD.hpp"

namespace {
using namespace economy_test;
using arena::CoinType;
using arena::CoinUI;

// Adds a display with hand-made views to the loaded coin manager. Its hud_ does not follow
// changes, so its texts stay empty until a test calls UpdateGUI, and an empty text therefore means
// "not refreshed".
class LojaHudTest : public EconomyFixture {
protected:
    // The base SetUp must run first, since it creates coins_ and adds the currencies that GetData
    // looks up here.
    void SetUp() override {
        EconomyFixture::SetUp();
        coins_->GetData(CoinType::Yellow)->SetValue(120);
        coins_->GetData(CoinType::Red)->SetValue(7);
        coins_->GetData(CoinType::Green)->SetValue(0);
        hudObject_ = engine_.CreateObject("hud");
        hud_ = hudObject_->AddComponent<arena::LojaHUD>();
        hud_->coinManager = coins_;
        hud_->followChanges = false;
        // Yellow is listed twice to show that one refresh reaches each view of a currency. Only
        // the first view has a setter, which copies the text it receives into shown_.
        hud_->coinUIData = {CoinUI{CoinType::Yellow, "", [this](const std::string& t) { shown_ = t; }},
                            CoinUI{CoinType::Red, "", {}}, CoinUI{CoinType::Green, "", {}},
                            CoinUI{CoinType::Yellow, "", {}}};
    }
    engine::GameObject* hudObject_ = nullptr;
    arena::LojaHUD* hud_ = nullptr;
    std::string shown_;
};

TEST_F(LojaHudTest, UpdateGuiWritesEveryBalanceInDecimal) {
    hud_->UpdateGUI();
    EXPECT_EQ(hud_->coinUIData[0].text, "120");
    EXPECT_EQ(shown_, "120");
    EXPECT_EQ(hud_->coinUIData[1].text, "7");
    EXPECT_EQ(hud_->coinUIData[2].text, "0");
    EXPECT_EQ(hud_->coinUIData[3].text, "120");
}

// Red is refreshed to "7" while the Yellow and Green texts stay empty. The empty shown_ proves
// that the Yellow setter was not called either.
TEST_F(LojaHudTest, UpdateGuiOfOneCurrencyLeavesTheOthers) {
    hud_->UpdateGUI(CoinType::Red);
    EXPECT_EQ(hud_->coinUIData[1].text, "7");
    EXPECT_EQ(hud_->coinUIData[0].text, "");
    EXPECT_EQ(hud_->coinUIData[2].text, "");
    EXPECT_EQ(shown_, "");
}

// Leaves followChanges at its default for the second display. The tick has to come before Add,
// because a change made before the subscription would not reach the view.
TEST_F(LojaHudTest, FollowsBalanceChangesWhileItExists) {
    engine::GameObject* other = engine_.CreateObject("hud2");
    auto* following = other->AddComponent<arena::LojaHUD>();
    following->coinManager = coins_;
    following->coinUIData = {CoinUI{CoinType::Green, "", {}}};
    engine_.Tick(1.0 / 60);  // Start subscribes
    coins_->Add(CoinType::Green, 15);
    EXPECT_EQ(following->coinUIData[0].text, "15");
    EXPECT_EQ(hud_->coinUIData[2].text, "") << "a display that does not follow changes waits for UpdateGUI";
    // Removing the object has to end the subscription too; otherwise the next Add would call into
    // a destroyed component. That Add still counts, taking Green from 15 to 16.
    engine_.DestroyImmediate(other);
    coins_->Add(CoinType::Green, 1);  // the gone display is not called any more
    EXPECT_EQ(coins_->Get(CoinType::Green), 16);
}

}  // namespace
