/*
 * Forwards rewarded-video requests to whichever service is installed, and refuses them when none
 * is ready.
 */
#include "economy/RewardedVideo.hpp"

#include "platform/core/Log.hpp"

namespace arena {
namespace {
// One slot per thread, not owned: the installer must remove its service before destroying it.
thread_local IRewardedVideo* g_service = nullptr;
}

void RewardedVideo::SetService(IRewardedVideo* service) {
    g_service = service;
}

IRewardedVideo* RewardedVideo::Service() {
    return g_service;
}

bool RewardedVideo::IsRewardLoaded() {
    return g_service && g_service->IsRewardLoaded();
}

bool RewardedVideo::ShowRewarded(std::function<void()> finishEvent) {
    if (!IsRewardLoaded()) {
        engine::Debug::Log("no rewarded video ready");
        return false;
    }
    g_service->ShowRewarded(std::move(finishEvent));
    return true;
}

}  // namespace arena
