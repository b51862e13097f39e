#pragma once
// The rich-text lines of the match log, the arena chat and the lobby chat. Every text a player
// wrote (names, tags, messages, team codes from the wire) is escaped before it joins the markup.
#include <string>
#include <string_view>

namespace arena {

/// Text a player wrote, made safe for rich text: control characters become spaces and the text
/// then shows exactly as written (no tag can be formed).
std::string PlayerText(std::string_view text);
/// "<color=yellow>[#r]</color>" for a ranking above 0, else "".
std::string RankTag(int ranking);
/// The player-name label: team part (none for "NT"), tag part and coloured name, escaped; from
/// the registry's social service, or a plain escaped white label without one.
std::string PlayerLabel(const std::string& name, const std::string& tag, int colour, const std::string& team);
/// The privilege prefix of a privilege level (authored nickname table; "" without one).
std::string PrivilegePrefix(int privilege);

/// Lines as the room object builds them; `feedback` is the localised text the line uses.
struct MatchLog {
    /// "UpdateLog": label + " <color=yellow>" + feedback + "</color>".
    static std::string Joined(const std::string& name, const std::string& tag, int colour, const std::string& feedback);
    /// "UpdateLogSelf": rank tag + label + " <color=red>" + feedback + "</color>".
    static std::string Self(const std::string& name, const std::string& tag, int colour, int ranking,
                            const std::string& feedback);
    /// "UpdateLogPVP": rank tag + owner label (owner team) + " Defeated " + rank tag + target label.
    static std::string Kill(const std::string& ownerName, int ownerColour, const std::string& ownerTeam, int ownerRanking,
                            const std::string& targetName, int targetColour, const std::string& targetTeam,
                            int targetRanking);
    /// "UpdateChat": rank tag + privilege prefix + label + ": " + message (in "#99FFFF" for
    /// privileges 55 and 45).
    static std::string Chat(const std::string& name, const std::string& message, int colour, int ranking, int privilege);
    /// "UpdateLogGadget": label + "<color=" + hex + "> Owned Gadget</color>".
    static std::string Gadget(const std::string& name, const std::string& tag, int colour, const std::string& purpleHex);
    /// A gadget appeared: "<color=" + hex + "> Gadget Spawned</color>".
    static std::string GadgetSpawned(const std::string& yellowHex);
    /// Lobby line: label (no team) + ": " + message.
    static std::string Lobby(const std::string& name, const std::string& tag, int colour, const std::string& message);
};

}  // namespace arena
