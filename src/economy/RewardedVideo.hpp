#pragma once
// The rewarded-video operations the stores need from the advertising service.
#include <functional>

namespace arena {

/// What an advertising service offers for rewarded videos (the advertising component implements it).
class IRewardedVideo {
public:
    virtual ~IRewardedVideo() = default;
    /// A rewarded video is ready to show.
    virtual bool IsRewardLoaded() const = 0;
    /// Shows a rewarded video; `finishEvent` runs only when it was watched to the end.
    virtual void ShowRewarded(std::function<void()> finishEvent) = 0;
};

/// The calling engine's rewarded-video service; the game also runs without one (tests, headless).
class RewardedVideo {
public:
    /// Installs the service of this thread's engine (null removes it).
    static void SetService(IRewardedVideo* service);
    /// The installed service, or null.
    static IRewardedVideo* Service();
    /// A video is ready (false without a service).
    static bool IsRewardLoaded();
    /// Shows a video when one is ready and returns true; otherwise returns false and `finishEvent`
    /// never runs, so nothing is granted (the caller shows its own "not available" message).
    static bool ShowRewarded(std::function<void()> finishEvent);
};

}  // namespace arena
