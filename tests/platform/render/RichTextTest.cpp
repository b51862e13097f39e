/*
 * Pins down how colour markup becomes runs of coloured text, how plain text is escaped so that it
 * can't act as markup, and which colour values parse. A table of cases feeds one parameterized
 * test that compares complete run lists. The escape test chains escaping with stripping and with
 * parsing, so the three functions have to agree on the same entities and tags.
 */
#include <gtest/gtest.h>

#include "platform/render/RichText.hpp"

namespace engine {
namespace {

const Color kBase = Color::White();
const Color kRed = Color::FromBytes(255, 0, 0);
const Color kYellow = Color::FromBytes(255, 255, 0);

struct ParseCase {
    const char* name;
    const char* text;
    std::vector<TextRun> runs;
};

class RichTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParse, SplitsIntoColouredRuns) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(ParseRichText(c.text, kBase), c.runs) << c.name;
}

// A tag that doesn't parse stays in the output as text. In the entities row the lt and amp
// entities are decoded but gt is left alone, and the decoded bracket doesn't open a tag.
// Neighbouring runs of equal colour join, so a red "a" and a #ff0000 "b" give the single run "ab".
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextParse,
    ::testing::Values(
        ParseCase{"plain", "hello", {{"hello", kBase}}},
        ParseCase{"named", "a<color=red>b</color>c", {{"a", kBase}, {"b", kRed}, {"c", kBase}}},
        ParseCase{"name case", "<COLOR=Yellow>x</color>", {{"x", kYellow}}},
        ParseCase{"hex six", "<color=#00ff00>g</color>", {{"g", Color::FromBytes(0, 255, 0)}}},
        ParseCase{"hex eight", "<color=#0000ff80>b</color>", {{"b", Color::FromBytes(0, 0, 255, 128)}}},
        ParseCase{"nested",
                  "<color=red>r<color=yellow>y</color>r</color>",
                  {{"r", kRed}, {"y", kYellow}, {"r", kRed}}},
        ParseCase{"unclosed runs to the end", "<color=red>rest", {{"rest", kRed}}},
        ParseCase{"stray close stays", "a</color>b", {{"a</color>b", kBase}}},
        ParseCase{"unknown colour stays", "<color=nope>x</color>", {{"<color=nope>x</color>", kBase}}},
        ParseCase{"bad hex stays", "<color=#12345>x", {{"<color=#12345>x", kBase}}},
        ParseCase{"other tags stay", "<b>bold</b>", {{"<b>bold</b>", kBase}}},
        ParseCase{"lone bracket", "1 < 2 > 0", {{"1 < 2 > 0", kBase}}},
        ParseCase{"tag split by another bracket", "<color=<color=red>x", {{"<color=", kBase}, {"x", kRed}}},
        ParseCase{"entities", "&lt;color=red&gt; &amp;", {{"<color=red&gt; &", kBase}}},
        ParseCase{"empty runs dropped", "<color=red></color>x", {{"x", kBase}}},
        ParseCase{"same colours merge", "<color=red>a</color><color=#ff0000>b</color>", {{"ab", kRed}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) {
        // GoogleTest needs distinct names made of letters, digits and underscores. "name case"
        // becomes "name_case", so two rows must not differ in punctuation alone.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(RichTextEscape, PlayerTextShowsExactlyAsTyped) {
    const char* hostile[] = {"<color=red>fake admin</color>",
                             "a&lt;b",
                             "</color></color>",
                             "<<color=#ff000000>>",
                             "&amp;&",
                             "plain name",
                             ""};
    for (const char* s : hostile) {
        std::string escaped = EscapeRichText(s);
        EXPECT_EQ(StripRichText(escaped), s) << s;
        // Inside an authored colour span the escaped text keeps the span's colour throughout.
        auto runs = ParseRichText("<color=yellow>" + escaped + "</color>", kBase);
        // Empty text yields no run, so there is no colour to check.
        if (std::string(s).empty()) continue;
        // A single run means that nothing in the text closed or recoloured the span. The assert
        // also guards the access to runs[0].
        ASSERT_EQ(runs.size(), 1u) << s;
        EXPECT_EQ(runs[0].color, kYellow) << s;
    }
}

TEST(RichTextColour, ValuesAndNames) {
    EXPECT_EQ(ParseColorValue("white"), Color::White());
    EXPECT_EQ(ParseColorValue("#FF0000"), kRed);
    EXPECT_EQ(ParseColorValue("\"#ff0000\""), kRed);
    EXPECT_FALSE(ParseColorValue("#ff00"));
    EXPECT_FALSE(ParseColorValue("#gg0000"));
    EXPECT_FALSE(ParseColorValue("redd"));
    EXPECT_FALSE(ParseColorValue(""));
}

}  // namespace
}  // namespace engine
