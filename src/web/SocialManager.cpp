/*
 * Holds the player's profile and sign-in id, refreshes the profile by posting the login again, and
 * builds coloured rich-text names. Login, offline registration and refresh all write the same
 * optional profile, and the readers fall back to empty values while there is none. The name
 * formatting does not touch the profile: it works from its arguments and the colour table.
 */
#include "web/SocialManager.hpp"

#include "platform/core/Log.hpp"
#include "platform/render/RichText.hpp"
#include "platform/signin/SignInService.hpp"
#include "web/WebRequests.hpp"
#include "web/WebText.hpp"

namespace arena {
namespace {

/// A colour value the rich text understands (a colour name, "#RRGGBB" or "#RRGGBBAA"; the "#" is
/// added to bare hex digits). Anything else gives "white", so a table entry can never end the tag.
std::string SafeColor(const std::string& value) {
    if (engine::ParseColorValue(value)) return value;
    // Bare digits such as "00FF00" are tried again as "#00FF00"; a value that already starts with
    // "#" gets no second one.
    if (!value.empty() && value.front() != '#' && engine::ParseColorValue("#" + value)) return "#" + value;
    return "white";
}

std::string Colored(const std::string& color, const std::string& text) { return "<color=" + color + ">" + text + "</color>"; }

}  // namespace

const std::string& SocialManager::SessionTicket() const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::string kNone;
    return _info ? _info->ticket : kNone;
}

void SocialManager::Register(const GlobalUserInfo& info, const std::string& userId) {
    _info = info;
    _userId = userId;
}

void SocialManager::RegisterWithoutLogin(const std::string& name) { _info = GlobalUserInfo(name); }

void SocialManager::OverrideNickname(const std::string& name) {
    if (!_info) {
        engine::Debug::LogWarning("OverrideNickname: there is no profile");
        return;
    }
    _info->userName = name;
}

void SocialManager::RefreshProfile() {
    auto& signIn = engine::signin::SignInService::Of(engine());
    if (loginUrl.empty() || !signIn.IsAuthenticated()) return;
    // A copy is filled in, so the authored form stays unchanged for the next refresh.
    PHPForm form = loginForm;
    form.OverrideValue("userId", signIn.UserId());
    ApplyGameId(form);
    StartTask(PostFormTask(loginUrl, form.ToHttpForm(), loginOperation, ReplyTo(this, &SocialManager::OnRefreshed)));
}

void SocialManager::OnRefreshed(const std::string& text) {
    // PostFormTask also passes empty text when the form could not be signed.
    if (text.empty()) {
        engine::Debug::LogWarning("profile refresh got no reply; the session ticket stays as it was");
        return;
    }
    auto info = GlobalUserInfo::FromJson(text);
    // A reply that is not a profile leaves the old one, with its ticket, in place.
    if (!info) return;
    _info = *info;
}

std::string SocialManager::NameColor(int colorId) const {
    return colorHex ? SafeColor(colorHex(colorId)) : std::string("white");
}

std::string SocialManager::UserName(const std::string& playerName, const std::string& userTag, int selectedColorID,
                                    bool isShadow, const std::string& team) const {
    std::string out;
    // "NT" adds no team part, "T1" is #BFFF00 and any other team is red. A shadow paints all parts
    // black.
    if (team != "NT") out += Colored(isShadow ? "black" : team == "T1" ? "#BFFF00" : "red", "[" + engine::EscapeRichText(team) + "]");
    if (!userTag.empty()) out += Colored(isShadow ? "black" : "white", "[" + engine::EscapeRichText(userTag) + "]");
    out += Colored(isShadow ? "black" : NameColor(selectedColorID), engine::EscapeRichText(playerName));
    return out;
}

}  // namespace arena
