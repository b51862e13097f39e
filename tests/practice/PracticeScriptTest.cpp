/*
 * Checks how practice scripts are parsed, without running a session. One test reads a script that
 * uses each command and compares the resulting steps. The other feeds in faulty texts and compares
 * the whole error message, so a change of wording in the parser must be made here too.
 */
#include <gtest/gtest.h>

#include "practice/PracticeScript.hpp"

using namespace arena;

namespace {

TEST(PracticeScript, ParsesEveryCommand) {
    // The text also covers a comment, an empty line, a lower-case key name, a Windows line ending
    // and two steps at the same time, all of which are accepted.
    std::string error;
    auto s = PracticeScript::Parse(
        "# warm up\n"
        "0.5 press D\n"
        "\n"
        "1.0 release d\r\n"
        "1.0 set energy 40\n"
        "1.25 press Space\n"
        "2 set x -3.5\n"
        "3 end\n",
        error);
    ASSERT_TRUE(s) << error;
    // Eight lines give six steps, as the comment and the empty line make none.
    ASSERT_EQ(s->steps.size(), 6u);
    EXPECT_EQ(s->steps[0].kind, PracticeStep::Kind::Press);
    EXPECT_EQ(s->steps[0].key, engine::KeyCode::D);
    EXPECT_DOUBLE_EQ(s->steps[0].time, 0.5);
    EXPECT_EQ(s->steps[0].line, 2);
    EXPECT_EQ(s->steps[1].kind, PracticeStep::Kind::Release);
    EXPECT_EQ(s->steps[2].field, "energy");
    EXPECT_FLOAT_EQ(s->steps[2].value, 40.0f);
    EXPECT_EQ(s->steps[3].key, engine::KeyCode::Space);
    EXPECT_FLOAT_EQ(s->steps[4].value, -3.5f);
    EXPECT_EQ(s->steps[5].kind, PracticeStep::Kind::End);
}

TEST(PracticeScript, MalformedLinesAreNamed) {
    struct Case {
        const char* text;
        const char* error;
    };
    // In the message about times, the new time appears as written and the earlier one with six
    // decimals.
    const Case cases[] = {
        {"soon press D", "line 1: expected a time in seconds (a number of at least 0), found 'soon'"},
        {"-1 press D", "line 1: expected a time in seconds (a number of at least 0), found '-1'"},
        {"1 press\n", "line 1: expected 'press KEY'"},
        {"0 press D\n1 press Z", "line 2: unknown key 'Z' (keys: S O Q E R P A D Space)"},
        {"1 jump", "line 1: unknown command 'jump' (press, release, set or end)"},
        {"1 set speed 3", "line 1: unknown value 'speed' (energy, sp, life, x or y)"},
        {"1 set life lots", "line 1: expected a number, found 'lots'"},
        {"1 set life nan", "line 1: expected a number, found 'nan'"},
        {"2 press D\n1 release D", "line 2: times must not go backwards (1 after 2.000000)"},
        {"1 end now", "line 1: expected nothing after 'end'"},
        {"1", "line 1: expected press, release, set or end after the time"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(PracticeScript::Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace
