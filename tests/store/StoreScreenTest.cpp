// A new player's path through the store, played on the real game with UI scripts: coins from the
// video coin menu, browsing the groups, buying a character and finding it selected in the saved
// state and in the next practice run, forms, skins, an upgrade step and the attribute it raises,
// fragments earned with videos (and a video closed early earning nothing), items, a nickname colour,
// the currency exchange, and a short balance opening the coin menu.
#include <gtest/gtest.h>

#include <functional>

#include "UiScriptPlayer.hpp"

namespace {

using test_support::UiScriptPlayer;
using test_support::UiScriptResult;

/// A first start: the nickname at registration, then the menu and the store.
std::string RegisterAndOpenTheStore(const std::string& name) {
    // The script player reads one command per line, so the name goes in raw and must hold no line
    // break. The script ends with a newline so that a caller can append its own commands directly.
    return "scene Cadastro\nexpect Register\nclick Input\ntype " + name +
           "\nclick Confirm\nscene Game\nclick Store\nscene Loja\n";
}

/// `count` videos of the coin menu's first entry (150 Gold each), from the store screen and back.
std::string WatchCoinVideos(int count) {
    // The coin menu is opened once and stays open between videos: confirming the congratulations
    // leads back to it, so the next round can click "150 Gold" straight away. The return adds the
    // single Close. Two videos, for example, give one "Free coins", two rounds of clicks and one
    // "Close", for 300 Gold.
    std::string s = "click Free coins\n";
    for (int i = 0; i < count; ++i)
        s += "click 150 Gold\nexpect Watch video to earn free coins?\nclick Confirm\nexpect Video ends in\n"
             "expect Congratulations\nclick Confirm\n";
    return s + "click Close\nexpect-not 150 Gold\n";
}

// Finds a control of a dump by its exact path; the first match wins and null means it is absent.
// The pointer leads into `controls`, so the caller must keep that array in a named variable:
// passing the result of LastDump() directly would leave the pointer dangling after the statement.
const engine::Json* Control(const engine::Json& controls, const std::string& path) {
    for (const auto& c : controls)
        if (c.value("path", "") == path) return &c;
    return nullptr;
}

// Four videos give 4 x 150 = 600 Gold, exactly the price the script expects on the button, so the
// purchase must work with nothing to spare and leave a balance of 0.
TEST(StoreScreens, ANewPlayerBuysACharacterAndPlaysItNext) {
    UiScriptPlayer player;
    UiScriptResult r = player.Play(RegisterAndOpenTheStore("Kai") +
                                   "expect Kairo\nexpect Owned\n" + WatchCoinVideos(4) +
                                   "expect 600\n"
                                   // Browsing: a group of two expands into its characters and collapses again.
                                   "click Group Grum\nexpect Grum Molten\nexpect Not owned\nexpect Buy  600\n"
                                   "click Group Grum\nexpect-not Grum Molten\n"
                                   "click Group Grum\nclick Character Grum\nclick Purchase\nexpect Owned\n"
                                   "expect-not Buy  600\nstatus\n");
    ASSERT_EQ(r.exitCode, 0) << r.Explain();
    const engine::Json status = r.LastStatus();
    // The saved data names the selected character by a two-digit text. No click selects the
    // character after the purchase, so "03" here shows that buying also selects.
    EXPECT_EQ(status["userNetworkData"]["data"], "03") << status.dump();
    EXPECT_EQ(status["balances"]["Gold"], 0) << status.dump();

    // The next practice run fights with it.
    UiScriptResult practice = player.Run({"--headless", "--practice", "--trace", "--seconds", "0.05"});
    // This run shares the saved-data folder of the script above, which is how the purchase reaches
    // it. The check for an empty list has to come first, because front() on an empty vector is
    // undefined.
    ASSERT_FALSE(practice.lines.empty()) << practice.Explain();
    EXPECT_EQ(practice.lines.front()["fighter"]["character"], "03") << practice.out.substr(0, 300);
}

// Six videos give 900 Gold. The form costs 450 and leaves 450, the skin costs 240 and leaves 210,
// and the script expects each balance on the screen before it goes on to the upgrade. Changing a
// price in the game data means changing these sums too.
TEST(StoreScreens, FormsSkinsAndAnUpgradeStepOfAnOwnedCharacter) {
    UiScriptPlayer player;
    UiScriptResult r = player.Play(RegisterAndOpenTheStore("Lee") + WatchCoinVideos(6) +
                                   "expect Form 1/3\nclick Next form\nexpect Buy  450\nclick Purchase\n"
                                   "expect Form 2/3\nexpect-not Buy  450\nexpect 450\n"
                                   "click Next skin\nexpect Midnight Gi\nexpect Buy  240\nclick Purchase\n"
                                   "expect-not Buy  240\nexpect 210\nstatus\n"
                                   "expect 75\nclick Upgrade\nclick Upgrade Power\nexpect Level 0/7\n"
                                   "click BuyUpgrade\nexpect Level 1/7\nclick Close\nexpect 78\nexpect 60\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.Explain();
    const engine::Json status = r.LastStatus();
    ASSERT_TRUE(status.is_object()) << r.out.substr(0, 2000);
    // Forms are counted from 0 in the saved data but from 1 on the screen, so 1 here is the "Form
    // 2/3" bought above.
    EXPECT_EQ(status["userNetworkData"]["characterTransformation"], 1) << status.dump();
    EXPECT_EQ(status["userNetworkData"]["characterSkin"], 1) << status.dump();
    // The script already expected a 78; looking the control up by its path ties that number to the
    // first attribute, which read 75 before the step to level 1.
    const engine::Json controls = r.LastDump();
    const engine::Json* power = Control(controls, "Store Screen/Details/Attribute0");
    ASSERT_TRUE(power) << r.out;
    EXPECT_EQ((*power)["text"], "78");
}

TEST(StoreScreens, FragmentsFromVideosEarnACharacterAndAnEarlyCloseEarnsNothing) {
    UiScriptPlayer player;
    std::string s = RegisterAndOpenTheStore("Ana") + "click Group Vessa\nexpect Buy  0/3\nclick Purchase\n" +
                    "expect Fragment\nclick Confirm\nexpect Video ends in\nclick CloseAd\nexpect-not Video ends in\n"
                    "expect Buy  0/3\n";
    // Each round starts with Confirm because the question is already open: the video closed early
    // leaves it open for the first round, and the Purchase click at the end of rounds 1 and 2
    // opens it for the next. Round 3 ends on "Owned" instead. No close is clicked between seeing
    // the video and expecting it gone, so it runs out by itself.
    for (int i = 1; i <= 3; ++i)
        s += "click Confirm\nexpect Video ends in\nexpect-not Video ends in\n" +
             std::string(i < 3 ? "expect Buy  " + std::to_string(i) + "/3\nclick Purchase\n" : "expect Owned\n");
    UiScriptResult r = player.Play(s + "status\n");
    ASSERT_EQ(r.exitCode, 0) << r.Explain();
    EXPECT_EQ(r.LastStatus()["userNetworkData"]["data"], "02") << r.out;
}

TEST(StoreScreens, ItemsAColourAndTheExchangeAndAShortBalanceOpensTheCoinMenu) {
    UiScriptPlayer player;
    UiScriptResult r = player.Play(
        RegisterAndOpenTheStore("Zoe") +
        // Nothing to pay with: the item window closes and the coin menu opens.
        "click Items\nclick Slot 0\nexpect Mendleaf Tonic\nclick BuyItem\nexpect 150 Gold\nclick Close\n" +
        WatchCoinVideos(3) +
        "click Items\nclick Slot 0\nexpect You have: 0\nclick BuyItem\nexpect You have: 1\nclick Close\n"
        "click Options\nclick Color\nclick Slot 0\nexpect Sunflare\nclick BuyItem\nexpect-not Sunflare\n"
        "click Exchange\nclick Slot 0\nexpect You receive: 10\nclick BuyItem\nclick Close\nexpect-not You receive\n"
        "dump\nstatus\n");
    ASSERT_EQ(r.exitCode, 0) << r.Explain();
    const engine::Json status = r.LastStatus();
    // Three videos earn 450 Gold, and the item, the colour and the exchange together take 420,
    // which leaves 30. The failed attempt to buy at the start must not show up in this sum.
    EXPECT_EQ(status["balances"]["Gold"], 450 - 40 - 80 - 300) << status.dump();
    EXPECT_EQ(status["balances"]["Ruby"], 10) << status.dump();
    EXPECT_EQ(status["userNetworkData"]["nicknameColor"], 1) << status.dump();
    const engine::Json controls = r.LastDump();
    const engine::Json* name = Control(controls, "Store Screen/Character/Name");
    ASSERT_TRUE(name) << r.out;
    EXPECT_EQ((*name)["color"], "#FFCC33") << "the character's name takes the colour";

    // The item bought waits on its button in the arena's HUD.
    UiScriptResult arena = player.Play(
        "scene Game\nclick Create Room\nclick Input #1\ntype Shop test\nclick Apply\nexpect Room Config\n"
        "click Apply\nexpect-not Room Config\nclick Slot 0\nexpect-not Map\nclick Apply\nscene Multiplayer\n"
        "click Respawn\nexpect GameHud/Item 0\ndump\n");
    // The second script starts at the Game scene without registering, since the same player's
    // nickname is already saved.
    ASSERT_EQ(arena.exitCode, 0) << arena.Explain();
    const engine::Json hud = arena.LastDump();
    const engine::Json* item = Control(hud, "Match/Canvas/GameHud/Item 0");
    ASSERT_TRUE(item) << arena.out;
    // The button's text is the number held, here the one tonic bought in the store run.
    EXPECT_EQ((*item)["text"], "1");
}

// Each case is a script played from the freshly opened store, followed by an optional look at the
// output. A case with an empty check relies on the exit code alone, which is not 0 when an
// expectation or a click in its script fails.
TEST(StoreScreens, EdgeCasesOfTheStores) {
    struct Case {
        const char* what;
        std::string script;
        std::function<void(const UiScriptResult&)> check;
    };
    // Returns a copy, because the dump it searches ends with the call. A control that is absent
    // comes back as null JSON, which is how a case can check that a button is not shown.
    auto control = [](const UiScriptResult& r, const std::string& path) {
        const engine::Json controls = r.LastDump();
        const engine::Json* c = Control(controls, path);
        return c ? *c : engine::Json();
    };
    const Case cases[] = {
        {"a character earned only through missions shows no price and cannot be bought",
         "click Group Brakk\nexpect Not owned\nexpect Earned through missions\nexpect-not Buy\ndump\n",
         [&](const UiScriptResult& r) {
             EXPECT_TRUE(control(r, "Store Screen/Character/Purchase").is_null()) << "no purchase button shown";
             EXPECT_EQ(control(r, "Store Screen/Character/Upgrade")["interactable"], false) << "upgrades need it owned";
         }},
        {"skins: an unbought one keeps the profile's skin, a free one is taken without paying",
         "click Next skin\nexpect Midnight Gi\nexpect Buy  240\nstatus\nclick Next skin\nexpect Festival Robe\n"
         "expect Buy  0/3\nclick Next skin\nexpect Ember Gi\nexpect-not Buy\nstatus\n",
         [](const UiScriptResult& r) {
             // The script asks for the status twice, so two lines are due. Without this check a
             // missing one would make lines[1] read past the end. A failed ASSERT here leaves only
             // the lambda, and the loop goes on to the next case.
             ASSERT_EQ(r.lines.size(), 2u) << r.out;
             EXPECT_EQ(r.lines[0]["userNetworkData"]["characterSkin"], 0);
             EXPECT_EQ(r.lines[1]["userNetworkData"]["characterSkin"], 0);
         }},
        {"the item window for a second seller starts with nothing chosen",
         "click Items\nclick Slot 0\nexpect Mendleaf Tonic\nclick Close\nexpect-not Mendleaf Tonic\n"
         "click Exchange\nexpect Choose an item\nexpect-not Mendleaf Tonic\nexpect-not You have\n",
         {}},
        {"a coin video closed early pays nothing and leaves the question open",
         "click Free coins\nclick 150 Gold\nclick Confirm\nexpect Video ends in\nclick CloseAd\n"
         "expect-not Video ends in\nexpect Watch video to earn free coins?\nstatus\n",
         [](const UiScriptResult& r) { EXPECT_EQ(r.LastStatus()["balances"]["Gold"], 0) << r.out; }},
        {"an item paid with one video is bought when the video ends",
         "click Items\nclick Slot 2\nexpect Spirit Ember\nexpect You have: 0\nclick BuyItem\nexpect Video ends in\n"
         "expect-not Video ends in\nexpect You have: 1\nstatus\n",
         [](const UiScriptResult& r) { EXPECT_EQ(r.LastStatus()["balances"]["Gold"], 0) << "nothing paid in coins"; }},
        {"the form preview of an owned character shows the next form's price and goes back",
         "click Next form\nexpect Form 2/3\nexpect Buy  450\nclick Owned form\nexpect Form 1/3\nexpect-not Buy\n",
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new player per case means a new scratch folder, so coins, purchases and the
        // registration of one case cannot leak into the next.
        UiScriptPlayer player;
        UiScriptResult r = player.Play(RegisterAndOpenTheStore("Eve") + k.script);
        ASSERT_EQ(r.exitCode, 0) << r.Explain();
        // An empty std::function throws when called, hence the test before the call.
        if (k.check) k.check(r);
    }
}

}  // namespace
