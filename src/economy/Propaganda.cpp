/*
 * Connects the game's flows to the advertising service: a flow hands over a callback, which is
 * kept until the service's notification runs it. Start registers this component as the service's
 * listener and as the rewarded video provider, and OnDestroy withdraws both. There is one waiting
 * callback for rewarded videos and one for interstitials, so a new request replaces the one still
 * waiting.
 */
#include "economy/Propaganda.hpp"

#include <utility>

#include "core/ConfiguracaoLua.hpp"
#include "core/StaticComponents.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

namespace arena {

Propaganda* Propaganda::Registered() {
    StaticComponents* s = StaticComponents::instance;
    return s ? s->propaganda : nullptr;
}

engine::AdNetwork* Propaganda::Service() const { return engine().Get<engine::AdNetwork>(); }

void Propaganda::Start() {
    engine::AdNetwork* service = Service();
    if (!service) {
        engine::Debug::LogWarning("advertising: no advertising service; no ads will be shown");
        return;
    }
    const StaticComponents* s = StaticComponents::instance;
    const ConfiguracaoLua* config = s ? s->configuracaoLua : nullptr;
    // Without a configuration the service is still initialised, with an empty key.
    const std::string key = config && config->data ? config->data->gameAppKey : std::string();
    service->Init(key, engine::kAdInterstitial | engine::kAdBanner | engine::kAdRewardedVideo);
    service->SetListener(this);
    RewardedVideo::SetService(this);
}

void Propaganda::OnDestroy() {
    // Each registration is cleared only while it still points here, so a component that has taken
    // over keeps its own.
    if (engine::AdNetwork* service = Service(); service && service->Listener() == this) service->SetListener(nullptr);
    if (RewardedVideo::Service() == this) RewardedVideo::SetService(nullptr);
}

void Propaganda::IsShowBanner(bool show) {
    engine::AdNetwork* service = Service();
    if (!service) return;
    if (show)
        service->ShowBanner();
    else
        service->HideBanner();
}

bool Propaganda::IsRewardLoaded() const {
    engine::AdNetwork* service = Service();
    return service && service->IsRewardedVideoAvailable();
}

void Propaganda::ShowRewarded(std::function<void()> event) {
    // Stored before the video is requested, so the event is in place when the finish notification
    // arrives.
    finishEvent = std::move(event);
    if (engine::AdNetwork* service = Service())
        service->ShowRewardedVideo();
    else
        engine::Debug::Log("advertising: no rewarded video without an advertising service");
}

bool Propaganda::ShowInterstitial(Action callback) {
    // Must be set before ShowInterstitial, because the close or failure notification takes the
    // callback from here.
    interstitialCallback = std::move(callback);
    engine::AdNetwork* service = Service();
    if (service && service->IsInterstitialReady()) {
        service->ShowInterstitial();
        return true;
    }
    // Nothing to show: the waiting flow goes on now, and the next pause may have one.
    if (service && service->IsInitialized()) service->LoadInterstitial();
    // If the load request above already reported a failure, the callback was taken then and this
    // call does nothing, so the flow continues once.
    RunInterstitialCallback();
    return true;
}

void Propaganda::RunInterstitialCallback() {
    // Taken out first: the callback may show the next interstitial, and a late or repeated
    // notification must not run a finished flow again.
    std::function<void()> callback = std::exchange(interstitialCallback, nullptr);
    if (callback) callback();
}

void Propaganda::OnRewardedVideoFinished() {
    // Emptied before it runs, so the event may request another video, and a repeated notification
    // finds nothing to run.
    std::function<void()> event = std::exchange(finishEvent, nullptr);
    if (event) event();
}

void Propaganda::OnInterstitialClosed() { RunInterstitialCallback(); }

void Propaganda::OnInterstitialLoadFailed(const std::string& reason) {
    engine::Debug::Log("advertising: interstitial not loaded (" + reason + ")");
    // A failed load also releases a waiting flow; with none waiting, only the log line remains.
    RunInterstitialCallback();
}

void Propaganda::OnInterstitialShowFailed(const std::string& reason) {
    engine::Debug::Log("advertising: interstitial not shown (" + reason + ")");
    RunInterstitialCallback();
}

}  // namespace arena
