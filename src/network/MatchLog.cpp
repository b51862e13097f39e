/*
 * Builds the rich-text lines for match events and chat from shared pieces: a rank tag, a privilege
 * prefix and a player label. Chat messages go through PlayerText, so typed markup is escaped
 * before the code adds its own colour tags. Feedback texts are inserted as they are.
 */
#include "network/MatchLog.hpp"

#include "arena/Others.hpp"
#include "core/StaticComponents.hpp"
#include "web/SocialManager.hpp"
#include "platform/render/RichText.hpp"

namespace arena {
namespace {

// An authored colour text for a tag: letters, digits and '#' only, else white.
std::string SafeHex(const std::string& hex) {
    // The text lands inside a colour tag, where a character such as '>' would end the tag early;
    // "#FFEE00" passes, "red>" becomes white.
    if (hex.empty() || hex.size() > 16) return "white";
    for (char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#')) return "white";
    return hex;
}

}  // namespace

std::string PlayerText(std::string_view text) {
    std::string clean(text);
    for (char& c : clean)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return engine::EscapeRichText(clean);
}

std::string RankTag(int ranking) {
    // Rank 3 gives a yellow [#3]; zero or less gives no tag.
    return ranking > 0 ? "<color=yellow>[#" + std::to_string(ranking) + "]</color>" : std::string();
}

std::string PlayerLabel(const std::string& name, const std::string& tag, int colour, const std::string& team) {
    const StaticComponents* s = StaticComponents::instance;
    // The social manager's format is preferred. The fallback below ignores `colour`: team T2, tag
    // AB and name Bo give [T2][AB]Bo, the team in red and the rest in white.
    if (s && s->socialManager) return s->socialManager->UserName(name, tag, colour, false, team);
    std::string out;
    // "NT" shows no team; "T1" has its own colour and other teams are red.
    if (team != "NT") out += "<color=" + std::string(team == "T1" ? "#BFFF00" : "red") + ">[" + PlayerText(team) + "]</color>";
    if (!tag.empty()) out += "<color=white>[" + PlayerText(tag) + "]</color>";
    out += "<color=white>" + PlayerText(name) + "</color>";
    return out;
}

std::string PrivilegePrefix(int privilege) {
    return Others::instance ? Others::instance->ConfigureNickname(std::to_string(privilege)) : std::string();
}

std::string MatchLog::Joined(const std::string& name, const std::string& tag, int colour, const std::string& feedback) {
    return PlayerLabel(name, tag, colour, "NT") + " <color=yellow>" + feedback + "</color>";
}

std::string MatchLog::Self(const std::string& name, const std::string& tag, int colour, int ranking,
                           const std::string& feedback) {
    return RankTag(ranking) + PlayerLabel(name, tag, colour, "NT") + " <color=red>" + feedback + "</color>";
}

std::string MatchLog::Kill(const std::string& ownerName, int ownerColour, const std::string& ownerTeam, int ownerRanking,
                           const std::string& targetName, int targetColour, const std::string& targetTeam,
                           int targetRanking) {
    // The winner comes first. Both labels get an empty tag, so the fallback shows team and name
    // only.
    return RankTag(ownerRanking) + PlayerLabel(ownerName, "", ownerColour, ownerTeam) +
           "<color=#a52a2aff> Defeated </color>" + RankTag(targetRanking) +
           PlayerLabel(targetName, "", targetColour, targetTeam);
}

std::string MatchLog::Chat(const std::string& name, const std::string& message, int colour, int ranking, int privilege) {
    std::string text = PlayerText(message);
    // Coloured after escaping, otherwise this tag would be escaped along with the typed text.
    if (privilege == 55 || privilege == 45) text = "<color=#99FFFF>" + text + "</color>";
    return RankTag(ranking) + PrivilegePrefix(privilege) + PlayerLabel(name, "", colour, "NT") + ": " + text;
}

std::string MatchLog::Gadget(const std::string& name, const std::string& tag, int colour, const std::string& purpleHex) {
    return PlayerLabel(name, tag, colour, "NT") + "<color=" + SafeHex(purpleHex) + "> Owned Gadget</color>";
}

std::string MatchLog::GadgetSpawned(const std::string& yellowHex) {
    return "<color=" + SafeHex(yellowHex) + "> Gadget Spawned</color>";
}

std::string MatchLog::Lobby(const std::string& name, const std::string& tag, int colour, const std::string& message) {
    // ChatServer calls this for each accepted lobby message.
    return PlayerLabel(name, tag, colour, "NT") + ": " + PlayerText(message);
}

}  // namespace arena
