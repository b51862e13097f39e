/*
 * Drives one redeem attempt from typed text to reward and back to the input. A code is put in
 * upper case, checked against the local flags and posted; the answer is checked for shape before
 * its fields are read, then granted by reward type. The flag onReward blocks the input's close
 * button from the answer until Open runs again. Error and reward notices both lead back to Open,
 * and a code is marked as used after its grant has succeeded.
 */
#include "rewards/CodeMotor.hpp"

#include <cctype>

#include "catalogue/Character.hpp"
#include "catalogue/Database.hpp"
#include "core/StaticComponents.hpp"
#include "economy/CoinManager.hpp"
#include "missions/Rewards.hpp"
#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/render/RichText.hpp"
#include "ui/ChoiceEntries.hpp"
#include "ui/NoticeMotor.hpp"
#include "web/PHPData.hpp"
#include "web/PHPInterpreter.hpp"
#include "web/WebRequests.hpp"

namespace arena {
namespace {

// The cast to unsigned char is required: std::toupper has undefined behaviour for negative values,
// which plain char can hold for non-ASCII bytes.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

/// The JSON object of `text`, or none.
std::optional<engine::Json> ObjectOf(std::string_view text) {
    // Valid JSON that is not an object, such as [1] or 5, also gives none, so callers can look up
    // keys directly.
    auto json = engine::ParseJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    return json;
}

// A missing key is false, and so are 3.0 and "3"; 3 passes.
bool IsInteger(const engine::Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_number_integer();
}

bool IsString(const engine::Json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string();
}

}  // namespace

void CodeMotor::Open() {
    if (!_noticeMotor) {
        engine::Debug::LogError("CodeMotor: no notice window");
        return;
    }
    // Ends the answer phase, so the close button works again.
    onReward = false;
    _noticeMotor->ConfigureTittle(Tr("Code"));
    // The notice can outlive this component, so both actions check that it is still alive before
    // they use it.
    _noticeMotor->ConfigureInput(Tr("Insert a code"), _settings, WhileAlive(this, [](CodeMotor& self) { self.Close(); }),
                                 [handle = engine::Handle<CodeMotor>(this)](const std::string& text) {
                                     if (CodeMotor* self = handle.get()) self->OnInsertCode(text);
                                 });
    _noticeMotor->Open({});
}

void CodeMotor::Close() {
    if (onReward || !_noticeMotor) return;
    _noticeMotor->Close({});
}

void CodeMotor::OnInsertCode(const std::string& text) {
    // Must come before the flag lookup: "abc1" and "ABC1" then share the key "codeUABC1".
    code = Upper(text);
    if (engine::GuardedPrefs::GetBool(UsedKey(code), false)) {
        ShowError(Tr("already used"));
        return;
    }
    if (!_php) {
        engine::Debug::LogError("CodeMotor: no request runner");
        // Takes the same path as a request that got no answer, so the player sees a message and
        // can try again.
        OnReply("");
        return;
    }
    // The form is reused between attempts, so the code and the game id are set anew before each
    // post.
    form.OverrideValue("code", code);
    ApplyGameId(form);
    _php->Execute(url, form, ReplyTo(this, &CodeMotor::OnReply));
}

void CodeMotor::OnReply(const std::string& text) {
    if (text.empty()) {
        engine::Debug::LogWarning("redeem code: no answer from the server");
        ShowError(Tr("No answer from the server, try again later."));
        return;
    }
    onReward = true;
    const std::optional<engine::Json> reply = ObjectOf(text);
    // "result" has to be a string because it carries a second JSON document as text, for example
    // {"value": "500", "type": 1} in quotes. Both fields are checked here, before FromJson reads
    // them.
    if (!reply || !IsInteger(*reply, "type") || !IsString(*reply, "result")) {
        engine::Debug::LogWarning("redeem code: the server's answer is not a reward record");
        ShowError(Tr("The server's answer could not be read."));
        return;
    }
    const PHPRewardData data = PHPRewardData::FromJson(text);
    // Parsed for the shape checks below; the values themselves are read by FromJson. It is not
    // required yet, since an error answer needs no readable result.
    const std::optional<engine::Json> result = ObjectOf(data.result);
    switch (data.type) {
        case RewardType::error:
            ShowError(Tr("Code not Found"));
            return;
        case RewardType::character: {
            // In this switch, break means a malformed record and leads to the message after it,
            // while return means that the player has already been told.
            if (!result || !IsString(*result, "value")) break;
            const std::string id = PHPSingleData::FromJson(data.result).value;
            const Character* character = nullptr;
            // A set finder replaces the database entirely: when it finds nothing, the database is
            // not asked.
            if (findCharacter)
                character = findCharacter(id);
            else if (const Database* db = StaticComponents::instance ? StaticComponents::instance->Database : nullptr)
                character = db->GetCharacter(id);
            if (!character) {
                engine::Debug::LogWarning("redeem code " + code + ": character not found");
                ShowError(Tr("Character not found"));
                return;
            }
            // Stored before it is shown.
            if (!engine::GuardedPrefs::SetBool(CharacterReward::OwnershipKey(character->id), true)) {
                // The code is not marked as used here, so it can be entered again after a failed
                // store.
                ShowError(Tr("Error, try again later!"));
                return;
            }
            // Set after the ownership is stored; the other way round, a failed store would use up
            // the code with nothing granted.
            engine::GuardedPrefs::SetBool(UsedKey(code), true);
            engine::Debug::Log("redeem code " + code + " granted character " + character->id);
            // The name is escaped so that characters with a meaning in rich text appear as
            // written.
            ShowReward(Tr("Reward: ") + engine::EscapeRichText(character->name), character->icon,
                       engine::EscapeRichText(character->name));
            return;
        }
        case RewardType::money: {
            if (!result || !IsString(*result, "value") || !IsInteger(*result, "type")) break;
            const PHPCoinData coin = PHPCoinData::FromJson(data.result);
            CoinManager* coins = coinManager ? coinManager : CoinManager::Registered();
            // A missing manager and an unknown currency both give null and the same message.
            CoinData* balance = coins ? coins->GetData(coin.type) : nullptr;
            if (!balance) {
                engine::Debug::LogWarning("redeem code " + code + ": coin not found");
                ShowError(Tr("Coin not found"));
                return;
            }
            // An amount that is not a positive decimal integer grants nothing.
            if (coin.value.empty() || coin.value == "0" || coin.value.find_first_not_of('0') == std::string::npos ||
                !balance->Increase(coin.value)) {
                // Texts made of zeros, such as "000", stop at the zero test and do not reach
                // Increase; a text that Increase refuses ends here as well. The code stays unused.
                engine::Debug::LogWarning("redeem code " + code + ": the amount is not a positive decimal number");
                break;
            }
            // Reached after Increase has accepted the amount, so a refused amount does not use up
            // the code.
            engine::GuardedPrefs::SetBool(UsedKey(code), true);
            engine::Debug::Log("redeem code " + code + " granted " + coin.value + " " + balance->Name());
            ShowReward(Tr("Reward: ") + balance->Name() + " - " + coin.value, balance->Property().icon, coin.value);
            return;
        }
        // A type without a case grants nothing and leaves the code unmarked.
        default:
            engine::Debug::LogWarning("redeem code " + code + ": reward type " +
                                      std::to_string(static_cast<int>(data.type)) + " is not granted by this game");
            ShowError(Tr("This reward is not available in this game."));
            return;
    }
    // Reached by break from the character and money cases.
    engine::Debug::LogWarning("redeem code " + code + ": the reward record is malformed");
    ShowError(Tr("The server's answer could not be read."));
}

void CodeMotor::ShowError(const std::string& text) {
    if (!_noticeMotor) return;
    // Set here too because some callers, such as the check for a used code, come before any
    // answer.
    onReward = true;
    NoticeMotor* notice = _noticeMotor;
    // The window is shared with the input, so it is closed first and filled in the callback;
    // changing it earlier would alter the input while it is still closing. Title and text are
    // captured by value because the callback can run after this method has returned. Confirming
    // closes the window and opens the code input again.
    notice->Close([notice, title = Tr("Error"), text, handle = engine::Handle<CodeMotor>(this)] {
        notice->ConfigureTittle(title);
        notice->Configure(text, {}, [notice, handle] {
            notice->Close([handle] {
                if (CodeMotor* self = handle.get()) self->Open();
            });
        });
        notice->Open({});
    });
}

// Relies on OnReply having set onReward. The sequence is that of ShowError, with an entry for icon
// and line added to the text before the window opens.
void CodeMotor::ShowReward(const std::string& text, const std::string& icon, const std::string& line) {
    if (!_noticeMotor) return;
    NoticeMotor* notice = _noticeMotor;
    notice->Close([notice, title = Tr("Reward"), text, entry = SlotObject(icon, line), handle = engine::Handle<CodeMotor>(this)] {
        notice->ConfigureTittle(title);
        notice->Configure(text, {}, [notice, handle] {
            notice->Close([handle] {
                if (CodeMotor* self = handle.get()) self->Open();
            });
        });
        notice->Configure(&entry);
        notice->Open({});
    });
}

}  // namespace arena
