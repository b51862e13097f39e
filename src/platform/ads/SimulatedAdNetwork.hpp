#pragma once
// Our own advertising network: ads "load" after a delay, interstitials and rewarded videos are
// full-screen panels shown for a set time, the banner is a strip at the top of the screen.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/ads/AdNetwork.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Task.hpp"

namespace engine {

/// Settings of the simulated network (data/ads.json).
struct AdNetworkSettings {
    /// Seconds an ad takes to load, after Init and after each ad shown.
    float loadSeconds = 2.0f;
    /// Seconds an interstitial panel stays up before it closes itself.
    float interstitialSeconds = 3.0f;
    /// Seconds a rewarded video runs before it counts as watched to the end.
    float rewardedSeconds = 5.0f;
    /// Interstitials are available at all (false: every load fails with "no fill").
    bool interstitialFill = true;
    /// Rewarded videos are available at all.
    bool rewardedFill = true;
    /// Every interstitial fails when it is shown.
    bool failInterstitials = false;
    /// Every rewarded video fails when it is shown (for tests of the "not available" paths).
    bool failRewardedVideos = false;
};

/// Reads the settings; throws engine::DataError naming the file, the JSON path and what was expected.
AdNetworkSettings LoadAdNetworkSettings(const std::filesystem::path& file);

/// What covers the screen.
enum class AdPanel { None = 0, Interstitial = 1, RewardedVideo = 2 };

/// The simulated network as a component (on a persistent object). It registers itself as the
/// engine's AdNetwork service while it lives. Panels are timed with real seconds, so a paused game
/// does not freeze an ad; a panel or load whose task was stopped from outside (all tasks stop when
/// a match is left) picks up where it was on the next frame.
class SimulatedAdNetwork : public Component, public AdNetwork {
public:
    /// Receives the panel now shown (None when it went away); the scene draws it.
    using PanelListener = std::function<void(AdPanel)>;

    AdNetworkSettings settings;
    /// Told whenever the panel changes.
    PanelListener onPanelChanged;
    /// Told whenever the banner is shown (true) or hidden (false).
    std::function<void(bool)> onBannerChanged;

    // ---- AdNetwork ----
    void Init(std::string_view appKey, unsigned formats) override;
    bool IsInitialized() const override { return initialized_; }
    void SetListener(AdListener* listener) override { listener_ = listener; }
    AdListener* Listener() const override { return listener_; }
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return interstitialReady_; }
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() const override { return rewardedReady_; }
    void ShowRewardedVideo() override;
    void ShowBanner() override;
    void HideBanner() override;
    bool IsBannerShown() const override { return bannerShown_; }

    // ---- the panel ----
    /// The panel shown now.
    AdPanel Panel() const { return panel_; }
    /// Seconds until the panel ends by itself (0 without a panel).
    float PanelSecondsLeft() const;
    /// The panel's close button: an interstitial closes; a rewarded video closes early, unwatched.
    void ClosePanel();
    /// The application key given to Init.
    const std::string& AppKey() const { return appKey_; }
    /// Formats given to Init.
    unsigned Formats() const { return formats_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum class Slot { Interstitial, Rewarded };
    struct Loader {
        bool loading = false;
        double readyAt = 0.0;
        TaskHandle task;
    };
    Loader& LoaderOf(Slot slot) { return slot == Slot::Interstitial ? interstitialLoad_ : rewardedLoad_; }
    void StartLoad(Slot slot, float seconds);
    Task LoadTask(Slot slot, float seconds);
    void FinishLoad(Slot slot);
    void OpenPanel(AdPanel panel, float seconds);
    Task PanelTask(float seconds);
    void EndPanel(bool watchedToEnd);
    void SetPanel(AdPanel panel);
    double Now() const;
    /// Queues a notification for the next frame's event step (dropped when the network is gone).
    void Notify(std::function<void(AdListener&)> fn);

    bool initialized_ = false;
    std::string appKey_;
    unsigned formats_ = 0;
    AdListener* listener_ = nullptr;
    bool interstitialReady_ = false;
    bool rewardedReady_ = false;
    bool bannerShown_ = false;
    Loader interstitialLoad_;
    Loader rewardedLoad_;
    AdPanel panel_ = AdPanel::None;
    double panelEndsAt_ = 0.0;
    TaskHandle panelTask_;
};

}  // namespace engine
