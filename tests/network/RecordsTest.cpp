// Wire records and text helpers: the room record's short keys, the creation request, the custom
// fighter record, the server list file, the wire names both ends use, outgoing chat text and the
// rich-text lines of the logs.
#include <gtest/gtest.h>

#include "arena/Map.hpp"
#include "arena/RuleAssets.hpp"
#include "network/ChatText.hpp"
#include "network/CreateRoomData.hpp"
#include "customisation/CustomNetworkData.hpp"
#include "network/HostConfig.hpp"
#include "network/MatchLog.hpp"
#include "network/NetworkNames.hpp"
#include "network/RoomProps.hpp"

namespace arena::test {
namespace {
using engine::net::Value;

// The fields are set to distinct, non-default values where possible, so a key wired to the wrong
// member shows up in the text comparison below.
TEST(RoomPropsTest, RoundTripsUnderTheShortKeysInOrder) {
    RoomProps r;
    r.roomName = "Den";
    r.roomPassword = "*";
    r.roomGameMode = "G";
    r.roomMatch = "TM";
    r.roomCharacterType = "V";
    r.roomMap = 2;
    r.groupID = 17;
    r.roomMaxPlayers = 8;
    r.roomCurrentPlayers = 3;
    r.roomCanFly = true;
    r.roomGadgets = true;
    r.roomGameType = "N";
    r.roomApostaValue = 50;
    r.roomDiamondType = 1;
    // The whole text is compared, which pins the key order, the lack of spaces and the form of
    // numbers and booleans. "O" is the one key with no assignment above, so its false is the
    // record's default.
    EXPECT_EQ(r.ToJsonText(),
              R"({"N":"Den","P":"*","GM":"G","MT":"TM","CT":"V","M":2,"ID":17,"MP":8,"CP":3,"CF":true,"G":true,)"
              R"("O":false,"GT":"N","V":50,"DT":1})");
    EXPECT_EQ(RoomProps::FromJsonText(r.ToJsonText()), r);
    // The password here is "*", the same text as wire::kPasswordMarker, and a record that carries
    // it counts as locked.
    EXPECT_TRUE(r.HasPassword());
}

// A single record is strict and fails as a whole, while a list drops the elements it can't read
// and keeps the rest.
TEST(RoomPropsTest, RefusesBrokenRecordsAndSkipsThemInLists) {
    const std::string good = RoomProps{}.ToJsonText();
    // In turn: empty text, an array instead of an object, a name of the wrong type, a record that
    // lacks most of its keys, and text that is not JSON. Each must also fill in a reason.
    for (const char* bad : {"", "[]", "{\"N\":1}", R"({"N":"a","P":"","GM":"O"})", "not json"}) {
        std::string why;
        EXPECT_FALSE(RoomProps::FromJsonText(bad, &why)) << bad;
        EXPECT_FALSE(why.empty());
    }
    std::string wrongType = good;
    // The replaced part, "CF":false with its quotes, is 10 characters long. The edit relies on a
    // default record having flight off; without that text the find would give npos and replace
    // would throw. A number is not accepted in place of a boolean.
    wrongType.replace(wrongType.find("\"CF\":false"), 10, "\"CF\":0");
    EXPECT_FALSE(RoomProps::FromJsonText(wrongType));
    // Good, broken, good: two records survive out of three. Only a top-level value that isn't an
    // array makes the list itself fail, as the "{}" case shows.
    const auto list = RoomProps::ListFromJsonText("[" + good + ",{\"N\":5}," + good + "]");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2u);
    EXPECT_FALSE(RoomProps::ListFromJsonText("{}"));
}

TEST(CreateRoomDataTest, ThirteenValuesInOrder) {
    Map map;
    map.id = 3;
    GameMode mode;
    mode.properly = "B";
    MatchProperty match;
    match.properly = "DM";
    CharacterType type;
    type.properly = "H";
    GameType gameType;
    gameType.properly = "N";
    // The record is given addresses of the locals above, so they have to stay alive while
    // Arguments() reads their ids and short names.
    CreateRoomData d{&map, &gameType, &mode, &match, &type, "Den", "abc", 6, false, true};
    EXPECT_TRUE(d.Complete());
    // The wire order differs from the constructor order: the game type is passed second but sent
    // last. The third boolean and the two zeros have no counterpart among the values passed in,
    // yet they must be sent to keep "N" in thirteenth place.
    EXPECT_EQ(d.Arguments(), (engine::net::Values{Value("Den"), Value("abc"), Value(3), Value(6), Value("B"), Value("DM"),
                                                  Value("H"), Value(false), Value(true), Value(false), Value(0), Value(0),
                                                  Value("N")}));
    d.ResetToggle();
    // After the reset flight is on and gadgets are off, although the constructor call passed false
    // and then true for the two toggles.
    EXPECT_TRUE(d.canFly);
    EXPECT_FALSE(d.useGadget);
}

TEST(CustomNetworkDataTest, CarriesTwoJsonListTexts) {
    // Both lists are JSON texts held as strings inside the outer JSON object, so they are encoded
    // twice on the wire.
    const CustomNetworkData d(R"([{"Type":0,"Layer":1,"itemId":2,"itemColor":3}])", R"([{"techniqueId":1,"techniqueColor":0}])");
    EXPECT_EQ(CustomNetworkData::FromJsonText(d.ToJsonText()), d);
    EXPECT_NE(d.ToJsonText().find("\"CustomizeData\""), std::string::npos);
    // Refused in turn: a missing second list, a list text that doesn't parse, a real array where a
    // string holding one is expected, and an outer value that is not an object.
    for (const char* bad : {R"({"CustomizeData":"[]"})", R"({"CustomizeData":"x","TechniqueData":"[]"})",
                            R"({"CustomizeData":[],"TechniqueData":"[]"})", "[]"})
        EXPECT_FALSE(CustomNetworkData::FromJsonText(bad)) << bad;
    EXPECT_FALSE(CustomNetworkData::FromJsonText(std::string(CustomNetworkData::kMaxBytes + 1, ' ')));
}

TEST(HostConfigTest, TheAuthoredServerListLoadsAndBadEntriesAreRefused) {
    const auto hosts = LoadHostConfig(std::filesystem::path(ARENA_SOURCE_DIR) / "data" / "servers.json");
    // This has to stop the test when the list is empty, because the next line indexes the first
    // entry.
    ASSERT_FALSE(hosts.empty());
    EXPECT_FALSE(hosts[0].hostList.empty());
    // A country without hosts, port 0, an empty address and a missing "hostConfig" key. One bad
    // entry makes the whole read throw, unlike the room list, which skips what it can't read.
    for (const char* bad : {R"({"hostConfig":[{"country":"x","hostList":[]}]})",
                            R"({"hostConfig":[{"country":"x","hostList":[{"ipToConnect":"h","port":0}]}]})",
                            R"({"hostConfig":[{"country":"x","hostList":[{"ipToConnect":"","port":7}]}]})",
                            R"({"servers":[]})"})
        EXPECT_THROW(ReadHostConfig(engine::Json::parse(bad), "servers.json"), engine::DataError) << bad;
}

TEST(WireNamesTest, WireNamesKeepTheSpellingPeersUse) {
    // Client and server share these names; a rename would still build and leave older peers
    // unable to talk to this one, so the spelling in docs/PROTOCOL.md is pinned here.
    const std::vector<std::pair<std::string_view, std::string_view>> pairs{
        {wire::kRoomTemplate, "Room"},          {wire::kFighterTemplate, "Fighter"},
        {wire::kReplicaTemplate, "FighterReplica"}, {wire::kGadgetTemplate, "Gadget"},
        {wire::kConnectRoom, "ConnectRoom"},    {wire::kCreateRoom, "CreateRoom"},
        {wire::kGridConnectedToRoom, "Grid_ConnectedToRoom"}, {wire::kRespawPlayer, "RespawPlayer"},
        {wire::kUpdateLogPVP, "UpdateLogPVP"},  {wire::kUpdateChat, "UpdateChat"},
        {wire::kErrRoomUnavailable, "#01"},     {wire::kErrWrongPassword, "#05"},
        {wire::kPasswordMarker, "*"},           {wire::kGameVersion, "1"},
        {wire::kLogJoined, "#0"},               {wire::kMessage, "Message"},
        {wire::kFighterLayout, "vvsf"}};
    for (const auto& [name, spelling] : pairs) EXPECT_EQ(name, spelling);
}

TEST(ChatTextTest, OutgoingTextIsCleanedAndCut) {
    struct Case {
        std::string in, out;
    };
    // Line breaks and tabs turn into spaces, outer blanks go, and a byte that isn't valid UTF-8
    // becomes a question mark. Text made only of control characters ends up empty. The limit of
    // 120 counts bytes, not letters: 119 plus a two-byte letter is 121, so the letter is dropped
    // whole rather than split.
    const std::vector<Case> cases{
        {"  hello  ", "hello"},
        {"a\nb\tc", "a b c"},
        {"bad\xff", "bad?"},
        {"\x01\x02", ""},
        {std::string(130, 'x'), std::string(120, 'x')},
        {std::string(119, 'x') + "\xc3\xa9", std::string(119, 'x')},  // the two-byte letter does not fit
    };
    for (const auto& c : cases) EXPECT_EQ(OutgoingChatText(c.in), c.out) << c.in;
}

TEST(MatchLogTest, PlayerTextNeverFormsTags) {
    // The name and the message both come from players, so markup is tried in each of them.
    const std::string line = MatchLog::Chat("<color=red>x", "</color><size=99>big", 0, 0, 7);
    EXPECT_EQ(line.find("<color=red>x"), std::string::npos) << line;
    EXPECT_EQ(line.find("<size"), std::string::npos) << line;
    // Replacing "<" is enough to keep a tag from opening, so ">" needs no change. "&" is replaced
    // too, so that a typed "&lt;" can't be mistaken for an escaped "<". The line break becomes a
    // space, which keeps one log entry on one line.
    EXPECT_EQ(PlayerText("a<b&c\n"), "a&lt;b&amp;c ");
}

TEST(MatchLogTest, RankTagsPrivilegeColourAndKillLine) {
    // Ranks of zero and below mean no tag at all, not a tag with that number.
    EXPECT_EQ(RankTag(0), "");
    EXPECT_EQ(RankTag(-5), "");
    EXPECT_EQ(RankTag(7), "<color=yellow>[#7]</color>");
    // The last argument picks the message colour: 55 and 45 give the special one, and 7 on the
    // next line does not.
    for (int privilege : {55, 45}) EXPECT_NE(MatchLog::Chat("a", "hi", 0, 0, privilege).find("<color=#99FFFF>hi</color>"), std::string::npos);
    EXPECT_EQ(MatchLog::Chat("a", "hi", 0, 0, 7).find("#99FFFF"), std::string::npos);
    const std::string kill = MatchLog::Kill("ann", 0, "T1", 3, "bo", 0, "T2", 0);
    // Finding the tag at position 0 means that the killer's rank opens the line, before the name.
    EXPECT_EQ(kill.find("<color=yellow>[#3]</color>"), 0u) << kill;
    EXPECT_LT(kill.find("ann"), kill.find(" Defeated "));
    EXPECT_LT(kill.find(" Defeated "), kill.find("bo"));
    EXPECT_NE(kill.find("[T1]"), std::string::npos);
    EXPECT_NE(kill.find("[T2]"), std::string::npos);
    EXPECT_EQ(MatchLog::GadgetSpawned("#FF0000"), "<color=#FF0000> Gadget Spawned</color>");
    // The colour goes inside a tag, so a value that could close it and open another is replaced by
    // white.
    EXPECT_EQ(MatchLog::GadgetSpawned("red><b"), "<color=white> Gadget Spawned</color>");
}

}  // namespace
}  // namespace arena::test
