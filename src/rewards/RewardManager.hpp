#pragma once
// The daily reward: asks the web backend for today's pack and grants its first reward.
#include <string>

#include "core/FeedbackText.hpp"
#include "platform/core/Component.hpp"
#include "web/PHPForm.hpp"

namespace arena {

class CoinManager;

class NoticeMotor;
class PHPInterpreter;
struct RewardData;

/// The daily reward button's flow. The backend grants one pack per account and UTC day; the client
/// tells it, in the "received" field, the number of the last claim it has granted, so a claim whose
/// answer never arrived is answered again (with the same number and pack) until the client has it.
/// A claim is granted and its number stored before its notice is shown.
class RewardManager : public engine::Component {
public:
    /// Guarded key of the number of the last daily claim of an account granted on this device.
    static std::string ReceivedKey(const std::string& userId) { return "dailyReceived" + userId; }

    /// The request runner.
    PHPInterpreter* _php = nullptr;
    /// The notice window.
    NoticeMotor* _notice = nullptr;
    /// The daily reward form (authored; "userId", "gameId" and "received" set before each post).
    PHPForm phpForm;
    /// Its address (authored).
    std::string url;
    /// The operation its signature is bound to.
    std::string signOperation = "daily";
    /// The authored packs.
    const RewardData* rewardData = nullptr;
    /// The notice texts in the chosen language.
    TranslateText translate;
    /// The balances coin rewards go to; null means the registry's.
    CoinManager* coinManager = nullptr;

    /// The daily reward button.
    void OpenReward();
    /// Handles the backend's answer (empty: no answer arrived).
    void OnReply(const std::string& text);

private:
    void Post();
    void ShowMessage(const std::string& title, const std::string& text);
    std::string Tr(const std::string& english) const { return Translated(translate, english); }
};

}  // namespace arena
