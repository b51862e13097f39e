// The mission window's answers, from the mission manager's state: the main button, the objective
// lines and the refusals.
#include "MissionTestSupport.hpp"
#include "missions/GlobalMissionMenu.hpp"
#include "platform/prefs/Prefs.hpp"

namespace mission_test {
namespace {
using namespace arena;

class MissionMenuTest : public MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        menu_ = holder_->AddComponent<GlobalMissionMenu>();
        menu_->missions = missions_;
        menu_->choiceData = {{"", "Coins", GlobalMissionType::coin}, {"", "Forms", GlobalMissionType::transformation}};
    }
    /// The button's text and usability and the first two objective lines.
    std::tuple<std::string, bool, std::string, std::string> Shown() const {
        return {menu_->_ui.buttonText.Text(), menu_->_ui.button.Get(), menu_->_ui.slot[0].Text(), menu_->_ui.slot[1].Text()};
    }
    GlobalMissionMenu* menu_ = nullptr;
};

TEST_F(MissionMenuTest, TheMainButtonFollowsTheManagerThroughAMissionsWholeLife) {
    menu_->ChooseType(0);  // coin missions 10 (three steps of 2) and 11
    ASSERT_EQ(menu_->data.size(), 2u);
    EXPECT_EQ(Shown(), std::make_tuple(std::string("Accept"), true, std::string("defeat 2"), std::string()));
    menu_->OnClick();
    EXPECT_EQ(Shown(), std::make_tuple(std::string("Decline"), true, std::string("defeat 2/0"), std::string()));
    // Another mission of the type: no action while this one is accepted.
    menu_->ChooseMission(1);
    EXPECT_EQ(Shown(), std::make_tuple(std::string(), false, std::string("defeat 1"), std::string()));
    menu_->OnClick();
    EXPECT_EQ(missions_->GetProgress(11), nullptr);
    menu_->ChooseMission(0);
    for (int stepIndex = 0; stepIndex < 3; ++stepIndex) {
        SCOPED_TRACE(stepIndex);
        if (stepIndex > 0) menu_->OnClick();  // accept the next step
        Defeat(1, kairo_.get());
        menu_->Refresh();
        EXPECT_EQ(Shown(), std::make_tuple(std::string("Decline"), true, std::string("defeat 2/1"), std::string()));
        Defeat(5, kairo_.get());
        menu_->Refresh();
        EXPECT_EQ(Shown(), std::make_tuple(std::string("Finish"), true, std::string("defeat 2/2"), std::string()));
        const int gold = coins_->Get(CoinType::Yellow);
        menu_->OnClick();
        EXPECT_EQ(coins_->Get(CoinType::Yellow), gold + 5 * (stepIndex + 1));
    }
    // Every step done: an inactive, empty button and no lines; the other mission is free again.
    EXPECT_EQ(Shown(), std::make_tuple(std::string(), false, std::string(), std::string()));
    menu_->ChooseMission(1);
    EXPECT_EQ(std::get<0>(Shown()), "Accept");
}

TEST_F(MissionMenuTest, LinesShowEachObjectivesProgressAndAMissingFormRefusesAcceptance) {
    menu_->ChooseType(1);  // mission 40: 2 defeats on map 3 and 1 anywhere, needs form 1
    ASSERT_EQ(menu_->data.size(), 1u);
    EXPECT_EQ(Shown(), std::make_tuple(std::string("Accept"), true, std::string("defeat 2"), std::string("defeat 1")));
    menu_->OnClick();
    EXPECT_EQ(missions_->GetProgress(40), nullptr) << "the selected character owns no second form";
    EXPECT_EQ(std::get<0>(Shown()), "Accept");

    // Accepted (as a player owning the form would): progress per objective.
    ASSERT_TRUE(missions_->Register(40));
    Defeat(1, kairo_.get(), 3);
    Defeat(2, kairo_.get(), 0);
    menu_->Refresh();
    EXPECT_EQ(Shown(), std::make_tuple(std::string("Decline"), true, std::string("defeat 2/1"), std::string("defeat 1/1")));
    menu_->OnClick();
    EXPECT_EQ(missions_->GetProgress(40), nullptr);
    EXPECT_EQ(std::get<0>(Shown()), "Accept");
}

}  // namespace
}  // namespace mission_test
