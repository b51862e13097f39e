#pragma once
// The player's social identity for the whole run: the backend profile and sign-in id after login,
// the session ticket for the game server, and the formatting of player names for rich text.
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Component.hpp"
#include "web/GlobalUserInfo.hpp"
#include "web/PHPForm.hpp"

namespace arena {

/// The long-lived social profile service (the registry's `socialManager`).
class SocialManager : public engine::Component {
public:
    /// Gives the hexadecimal colour of a nickname colour id (the general configuration's table).
    using ColorLookup = std::function<std::string(int colorId)>;

    /// The nickname colour table; when empty every name is white.
    ColorLookup colorHex;

    /// Address of the login, used to fetch a fresh profile and session ticket after the nickname
    /// changed (RefreshProfile); empty: no refresh.
    std::string loginUrl;
    /// The login's authored form.
    PHPForm loginForm;
    /// The operation the login's signature is bound to.
    std::string loginOperation = "login";

    /// The profile, or null before any login or offline registration.
    const GlobalUserInfo* Info() const { return _info ? &*_info : nullptr; }
    /// The profile's nickname; empty when there is no profile.
    std::string Name() const { return _info ? _info->userName.Get() : std::string(); }
    /// The sign-in id of the player; empty for an offline profile.
    const std::string& UserId() const { return _userId; }
    /// The backend's session ticket for the game server's login values; empty when there is none
    /// (offline profile, no login yet): the server then treats the player as a guest.
    const std::string& SessionTicket() const;

    /// Stores the login's profile and the sign-in id.
    void Register(const GlobalUserInfo& info, const std::string& userId);
    /// Stores a new profile with only this name (ranking -5, no ticket); the user id stays.
    void RegisterWithoutLogin(const std::string& name);
    /// Replaces the profile's nickname (logged and ignored without a profile).
    void OverrideNickname(const std::string& name);
    /// Logs in again in the background and, when the reply is a profile, replaces the stored
    /// profile and ticket with it (so the game server's next login carries the new nickname).
    void RefreshProfile();

    /// A player name for rich text: team part, tag part and name part, each coloured; the
    /// player-written parts are escaped.
    std::string UserName(const std::string& playerName, const std::string& userTag, int selectedColorID, bool isShadow,
                         const std::string& team) const;

private:
    void OnRefreshed(const std::string& text);
    std::string NameColor(int colorId) const;

    std::optional<GlobalUserInfo> _info;
    std::string _userId;
};

}  // namespace arena
