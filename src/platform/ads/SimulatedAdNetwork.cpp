/*
 * Imitates an ad service with timers alone. Init starts a load for each requested format that
 * needs one; a finished load sets a ready flag, a show call uses the flag up and opens a panel,
 * and the end of the panel starts the next load. Results reach the listener through the engine's
 * queue, while the panel and banner callbacks run at once. Each timed step keeps its end time
 * beside its task handle, so Update can resume a task that was stopped from outside. Until Init
 * has succeeded, load and show calls are refused.
 */
#include "platform/ads/SimulatedAdNetwork.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"

namespace engine {

AdNetworkSettings LoadAdNetworkSettings(const std::filesystem::path& file) {
    const Json doc = LoadJsonFile(file);
    JsonReader root(doc, file.filename().string());
    root.RequireObject();
    AdNetworkSettings s;
    const JsonReader net = root.At("network");
    net.RequireObject();
    // The lower bound of 0 keeps the end times computed from these durations from lying in the
    // past.
    s.loadSeconds = net.FloatAtLeast("loadSeconds", 0.0f);
    s.interstitialSeconds = net.FloatAtLeast("interstitialSeconds", 0.0f);
    s.rewardedSeconds = net.FloatAtLeast("rewardedSeconds", 0.0f);
    s.interstitialFill = net.Bool("interstitialFill", true);
    s.rewardedFill = net.Bool("rewardedFill", true);
    s.failInterstitials = net.Bool("failInterstitials", false);
    s.failRewardedVideos = net.Bool("failRewardedVideos", false);
    return s;
}

void SimulatedAdNetwork::Awake() { engine().SetService<AdNetwork>(this); }

void SimulatedAdNetwork::OnDestroy() {
    // Clears the registration only if it is still this object's, so a service registered later by
    // someone else stays in place.
    if (engine().Get<AdNetwork>() == static_cast<AdNetwork*>(this)) engine().SetService<AdNetwork>(nullptr);
    listener_ = nullptr;
}

// Ready and end times are stored on this unscaled clock, to match the real-second waits of the
// tasks.
double SimulatedAdNetwork::Now() const { return engine().time().unscaledTime; }

// The queued call holds a handle instead of `this`, because the component may be gone when it
// runs. The listener is also looked up only then: whoever is set at delivery gets the
// notification, and with none set it is dropped.
void SimulatedAdNetwork::Notify(std::function<void(AdListener&)> fn) {
    Handle<SimulatedAdNetwork> self(this);
    engine().Post([self, fn = std::move(fn)] {
        SimulatedAdNetwork* n = self.get();
        if (n && n->listener_) fn(*n->listener_);
    });
}

void SimulatedAdNetwork::Init(std::string_view appKey, unsigned formats) {
    if (initialized_) {
        Debug::Log("advertising: already initialised");
        return;
    }
    // Returns before initialized_ is set, so a later Init with a key still works.
    if (appKey.empty()) {
        Debug::LogError("advertising: no application key; no ads will be shown");
        return;
    }
    initialized_ = true;
    appKey_ = std::string(appKey);
    // Drops unknown bits: 13 (1 + 4 + 8) becomes 5, interstitials and rewarded videos without the
    // banner.
    formats_ = formats & kAdAllFormats;
    if (formats_ & kAdInterstitial) StartLoad(Slot::Interstitial, settings.loadSeconds);
    if (formats_ & kAdRewardedVideo) StartLoad(Slot::Rewarded, settings.loadSeconds);
}

// ---------------------------------------------------------------- loading

void SimulatedAdNetwork::StartLoad(Slot slot, float seconds) {
    Loader& l = LoaderOf(slot);
    // Keeps one load per slot; a second request neither restarts nor extends the first.
    if (l.loading) return;
    l.loading = true;
    l.readyAt = Now() + seconds;
    l.task = StartTask(LoadTask(slot, seconds));
}

Task SimulatedAdNetwork::LoadTask(Slot slot, float seconds) {
    co_await WaitRealSeconds(seconds);
    FinishLoad(slot);
}

void SimulatedAdNetwork::FinishLoad(Slot slot) {
    Loader& l = LoaderOf(slot);
    // Must be cleared here: Update takes a slot that is loading without a running task for a
    // stopped load and would start it again.
    l.loading = false;
    l.task = {};
    if (slot == Slot::Interstitial) {
        if (settings.interstitialFill) {
            interstitialReady_ = true;
            Notify([](AdListener& a) { a.OnInterstitialReady(); });
        } else {
            Notify([](AdListener& a) { a.OnInterstitialLoadFailed("no fill"); });
        }
        return;
    }
    // Without fill nothing is reported and no further load is started, so rewardedReady_ stays
    // false.
    if (settings.rewardedFill) {
        rewardedReady_ = true;
        Notify([](AdListener& a) { a.OnRewardedVideoAvailabilityChanged(true); });
    }
}

void SimulatedAdNetwork::LoadInterstitial() {
    if (!initialized_ || !(formats_ & kAdInterstitial)) {
        Debug::Log("advertising: interstitials are not initialised");
        return;
    }
    if (interstitialReady_) return;
    StartLoad(Slot::Interstitial, settings.loadSeconds);
}

// ---------------------------------------------------------------- showing

void SimulatedAdNetwork::ShowInterstitial() {
    std::string why;
    if (!initialized_ || !(formats_ & kAdInterstitial))
        why = "interstitials are not initialised";
    else if (panel_ != AdPanel::None)
        why = "another ad is showing";
    else if (!interstitialReady_)
        why = "no interstitial is ready";
    // An empty `why` means the ad can be shown; otherwise the first failed test gives the reason.
    if (!why.empty()) {
        Notify([why](AdListener& a) { a.OnInterstitialShowFailed(why); });
        return;
    }
    interstitialReady_ = false;
    // A simulated failure uses up the ad as a showing would, so the next load starts here, with no
    // panel end to start it.
    if (settings.failInterstitials) {
        Notify([](AdListener& a) { a.OnInterstitialShowFailed("the interstitial failed to play"); });
        StartLoad(Slot::Interstitial, settings.loadSeconds);
        return;
    }
    OpenPanel(AdPanel::Interstitial, settings.interstitialSeconds);
    Notify([](AdListener& a) { a.OnInterstitialOpened(); });
}

void SimulatedAdNetwork::ShowRewardedVideo() {
    std::string why;
    if (!initialized_ || !(formats_ & kAdRewardedVideo))
        why = "rewarded videos are not initialised";
    else if (panel_ != AdPanel::None)
        why = "another ad is showing";
    else if (!rewardedReady_)
        why = "no rewarded video is available";
    if (!why.empty()) {
        Notify([why](AdListener& a) { a.OnRewardedVideoShowFailed(why); });
        return;
    }
    rewardedReady_ = false;
    // Queued ahead of the opened or failed notification, since the video is used up in both cases.
    Notify([](AdListener& a) { a.OnRewardedVideoAvailabilityChanged(false); });
    if (settings.failRewardedVideos) {
        Notify([](AdListener& a) { a.OnRewardedVideoShowFailed("the video failed to play"); });
        StartLoad(Slot::Rewarded, settings.loadSeconds);
        return;
    }
    OpenPanel(AdPanel::RewardedVideo, settings.rewardedSeconds);
    Notify([](AdListener& a) { a.OnRewardedVideoOpened(); });
}

void SimulatedAdNetwork::OpenPanel(AdPanel panel, float seconds) {
    SetPanel(panel);
    panelEndsAt_ = Now() + seconds;
    panelTask_ = StartTask(PanelTask(seconds));
}

Task SimulatedAdNetwork::PanelTask(float seconds) {
    co_await WaitRealSeconds(seconds);
    // The handle is dropped first because EndPanel stops panelTask_, which would otherwise be the
    // very task now running.
    panelTask_ = {};
    EndPanel(true);
}

void SimulatedAdNetwork::EndPanel(bool watchedToEnd) {
    const AdPanel was = panel_;
    // Makes a second end harmless: closing when no panel is up sends no notification and starts no
    // load.
    if (was == AdPanel::None) return;
    // On an early close the timer is still waiting; left running, it would later end whichever
    // panel was open by then.
    StopTask(panelTask_);
    panelTask_ = {};
    SetPanel(AdPanel::None);
    if (was == AdPanel::Interstitial) {
        Notify([](AdListener& a) { a.OnInterstitialClosed(); });
        StartLoad(Slot::Interstitial, settings.loadSeconds);
        return;
    }
    // The reward notification goes out before the closing one; an early close sends only the
    // latter.
    if (watchedToEnd) Notify([](AdListener& a) { a.OnRewardedVideoFinished(); });
    Notify([](AdListener& a) { a.OnRewardedVideoClosed(); });
    StartLoad(Slot::Rewarded, settings.loadSeconds);
}

void SimulatedAdNetwork::ClosePanel() { EndPanel(false); }

void SimulatedAdNetwork::SetPanel(AdPanel panel) {
    if (panel_ == panel) return;
    panel_ = panel;
    if (onPanelChanged) onPanelChanged(panel_);
}

float SimulatedAdNetwork::PanelSecondsLeft() const {
    if (panel_ == AdPanel::None) return 0.0f;
    return static_cast<float>(std::max(0.0, panelEndsAt_ - Now()));
}

void SimulatedAdNetwork::Update() {
    // Leaving a match stops every timed task; what was under way continues from where it was.
    Scheduler& s = engine().scheduler();
    for (Slot slot : {Slot::Interstitial, Slot::Rewarded}) {
        Loader& l = LoaderOf(slot);
        if (l.loading && !s.IsRunning(l.task)) {
            // StartLoad returns at once while this flag is set. The new wait covers only the rest:
            // a 2 s load begun at 10 has readyAt 12, so a restart at 11.5 waits 0.5 s, and one
            // after 12 waits 0.
            l.loading = false;
            StartLoad(slot, static_cast<float>(std::max(0.0, l.readyAt - Now())));
        }
    }
    // panelEndsAt_ is left alone, so the panel still ends at the time first planned.
    if (panel_ != AdPanel::None && !s.IsRunning(panelTask_))
        panelTask_ = StartTask(PanelTask(PanelSecondsLeft()));
}

// ---------------------------------------------------------------- banner

void SimulatedAdNetwork::ShowBanner() {
    if (!initialized_ || !(formats_ & kAdBanner)) {
        Debug::Log("advertising: banners are not initialised");
        return;
    }
    if (bannerShown_) return;
    bannerShown_ = true;
    if (onBannerChanged) onBannerChanged(true);
}

void SimulatedAdNetwork::HideBanner() {
    // Needs no test for Init, because bannerShown_ becomes true only after ShowBanner has passed
    // that test.
    if (!bannerShown_) return;
    bannerShown_ = false;
    if (onBannerChanged) onBannerChanged(false);
}

}  // namespace engine
