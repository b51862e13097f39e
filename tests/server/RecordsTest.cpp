// Reading room creations and the records a client sends with a respawn.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>

#include "FighterRecord.hpp"
#include "RoomRecord.hpp"

namespace arena::server {
namespace {

using engine::net::Value;
using engine::net::Values;

// A valid creation, read by position. The refusal table below replaces one value by its index, for
// example 0 for the name, 3 for the capacity and 10 for the bet, so moving an entry here changes
// what those rows test.
Values Creation() {
    return {Value("Sky Dojo"), Value("pw"), Value(2),     Value(8), Value("G"), Value("TM"), Value("V"),
            Value(false),      Value(true), Value(false), Value(0), Value(3),   Value("N")};
}

TEST(RoomRecord, ReadsTheThirteenValuesAndWritesShortKeys) {
    RoomSettings s;
    ASSERT_EQ(ParseCreateRoom(Creation(), CreationLimits{}, s), "");
    EXPECT_EQ(s.name, "Sky Dojo");
    EXPECT_EQ(s.password, "pw");
    EXPECT_EQ(s.map, 2);
    EXPECT_EQ(s.maxPlayers, 8);
    EXPECT_TRUE(s.IsTeamMatch());
    EXPECT_TRUE(s.gadgets);
    EXPECT_FALSE(s.canFly);
    EXPECT_EQ(s.diamondType, 3);
    // The room id 17 and the 3 present players are passed in because the settings do not hold
    // them; they come out as ID and CP. The password is written as an asterisk.
    const std::string json = RoomRecordJson(s, 17, 3);
    EXPECT_EQ(json,
              R"({"N":"Sky Dojo","P":"*","GM":"G","MT":"TM","CT":"V","M":2,"ID":17,"MP":8,"CP":3,"CF":false,)"
              R"("G":true,"O":false,"GT":"N","V":0,"DT":3})");
}

// index is the position in Creation that value replaces, and why is a fragment the refusal message
// must contain.
struct BadCreation {
    const char* name;
    int index;
    Value value;
    const char* why;
};

void PrintTo(const BadCreation& c, std::ostream* os) {
    *os << c.name;
}

class CreationCheck : public ::testing::TestWithParam<BadCreation> {};

TEST_P(CreationCheck, RefusesOutOfBoundsValues) {
    Values v = Creation();
    v[GetParam().index] = GetParam().value;
    RoomSettings s;
    // A marker: a refused creation must leave the caller's settings as they were, so callers need
    // not restore them.
    s.name = "untouched";
    const std::string why = ParseCreateRoom(v, CreationLimits{}, s);
    EXPECT_NE(why.find(GetParam().why), std::string::npos) << why;
    EXPECT_EQ(s.name, "untouched");
}

// Each row changes a single value of a valid creation, so the refusal can come only from that
// value.
INSTANTIATE_TEST_SUITE_P(
    Table, CreationCheck,
    ::testing::Values(BadCreation{"NameTooLong", 0, Value(std::string(33, 'n')), "33 bytes"},
                      BadCreation{"NameEmpty", 0, Value(""), "name"},
                      BadCreation{"NameWithTab", 0, Value("a\tb"), "control"},
                      BadCreation{"PasswordTooLong", 1, Value(std::string(17, 'p')), "17 bytes"},
                      BadCreation{"MapTooHigh", 2, Value(256), "map"},
                      BadCreation{"CapacityTooHigh", 3, Value(17), "player count"},
                      BadCreation{"MatchUnknown", 5, Value("FFA"), "neither DM nor TM"},
                      BadCreation{"ModeWithSpace", 4, Value("O O"), "game-mode"},
                      BadCreation{"TypeEmpty", 12, Value(""), "game-type"},
                      BadCreation{"BetNegative", 10, Value(-1), "bet"},
                      BadCreation{"FlyNotBool", 7, Value(1), "should be bool"}),
    [](const ::testing::TestParamInfo<BadCreation>& info) { return info.param.name; });

TEST(FighterRecord, CanonicalFormDropsUnknownKeysAndKeepsOrder) {
    std::string why;
    // The keys arrive in another order and with an extra one. The record is rebuilt from its known
    // fields, so the output order is fixed and the extra text is gone.
    const auto r = ParseFighterRecord(
        R"({"nicknameColor":2,"extra":"<b>","characterSkin":1,"data":"07","characterTransformation":3})",
        why);
    ASSERT_TRUE(r) << why;
    EXPECT_EQ(FighterRecordJson(*r),
              R"({"data":"07","characterTransformation":3,"characterSkin":1,"nicknameColor":2})");
}

TEST(FighterRecord, RefusesBrokenRecords) {
    // The rows go from text that is no JSON object to single bad fields: data that is a number or
    // empty, a transformation of 16, -1 or 1.5, and a missing key. Each refusal must also give a
    // reason.
    for (const char* text :
         {"", "[]", "{", R"({"data":7,"characterTransformation":0,"characterSkin":0,"nicknameColor":0})",
          R"({"data":"","characterTransformation":0,"characterSkin":0,"nicknameColor":0})",
          R"({"data":"00","characterTransformation":16,"characterSkin":0,"nicknameColor":0})",
          R"({"data":"00","characterTransformation":-1,"characterSkin":0,"nicknameColor":0})",
          R"({"data":"00","characterTransformation":1.5,"characterSkin":0,"nicknameColor":0})",
          R"({"data":"00","characterSkin":0,"nicknameColor":0})"}) {
        std::string why;
        EXPECT_FALSE(ParseFighterRecord(text, why)) << text;
        EXPECT_NE(why, "") << text;
    }
    // One byte over the limit, with the other fields valid, so the size alone causes the refusal.
    std::string big = R"({"data":")" + std::string(kMaxFighterDataBytes + 1, 'x') +
                      R"(","characterTransformation":0,"characterSkin":0,"nicknameColor":0})";
    std::string why;
    EXPECT_FALSE(ParseFighterRecord(big, why));
}

TEST(UpgradeRecord, KeepsNumberKindsAndRefusesOddEntries) {
    std::string why;
    // 2.0 must not turn into 2, nor 3 into 3.0, and Type is written before Value whatever order
    // came in.
    const auto ok = CanonicalUpgradeRecord(R"([{"Value":2.0,"Type":1},{"Type":7,"Value":3}])", why);
    ASSERT_TRUE(ok) << why;
    EXPECT_EQ(*ok, R"([{"Type":1,"Value":2.0},{"Type":7,"Value":3}])");
    EXPECT_EQ(*CanonicalUpgradeRecord("[]", why), "[]");
    // The last two values are valid JSON numbers but extreme: 1e300 is beyond a float, and
    // 18446744073709551615 fits an unsigned 64-bit integer but not a signed one.
    for (const char* text :
         {"{}", R"([1])", R"([{"Type":8,"Value":1}])", R"([{"Type":0}])", R"([{"Type":0,"Value":"1"}])",
          R"([{"Type":0,"Value":1e300}])", R"([{"Type":0,"Value":18446744073709551615}])"})
        EXPECT_FALSE(CanonicalUpgradeRecord(text, why)) << text;
    std::string many = "[";
    // The <= makes one entry more than the limit; the comma is left out before the first so that
    // the text stays valid JSON.
    for (std::size_t i = 0; i <= kMaxUpgradeEntries; ++i)
        many += std::string(i ? "," : "") + R"({"Type":0,"Value":1})";
    many += "]";
    EXPECT_FALSE(CanonicalUpgradeRecord(many, why));
}

}  // namespace
}  // namespace arena::server
