// Reading UI scripts: every command with its argument, comments and quotes, and the mistakes that
// make a script malformed, each named by its line.
#include <gtest/gtest.h>

#include "uiscript/UiScript.hpp"

namespace uiscript {
namespace {

// The script has 17 source lines. The comment and the blank one give no step, which leaves 15. The
// wait line also carries leading spaces and a carriage return, neither of which may reach the
// parsed number.
TEST(UiScriptRead, ReadsEveryCommandWithItsArgument) {
    std::string error;
    auto script = ParseScript(
        "# a comment\n"
        "\n"
        "  wait 0.5\r\n"
        "timeout 3\n"
        "click \"Change name\"\n"
        "click Input #2\n"
        "type Kai Lee\n"
        "type \"\"\n"
        "key return\n"
        "press LeftArrow\n"
        "release leftarrow\n"
        "expect Coins: 120\n"
        "expect-not Buy\n"
        "scene Loja\n"
        "screenshot out/store.png\n"
        "dump\n"
        "status\n",
        error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->steps.size(), 15u);
    // A copy, because one step is erased further down while the parsed script is still asked about
    // its screenshots at the end.
    auto s = script->steps;
    EXPECT_EQ(s[0].command, Command::Wait);
    EXPECT_DOUBLE_EQ(s[0].seconds, 0.5);
    EXPECT_EQ(s[0].line, 3);
    EXPECT_DOUBLE_EQ(s[1].seconds, 3.0);
    EXPECT_EQ(s[2].text, "Change name");
    // 0 stands for a click written without #N; a written N starts at 1.
    EXPECT_EQ(s[2].nth, 0);
    EXPECT_EQ(s[3].text, "Input");
    EXPECT_EQ(s[3].nth, 2);
    // Dropping the "Input #2" click moves each later step down by one: "type Kai Lee" goes from
    // index 4 to 3 and the status step from 14 to 13.
    s.erase(s.begin() + 3);
    EXPECT_EQ(s[3].text, "Kai Lee");
    EXPECT_EQ(s[4].command, Command::Type);
    EXPECT_EQ(s[4].text, "");
    // A quoted empty string counts as an argument, whereas a bare "type" is refused as malformed.
    EXPECT_EQ(s[5].key, engine::KeyCode::Return);
    EXPECT_EQ(s[6].key, engine::KeyCode::LeftArrow);
    EXPECT_EQ(s[7].command, Command::Release);
    EXPECT_EQ(s[8].text, "Coins: 120");
    EXPECT_EQ(s[9].command, Command::ExpectNot);
    EXPECT_EQ(s[10].command, Command::Scene);
    EXPECT_EQ(s[11].text, "out/store.png");
    EXPECT_EQ(s[12].command, Command::Dump);
    EXPECT_EQ(s[13].command, Command::Status);
    EXPECT_TRUE(script->TakesScreenshots());
}

TEST(UiScriptRead, ABlockKnowsItsEndsAndRealTimeIsAWholeScriptChoice) {
    std::string error;
    auto script = ParseScript("key P\nuntil Opponent down!\nclick-if Respawn #2\nkey Q\nend\ndump\n", error);
    ASSERT_TRUE(script) << error;
    const auto& s = script->steps;
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[1].command, Command::Until);
    EXPECT_EQ(s[1].text, "Opponent down!");
    // Partners are indexes into steps, not line numbers: until is step 1 and its end is step 4,
    // and each points at the other.
    EXPECT_EQ(s[1].partner, 4u);
    EXPECT_EQ(s[4].command, Command::End);
    EXPECT_EQ(s[4].partner, 1u);
    EXPECT_EQ(s[2].command, Command::ClickIf);
    EXPECT_EQ(s[2].text, "Respawn");
    EXPECT_EQ(s[2].nth, 2);
    EXPECT_FALSE(script->PlaysInRealTime());
    auto paced = ParseScript("real-time\nwait 1\n", error);
    ASSERT_TRUE(paced) << error;
    EXPECT_TRUE(paced->PlaysInRealTime());
}

TEST(UiScriptRead, RefusesMalformedLinesNamingTheLine) {
    struct Case {
        const char* text;
        const char* says;
    };
    // The number cases include 1e9 and nan, which a plain floating-point parse would accept. An
    // unclosed until is reported at the line that opened it, while a nested one is reported at the
    // inner until.
    const Case cases[] = {
        {"wait 1\nfly away\n", "line 2: unknown command 'fly'"},
        {"wait\n", "line 1: wait needs a number"},
        {"wait -1\n", "line 1: wait needs a number"},
        {"wait 1e9\n", "line 1: wait needs a number"},
        {"wait nan\n", "line 1: wait needs a number"},
        {"wait 2s\n", "line 1: wait needs a number"},
        {"key Hyper\n", "line 1: key needs a key name"},
        {"press\n", "line 1: press needs a key name"},
        {"click\n", "line 1: click needs an argument"},
        {"expect   \n", "line 1: expect needs an argument"},
        {"type\n", "line 1: type needs the text"},
        {"dump all\n", "line 1: dump takes no argument"},
        {"click a\x01z\n", "line 1: a control character"},
        {"Click Play\n", "line 1: unknown command 'Click'"},
        {"click Input #0\n", "line 1: click TEXT #N needs N from 1"},
        {"until\n", "line 1: until needs the text"},
        {"until Won\nkey P\n", "line 1: until without its end"},
        {"key P\nend\n", "line 2: end without an until"},
        {"until A\nuntil B\nend\nend\n", "line 2: until inside another until"},
        {"until A\nend now\n", "line 2: end takes no argument"},
        {"real-time please\n", "line 1: real-time takes no argument"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseScript(c.text, error)) << c.text;
        // Only a part of the message is compared, so other text may stand around it.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " gave: " << error;
    }
    std::string error;
    EXPECT_FALSE(ParseScript("click " + std::string(5000, 'x'), error));
    EXPECT_NE(error.find("longer than"), std::string::npos) << error;
}

TEST(UiScriptRead, AnEmptyScriptIsFineAndAMissingFileIsNot) {
    std::string error;
    auto empty = ParseScript("# nothing to do\n\n", error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->steps.empty());
    EXPECT_FALSE(empty->TakesScreenshots());
    // A file that cannot be read gives no script and a reason, unlike a script without commands,
    // which parses to zero steps.
    EXPECT_FALSE(ReadScriptFile("/nonexistent/folder/script.txt", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace uiscript
