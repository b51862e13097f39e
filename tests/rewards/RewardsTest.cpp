// Redeem code and daily reward replies, each turned into what the player is granted and told, with
// the real notice window; and the checks of the authored gifts.
#include <gtest/gtest.h>

#include "EconomyTestSupport.hpp"
#include "ToolkitTestSupport.hpp"
#include "catalogue/Character.hpp"
#include "missions/Rewards.hpp"
#include "platform/prefs/Prefs.hpp"
#include "rewards/CodeMotor.hpp"
#include "rewards/RewardData.hpp"
#include "rewards/RewardManager.hpp"
#include "ui/NoticeMotor.hpp"

namespace {
using namespace arena;
using economy_test::AddFourCurrencies;
using test_support::ScratchPrefs;

// Both reply handlers write to one shared notice and one shared coin manager, so a test hands a
// raw reply to OnReply and then reads the window and the balances. No server takes part, since the
// replies are literals. The wiring is done in the constructor, which gives every test a fresh set
// of components.
class GiftTest : public arena::testing::ToolkitTest {
protected:
    GiftTest() {
        notice = BuildNoticeWindow(&canvas->transform(), theme);
        auto* holder = e.CreateObject("Gifts");
        coins = holder->AddComponent<CoinManager>();
        AddFourCurrencies(*coins);
        coins->Load("4242");
        brakk.id = "08";
        brakk.name = "Brakk";
        codes = holder->AddComponent<CodeMotor>();
        codes->_noticeMotor = notice;
        codes->coinManager = coins;
        // Stands in for the catalogue: it knows the single id "08" and gives null for anything
        // else, which is how the reply naming "99" ends in "Character not found". The pointer
        // leads to a fixture member, so it holds for the whole test.
        codes->findCharacter = [this](const std::string& id) { return id == brakk.id ? &brakk : nullptr; };
        daily = holder->AddComponent<RewardManager>();
        daily->_notice = notice;
        daily->coinManager = coins;
        // Three rewards in one pack, so that paying out more than the first one shows up: the Ruby
        // balance would read 9 instead of 0.
        rewards = ParseRewardData(engine::Json::parse(R"({"daily": [
            {"id": "day1", "data": [
              {"kind": "DiamondReward", "name": "150 Gold", "coinType": 1, "value": 150},
              {"kind": "DiamondReward", "name": "9 Ruby", "coinType": 2, "value": 9},
              {"kind": "DiamondReward", "name": "9 Jade", "coinType": 4, "value": 9}]}],
            "roulettes": []})"), "rewards.json");
        // The manager gets the address of the fixture's own data, not of a temporary, because
        // later calls to OnReply look packs up through it.
        daily->rewardData = &rewards;
    }

    /// The notice once its transitions have ended: open, title, text.
    std::tuple<bool, std::string, std::string> Shown() {
        // Without settling first, the open flag and the texts could be read halfway through a
        // transition.
        Settle();
        return {notice->IsOpen(), notice->_ui.tittleText->text, notice->_ui.descriptionText->text};
    }

    ScratchPrefs prefs;
    NoticeMotor* notice = nullptr;
    CoinManager* coins = nullptr;
    Character brakk;
    CodeMotor* codes = nullptr;
    RewardManager* daily = nullptr;
    RewardData rewards;
};

// The result field is a JSON text inside the JSON reply, so it has to be parsed a second time, and
// amounts travel in it as strings. "250" with type 1 becomes 250 Gold, while a bare 250, a
// negative "-5" and "99999999999", which is beyond a 32-bit int, are all answered as unreadable
// with no balance touched.
TEST_F(GiftTest, EveryCodeReplyGrantsWhatItNamesOrSaysWhyNot) {
    struct Case {
        const char* reply;
        const char* text;   // what the notice says
        int gold, ruby;     // balances afterwards
        // The marked flag is true just for the two rows that grant something. A failed redemption
        // must leave the code unmarked, so that the player can try it again.
        bool brakkOwned, marked;
    };
    const Case cases[] = {
        {R"({"type":1,"result":"{\"value\":\"250\",\"type\":1}"})", "Reward: Gold - 250", 250, 0, false, true},
        {R"({"type":2,"result":"{\"value\":\"08\"}"})", "Reward: Brakk", 0, 0, true, true},
        {R"({"type":2,"result":"{\"value\":\"99\"}"})", "Character not found", 0, 0, false, false},
        {R"({"type":1,"result":"{\"value\":\"5\",\"type\":9}"})", "Coin not found", 0, 0, false, false},
        {R"({"type":0,"result":"{\"value\":\"code not found\"}"})", "Code not Found", 0, 0, false, false},
        {R"({"type":3,"result":"{}"})", "This reward is not available in this game.", 0, 0, false, false},
        {R"({"type":1,"result":"{\"value\":\"-5\",\"type\":2}"})", "The server's answer could not be read.", 0, 0, false, false},
        {R"({"type":1,"result":"{\"value\":\"99999999999\",\"type\":2}"})", "The server's answer could not be read.", 0, 0, false, false},
        {R"({"type":1,"result":"{\"value\":250,\"type\":2}"})", "The server's answer could not be read.", 0, 0, false, false},
        {R"({"type":"1","result":"x"})", "The server's answer could not be read.", 0, 0, false, false},
        {"<html>502 Bad Gateway</html>", "The server's answer could not be read.", 0, 0, false, false},
        {"", "No answer from the server, try again later.", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // The rows share one fixture, so both balances and the ownership of "08" are put back
        // first. Otherwise the 250 Gold of the first row would still be there when the later rows
        // expect 0.
        coins->GetData(CoinType::Yellow)->SetValue(0);
        coins->GetData(CoinType::Red)->SetValue(0);
        engine::GuardedPrefs::DeleteKey(CharacterReward::OwnershipKey("08"));
        codes->Open();
        Settle();
        // Entering the code comes before the reply because the reply does not name it: the handler
        // marks whatever code was typed last.
        codes->OnInsertCode("summer-24");
        codes->OnReply(c.reply);
        const auto [open, title, text] = Shown();
        EXPECT_TRUE(open);
        EXPECT_EQ(text, c.text);
        // A granted row is exactly a marked row, so one flag decides the expected title as well.
        EXPECT_EQ(title, c.marked ? "Reward" : "Error");
        EXPECT_EQ(coins->Get(CoinType::Yellow), c.gold);
        EXPECT_EQ(coins->Get(CoinType::Red), c.ruby);
        EXPECT_EQ(engine::GuardedPrefs::GetBool(CharacterReward::OwnershipKey("08"), false), c.brakkOwned);
        // The typed code was in lower case, but the mark is looked up under its upper-case form.
        EXPECT_EQ(engine::GuardedPrefs::GetBool(CodeMotor::UsedKey("SUMMER-24"), false), c.marked);
        // While the outcome is shown the input's close is refused; confirming brings the input back.
        codes->Close();
        Settle();
        // Close must have had no effect here; if it had worked, the player could lose sight of the
        // outcome.
        EXPECT_TRUE(notice->IsOpen());
        ASSERT_TRUE(Press(notice->_ui.confirmButton));
        Settle();
        // Being open is not enough, as the outcome was open too; onInput tells that the window is
        // back to asking for a code.
        EXPECT_TRUE(notice->IsOpen() && notice->onInput);
        // Removes the mark left by a granted row. With it in place, the next row's OnInsertCode
        // would be refused as already used.
        engine::GuardedPrefs::DeleteKey(CodeMotor::UsedKey("SUMMER-24"));
    }
}

// The first reply pays 250 Ruby and marks the code. Afterwards no reply is fed at all, so "already
// used" can come from nothing but the stored mark, and the unchanged 250 shows that typing the
// code again grants nothing.
TEST_F(GiftTest, ACodeRedeemedHereIsRefusedInAnyCaseWithoutAskingAgain) {
    codes->Open();
    codes->OnInsertCode("summer-24");
    EXPECT_EQ(codes->code, "SUMMER-24");
    codes->OnReply(R"({"type":1,"result":"{\"value\":\"250\",\"type\":2}"})");
    EXPECT_EQ(coins->Get(CoinType::Red), 250);
    for (const char* typed : {"SUMMER-24", "Summer-24"}) {
        codes->OnInsertCode(typed);
        EXPECT_EQ(std::get<2>(Shown()), "already used");
    }
    EXPECT_EQ(coins->Get(CoinType::Red), 250);
}

// The rows run in order on one state, so they can't be shuffled or run alone. Claim 1 pays 150,
// and its repeat is recognised by its id and pays nothing. Claim 2 first names the unknown pack
// day9; that failure must not use up the id, because the last row presents claim 2 again with day1
// and expects 150 + 150 = 300.
TEST_F(GiftTest, ADailyReplyGrantsTheFirstRewardOfItsPackOnceAndNamesEveryFailure) {
    struct Case {
        const char* reply;
        const char* title;
        const char* text;
        int gold;  // the Gold balance afterwards (day1 pays 150 once)
    };
    const Case cases[] = {
        {R"({"id":1,"code":0,"sucess":2,"msg":"day1"})", "Reward", "Here is your reward!", 150},
        // The same claim answered again (its answer was lost once) is not granted twice.
        {R"({"id":1,"code":0,"sucess":2,"msg":"day1"})", "error", "Reward has already been delivered today!", 150},
        {R"({"id":0,"code":1,"sucess":1,"msg":"reward already delivered today"})", "error",
         "Reward has already been delivered today!", 150},
        {R"({"id":2,"code":0,"sucess":2,"msg":"day9"})", "Error", "Unknown reward: day9", 150},
        {R"({"id":0,"code":5,"sucess":1,"msg":"no account"})", "Error", "Error, try again later!", 150},
        {R"({"id":"2","code":0,"sucess":2,"msg":"day1"})", "Error", "The server's answer could not be read.", 150},
        {"[1,2]", "Error", "The server's answer could not be read.", 150},
        {"", "Error", "No answer from the server, try again later.", 150},
        {R"({"id":2,"code":0,"sucess":2,"msg":"day1"})", "Reward", "Here is your reward!", 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        daily->OnReply(c.reply);
        const auto [open, title, text] = Shown();
        EXPECT_TRUE(open);
        // Titles are compared exactly, including case: "error" belongs to a reward already
        // delivered, "Error" to the other failures.
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(coins->Get(CoinType::Yellow), c.gold);
        EXPECT_EQ(coins->Get(CoinType::Red), 0) << "only the first reward of a pack";
        // Each row has to leave the window closed, so that an open notice in the next row is
        // really its own.
        ASSERT_TRUE(Press(notice->_ui.closeButton));
        Settle();
        EXPECT_FALSE(notice->IsOpen());
    }
}

// Nothing in the fixture signs a player in, and no reply is fed here, so the refusal has to be
// produced by OpenReward itself.
TEST_F(GiftTest, ThePlayerNotSignedInIsRefusedTheDailyRewardWithoutARequest) {
    daily->OpenReward();
    const auto [open, title, text] = Shown();
    EXPECT_TRUE(open);
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(text, "Authentication with google play is required");
    EXPECT_EQ(coins->Get(CoinType::Yellow), 0);
    ASSERT_TRUE(Press(notice->_ui.closeButton));
    Settle();
    EXPECT_FALSE(notice->IsOpen());
}

TEST(RewardDataTest, GiftsThatCannotWorkAreRefusedAtLoad) {
    const std::string prize = R"({"kind": "DiamondReward", "name": "g", "coinType": 1, "value": 5})";
    // Wraps a list of prizes in an otherwise valid document, so a refusal can be traced to the
    // prizes.
    auto roulette = [&](const std::string& prizes) {
        return R"({"daily": [], "roulettes": [{"name": "w", "prizes": [)" + prizes + "]}]}";
    };
    // Nine prizes that are each valid, so their number alone is the reason for the refusal.
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += (i ? "," : "") + std::string(R"({"weight": 1, "prize": )") + prize + "}";
    // Each text is well-formed JSON, so the error has to come from checking the content: weights
    // of zero or below, a roulette with no prizes or too many, an empty pack, a space in a pack
    // id, the same id twice, and a local code with a quote and a semicolon in it.
    const std::string bad[] = {
        roulette(R"({"weight": 0, "prize": )" + prize + "}"),
        roulette(R"({"weight": -3, "prize": )" + prize + "}"),
        roulette(""),
        roulette(nine),
        R"({"daily": [{"id": "day1", "data": []}], "roulettes": []})",
        R"({"daily": [{"id": "a b", "data": [)" + prize + R"(]}], "roulettes": []})",
        R"({"daily": [{"id": "d", "data": [)" + prize + R"(]}, {"id": "d", "data": [)" + prize + R"(]}], "roulettes": []})",
        R"({"daily": [], "roulettes": [], "localCodes": [{"code": "x'; --", "coinType": 1, "amount": 5}]})",
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseRewardData(engine::Json::parse(text), "rewards.json"), engine::DataError);
    }
    // The gifts in the data folder go through the same checks; a mistake there throws and fails
    // this test. The size is tested apart because a wheel may hold fewer prizes than slots, as
    // RouletteTest shows with three, while the authored ones are expected to fill every slot.
    const RewardData authored = LoadRewardData(ARENA_SOURCE_DIR "/data");
    EXPECT_GE(authored.daily.size(), 3u);
    // Stops here when roulettes are missing, since the loop below would pass without checking
    // anything on an empty list.
    ASSERT_GE(authored.roulettes.size(), 2u);
    for (const RouletteObject& r : authored.roulettes) EXPECT_EQ(r.prizeData.size(), kRouletteSlots);
}

}  // namespace
