#pragma once
// Redeem codes: the player types a code, the web backend turns it into coins or a character.
#include <functional>
#include <string>

#include "core/FeedbackText.hpp"
#include "platform/core/Component.hpp"
#include "ui/UiSeams.hpp"
#include "web/PHPForm.hpp"

namespace arena {

class Character;
class CoinManager;
class NoticeMotor;
class PHPInterpreter;

/// The redeem code button's flow. Codes are sent and remembered in upper case; a code granted on
/// this device ("codeU" + code) is refused locally the next time. Every reply that grants nothing
/// (an error, an unknown character or currency, a reply that cannot be read) says why and offers
/// the input again.
class CodeMotor : public engine::Component {
public:
    /// Guarded key of the flag of a code redeemed on this device.
    static std::string UsedKey(const std::string& code) { return "codeU" + code; }

    /// The request runner.
    PHPInterpreter* _php = nullptr;
    /// The notice window.
    NoticeMotor* _noticeMotor = nullptr;
    /// Length limits of the code field.
    CustomInputSettings _settings{32, 3};
    /// The redeem form (authored; "code" and "gameId" set before each post).
    PHPForm form;
    /// Its address (authored).
    std::string url;
    /// The code being redeemed (upper case).
    std::string code;
    /// A reply arrived and is being shown (the close button is refused meanwhile).
    bool onReward = false;
    /// Finds a catalogue character by id; unset means the registry's character database.
    std::function<const Character*(const std::string&)> findCharacter;
    /// The balances coins go to; null means the registry's.
    CoinManager* coinManager = nullptr;
    /// The notice texts in the chosen language.
    TranslateText translate;

    /// The redeem code button: the code input.
    void Open();
    /// The input's close button: closes the notice unless a reply is being shown.
    void Close();
    /// The player confirmed a code.
    void OnInsertCode(const std::string& text);
    /// Handles the backend's answer (empty: no answer arrived).
    void OnReply(const std::string& text);

private:
    void ShowError(const std::string& text);
    void ShowReward(const std::string& text, const std::string& icon, const std::string& line);
    std::string Tr(const std::string& english) const { return Translated(translate, english); }
};

}  // namespace arena
