#pragma once
// The advertising service as the game sees it: a top banner, interstitials and rewarded videos,
// with ready tests and notifications that arrive on the engine thread between frames.
#include <string>
#include <string_view>

namespace engine {

/// Ad formats a service is initialised for (bit flags, combined with `|`).
enum AdFormat : unsigned {
    kAdInterstitial = 1u,
    kAdBanner = 2u,
    kAdRewardedVideo = 4u,
    kAdAllFormats = 7u,
};

/// What an advertising service reports. Every notification arrives on the engine thread in frame
/// step 1, never from inside a call to the service.
class AdListener {
public:
    virtual ~AdListener() = default;
    /// An interstitial has loaded and can be shown.
    virtual void OnInterstitialReady() {}
    /// Loading an interstitial failed (no interstitial will be ready until the next load).
    virtual void OnInterstitialLoadFailed(const std::string& /*reason*/) {}
    /// An interstitial covers the screen.
    virtual void OnInterstitialOpened() {}
    /// An interstitial could not be shown.
    virtual void OnInterstitialShowFailed(const std::string& /*reason*/) {}
    /// The interstitial was closed.
    virtual void OnInterstitialClosed() {}
    /// A rewarded video became available (true) or stopped being available (false).
    virtual void OnRewardedVideoAvailabilityChanged(bool /*available*/) {}
    /// A rewarded video covers the screen.
    virtual void OnRewardedVideoOpened() {}
    /// The rewarded video was watched to its end: the player earned the reward.
    virtual void OnRewardedVideoFinished() {}
    /// The rewarded video was closed (after its end, or early without reward).
    virtual void OnRewardedVideoClosed() {}
    /// A rewarded video could not be shown.
    virtual void OnRewardedVideoShowFailed(const std::string& /*reason*/) {}
};

/// An advertising network service. The running one is registered with the engine as a service
/// (`Engine::Get<AdNetwork>()`).
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    /// Initialises the service once with the application key for `formats`; later calls are ignored.
    virtual void Init(std::string_view appKey, unsigned formats) = 0;
    /// True once Init succeeded.
    virtual bool IsInitialized() const = 0;
    /// The one receiver of the notifications (null: none).
    virtual void SetListener(AdListener* listener) = 0;
    /// The current receiver, or null.
    virtual AdListener* Listener() const = 0;

    /// Starts loading an interstitial unless one is ready or loading.
    virtual void LoadInterstitial() = 0;
    /// An interstitial is ready to show.
    virtual bool IsInterstitialReady() const = 0;
    /// Shows the ready interstitial (a failure is reported by OnInterstitialShowFailed).
    virtual void ShowInterstitial() = 0;

    /// A rewarded video is ready to show.
    virtual bool IsRewardedVideoAvailable() const = 0;
    /// Shows a rewarded video (a failure is reported by OnRewardedVideoShowFailed).
    virtual void ShowRewardedVideo() = 0;

    /// Shows the top banner.
    virtual void ShowBanner() = 0;
    /// Hides the top banner.
    virtual void HideBanner() = 0;
    /// True while the top banner is shown.
    virtual bool IsBannerShown() const = 0;
};

}  // namespace engine
