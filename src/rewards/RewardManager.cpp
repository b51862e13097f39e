/*
 * Runs one daily claim from the button press to the notice that shows the gift. OpenReward checks
 * the sign-in and puts up a waiting notice, whose opening leads to Post; the answer comes back
 * through OnReply, which either explains a refusal or grants the pack's first reward. The number
 * of the last granted claim, stored per user, ties the steps together: Post sends it and OnReply
 * compares the answer with it and then raises it. Outcomes are shown by closing the notice and
 * filling it again in the close callback.
 */
#include "rewards/RewardManager.hpp"

#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/render/RichText.hpp"
#include "platform/signin/SignInService.hpp"
#include "rewards/RewardData.hpp"
#include "ui/NoticeMotor.hpp"
#include "web/PHPData.hpp"
#include "web/PHPInterpreter.hpp"
#include "web/WebRequests.hpp"

namespace arena {
namespace {

/// The reply when it is a message record whose members have the right types.
std::optional<PHPData> ReadReply(const std::string& text) {
    // Member types are checked before PHPData::FromJson sees the text, so a reply with "id":"5" (a
    // string) is turned down here. The key really is spelled "sucess" and has to match the
    // server's record.
    auto json = engine::ParseJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    auto integer = [&](const char* key) {
        auto it = json->find(key);
        return it != json->end() && it->is_number_integer();
    };
    auto msg = json->find("msg");
    if (!integer("sucess") || !integer("id") || !integer("code") || msg == json->end() || !msg->is_string())
        return std::nullopt;
    return PHPData::FromJson(text);
}

}  // namespace

void RewardManager::ShowMessage(const std::string& title, const std::string& text) {
    if (!_notice) return;
    // The lambdas capture the window pointer and copies of the texts, not `this`, so they do not
    // depend on this component. The new content is set in the close callback, so the old notice is
    // not rewritten before that.
    NoticeMotor* notice = _notice;
    notice->Close([notice, title, text] {
        notice->ConfigureTittle(title);
        notice->Configure(text, [notice] { notice->Close({}); }, {});
        notice->Open({});
    });
}

void RewardManager::OpenReward() {
    if (!_notice) {
        engine::Debug::LogError("RewardManager: no notice window");
        return;
    }
    // Post needs a user id both for the form and for the key of the stored claim number, so the
    // flow ends here without a sign-in.
    if (!engine::signin::SignInService::Of(engine()).IsAuthenticated()) {
        _notice->ConfigureTittle(Tr("Error"));
        _notice->Configure(Tr("Authentication with google play is required"),
                           [notice = _notice] { notice->Close({}); }, {});
        _notice->Open({});
        return;
    }
    _notice->ConfigureTittle(Tr("Daily Reward"));
    _notice->Configure(Tr("Requesting data on server, please wait.."), {}, {});
    // The request is passed on as the callback of the opening, bound to this component's lifetime,
    // so Post is not run on a destroyed object.
    _notice->Open(WhileAlive(this, [](RewardManager& self) { self.Post(); }));
}

void RewardManager::Post() {
    if (!_php) {
        engine::Debug::LogError("RewardManager: no request runner");
        // Goes through the no-answer path, so the "please wait" notice is replaced by an error and
        // does not stay up.
        OnReply("");
        return;
    }
    const std::string userId = engine::signin::SignInService::Of(engine()).UserId();
    phpForm.OverrideValue("userId", userId);
    // A missing number is sent as 0 and a negative one is raised to 0.
    phpForm.OverrideValue("received", std::to_string(std::max(0, engine::GuardedPrefs::GetInt(ReceivedKey(userId), 0))));
    // The form must be complete before ExecuteSigned is called, so the game id goes in first.
    ApplyGameId(phpForm);
    _php->ExecuteSigned(url, phpForm, signOperation, ReplyTo(this, &RewardManager::OnReply));
}

void RewardManager::OnReply(const std::string& text) {
    if (text.empty()) {
        engine::Debug::LogWarning("daily reward: no answer from the server");
        ShowMessage(Tr("Error"), Tr("No answer from the server, try again later."));
        return;
    }
    const std::optional<PHPData> reply = ReadReply(text);
    if (!reply) {
        engine::Debug::LogWarning("daily reward: the server's answer is not a message record");
        ShowMessage(Tr("Error"), Tr("The server's answer could not be read."));
        return;
    }
    if (reply->type == PHPMessageType::Error) {
        // Code 1 is the refusal for a reward already delivered today; other codes get a general
        // message and are told apart only in the log.
        if (reply->code == 1) {
            ShowMessage(Tr("error"), Tr("Reward has already been delivered today!"));
        } else {
            engine::Debug::LogWarning("daily reward refused with code " + std::to_string(reply->code));
            ShowMessage(Tr("Error"), Tr("Error, try again later!"));
        }
        return;
    }
    // Claim numbers start above 0, because 0 is the stored default for "nothing granted yet".
    if (reply->type != PHPMessageType::Sucess || reply->id <= 0) {
        engine::Debug::LogWarning("daily reward: unexpected outcome " + std::to_string(static_cast<int>(reply->type)));
        ShowMessage(Tr("Error"), Tr("The server's answer could not be read."));
        return;
    }
    // In a successful reply the message text is the pack id. A missing rewardData is handled like
    // an unknown pack.
    const DailyReward* pack = rewardData ? rewardData->FindDaily(reply->message) : nullptr;
    if (!pack || pack->data.empty()) {
        // Nothing is recorded: the backend answers this claim again, so an update that adds the
        // pack still delivers it.
        engine::Debug::LogWarning("reward null");
        // The id comes from the server and is shown as rich text, so it is escaped to appear
        // literally.
        ShowMessage(Tr("Error"), Tr("Unknown reward: ") + engine::EscapeRichText(reply->message));
        return;
    }
    const std::string key = ReceivedKey(engine::signin::SignInService::Of(engine()).UserId());
    const int received = engine::GuardedPrefs::GetInt(key, 0);
    // With 4 stored, a reply numbered 4 only brings the message, while 5 is granted and becomes
    // the stored number.
    if (reply->id <= received) {
        // This claim was granted here before (its answer is repeated while unconfirmed).
        ShowMessage(Tr("error"), Tr("Reward has already been delivered today!"));
        return;
    }
    // Granted and recorded before anything is shown.
    const BaseReward& reward = *pack->data.front();
    // The number is stored after the grant, so a claim is not marked as received before its reward
    // was given.
    reward.Reward({}, RewardServices{coinManager});
    engine::GuardedPrefs::SetInt(key, reply->id);
    engine::Debug::Log("daily reward " + pack->id + " (claim " + std::to_string(reply->id) + ") granted: " + reward.name);
    // A missing window only skips the display; the claim is already granted and recorded.
    if (!_notice) return;
    NoticeMotor* notice = _notice;
    const std::string title = Tr("Reward");
    const std::string body = Tr("Here is your reward!");
    // `shown` is a shared_ptr copy that keeps the reward alive until the close callback uses it.
    notice->Close([notice, title, body, shown = pack->data.front()] {
        notice->ConfigureTittle(title);
        notice->Configure(body, [notice] { notice->Close({}); }, {});
        notice->Configure(shown.get());
        notice->Open({});
    });
}

}  // namespace arena
