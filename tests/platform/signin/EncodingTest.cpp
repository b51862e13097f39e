/*
 * Pins down the text encodings of the sign-in code: percent-encoding, form bodies as ordered lists
 * of name and value, and hex. The decoders return an optional, so broken input yields no value
 * instead of a partial one. Encoders and decoders are checked as inverses, also for bytes such as
 * NUL and 0xff.
 */
#include <gtest/gtest.h>

#include "platform/signin/Encoding.hpp"

namespace engine::signin {
namespace {

TEST(UrlEncoding, EncodesEverythingButUnreservedCharacters) {
    struct Case {
        std::string plain;
        std::string encoded;
    };
    // The row with a zero byte passes its length of 3, as a plain literal would end at the NUL.
    const Case cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"a+b=c&d", "a%2Bb%3Dc%26d"},
        {"'; DROP TABLE accounts;--", "%27%3B%20DROP%20TABLE%20accounts%3B--"},
        {std::string("\0\n\xff", 3), "%00%0A%FF"},
        {"\xc3\xa9", "%C3%A9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UrlEncode(c.plain), c.encoded) << c.plain;
        // The plus flag makes no difference here: the encoder writes a space as %20 and a plus as
        // %2B, so no bare plus occurs.
        EXPECT_EQ(UrlDecode(c.encoded, false), c.plain) << c.encoded;
    }
}

TEST(UrlEncoding, DecodeRejectsBrokenEscapesAndTreatsPlusAsAsked) {
    EXPECT_EQ(UrlDecode("a+b", true), "a b");
    EXPECT_EQ(UrlDecode("a+b", false), "a+b");
    EXPECT_EQ(UrlDecode("%41%6a", false), "Aj");
    for (const char* broken : {"%", "%4", "a%zz", "%g1", "abc%2"}) {
        EXPECT_FALSE(UrlDecode(broken, true).has_value()) << broken;
    }
}

TEST(FormBody, ParsesFieldsInOrderAndRejectsMalformedBodies) {
    // The doubled & adds no field, a name without = gets an empty value, and + decodes to a space.
    const auto form = ParseFormBody("userId=u1&name=J%C3%B3+B&&flag&empty=");
    ASSERT_TRUE(form.has_value());
    const Form expected = {{"userId", "u1"}, {"name", "J\xc3\xb3 B"}, {"flag", ""}, {"empty", ""}};
    EXPECT_EQ(*form, expected);

    // An empty body is a valid form without fields.
    EXPECT_EQ(ParseFormBody("")->size(), 0u);
    EXPECT_FALSE(ParseFormBody("a=%zz").has_value());
    EXPECT_FALSE(ParseFormBody("=value").has_value());
    // The second argument caps the number of fields: three exceed a cap of 2, exactly two pass.
    EXPECT_FALSE(ParseFormBody("a=1&b=2&c=3", 2).has_value());
    EXPECT_TRUE(ParseFormBody("a=1&b=2", 2).has_value());
}

TEST(FormBody, EncodeThenParseGivesTheSameFields) {
    const Form form = {{"a b", "1&2=3"}, {"sql", "x' OR '1'='1"}, {"bytes", std::string("\0\x01", 2)}};
    EXPECT_EQ(ParseFormBody(EncodeFormBody(form)), form);
}

TEST(FormFields, FindSetAndRemoveWorkOnTheFirstOrEveryMatch) {
    Form form = {{"a", "1"}, {"b", "2"}, {"a", "3"}};
    ASSERT_NE(FindField(form, "a"), nullptr);
    EXPECT_EQ(*FindField(form, "a"), "1");
    EXPECT_EQ(FindField(form, "A"), nullptr);
    // SetField changes the first match in place, leaving the later a at 3, and appends when the
    // name is new. RemoveField drops every match.
    SetField(form, "a", "9");
    SetField(form, "c", "4");
    EXPECT_EQ(form, (Form{{"a", "9"}, {"b", "2"}, {"a", "3"}, {"c", "4"}}));
    RemoveField(form, "a");
    EXPECT_EQ(form, (Form{{"b", "2"}, {"c", "4"}}));
}

TEST(Hex, RoundTripsAndRejectsNonHex) {
    const std::string bytes("\x00\x7f\x80\xff", 4);
    EXPECT_EQ(ToHex(bytes), "007f80ff");
    // Upper-case digits are read too, though ToHex writes lower case; an odd digit count is
    // refused.
    EXPECT_EQ(FromHex("007F80ff"), bytes);
    EXPECT_FALSE(FromHex("abc").has_value());
    EXPECT_FALSE(FromHex("zz").has_value());
    EXPECT_EQ(FromHex(""), "");
}

}  // namespace
}  // namespace engine::signin
