// The pieces through which stores reach later services: the list store base, the rewarded-video
// gateway and the character store's refresh hook.
#include "EconomyTestSupport.hpp"
#include "economy/GlobalStoreManager.hpp"
#include "economy/RewardedVideo.hpp"
#include "economy/StoreHooks.hpp"

namespace {
using namespace economy_test;

// A minimal list entry. Its description is the text from the constructor, which lets the test see
// which entries reached the list and in what order.
class Entry : public arena::ISlot {
public:
    explicit Entry(std::string text) : text_(std::move(text)) {}
    std::string Icon() const override { return {}; }
    std::string Description() const override { return text_; }

private:
    std::string text_;
};

// Records the chosen indexes, so the test can tell whether a selection reached the store and in
// which order.
class CountingStore : public arena::GlobalAPI::GlobalStoreManager {
public:
    void OnChoice(int index) override { chosen.push_back(index); }
    std::vector<int> chosen;
};

// The choice function plays the list view: it receives the entries and a selection callback, and
// the test keeps that callback to press entries later, even after the store is destroyed.
TEST(GlobalStoreManagerTest, FillsTheListOnceAndRoutesSelectionsWhileTheStoreExists) {
    QuietLog log;
    engine::Engine e;
    engine::GameObject* object = e.CreateObject("store");
    auto* store = object->AddComponent<CountingStore>();
    int fills = 0;
    std::vector<std::string> shown;
    arena::GlobalAPI::ChoiceSelect select;
    store->choice = [&](const std::vector<const arena::ISlot*>& data,
                        arena::GlobalAPI::ChoiceSelect onSelect) {
        ++fills;
        shown.clear();
        for (const arena::ISlot* s : data) shown.push_back(s->Description());
        // Moved into a variable outside the store, so the callback's life does not end with the
        // component.
        select = std::move(onSelect);
    };
    Entry a("first"), b("second");
    store->Init({&a, &b});
    // A second Init is ignored even though its entries differ: the list is filled once and still
    // shows "first" and "second".
    store->Init({&b});
    EXPECT_EQ(fills, 1);
    EXPECT_TRUE(store->initialized);
    EXPECT_EQ(shown, (std::vector<std::string>{"first", "second"}));

    select(1);
    select(0);
    EXPECT_EQ(store->chosen, (std::vector<int>{1, 0}));
    e.DestroyImmediate(object);
    select(1);  // the list outlived the store: nothing happens
}

// No choice function is set here. Init must log that instead of calling an empty std::function,
// which would throw, and the base OnChoice must accept an index without effect.
TEST(GlobalStoreManagerTest, BaseChoiceDoesNothingAndAMissingListIsReported) {
    QuietLog log;
    engine::Engine e;
    auto* store = e.CreateObject("store")->AddComponent<arena::GlobalAPI::GlobalStoreManager>();
    store->Init({});
    EXPECT_TRUE(log.Contains("no choice list"));
    store->OnChoice(3);
}

// A video service under the test's control. ShowRewarded only stores the finish callback, so the
// test decides when the video counts as watched by calling pending.
class FakeVideos : public arena::IRewardedVideo {
public:
    bool IsRewardLoaded() const override { return loaded; }
    void ShowRewarded(std::function<void()> finishEvent) override { pending = std::move(finishEvent); }
    bool loaded = false;
    std::function<void()> pending;
};

// Goes through three states: no service, a service without a ready video, and a ready video.
// ShowRewarded returns true only in the last, and even then the reward waits for the finish
// callback.
TEST(RewardedVideoTest, WithoutAServiceOrAReadyVideoNothingIsShownOrGranted) {
    QuietLog log;
    int granted = 0;
    // The service is static and shared between tests, so the test begins by clearing whatever may
    // be set.
    arena::RewardedVideo::SetService(nullptr);
    EXPECT_FALSE(arena::RewardedVideo::IsRewardLoaded());
    EXPECT_FALSE(arena::RewardedVideo::ShowRewarded([&] { ++granted; }));

    FakeVideos videos;
    arena::RewardedVideo::SetService(&videos);
    EXPECT_FALSE(arena::RewardedVideo::ShowRewarded([&] { ++granted; }));
    // Still empty, so the gateway checked for a ready video itself and did not pass the request
    // on.
    EXPECT_FALSE(videos.pending);

    videos.loaded = true;
    EXPECT_TRUE(arena::RewardedVideo::ShowRewarded([&] { ++granted; }));
    EXPECT_EQ(granted, 0) << "granted only when the service reports the video watched";
    videos.pending();
    EXPECT_EQ(granted, 1);
    // The gateway was given the address of a local object, so it has to be cleared before videos
    // goes out of scope.
    arena::RewardedVideo::SetService(nullptr);
}

// The hook is static and tied to an owner object. OnFinishMission returns whether a refresh ran,
// and the counter confirms it: two calls while the store exists give 2, and the call after its
// destruction leaves it at 2.
TEST(CharacterStoreHookTest, RefreshRunsOnlyWhileTheStoreExists) {
    engine::Engine e;
    engine::GameObject* store = e.CreateObject("character store");
    engine::GameObject* other = e.CreateObject("other");
    int refreshes = 0;
    // Relies on no earlier test having left a live hook behind, which is why this test also ends
    // with the hook cleared.
    EXPECT_FALSE(arena::CharacterStoreHook::OnFinishMission());

    arena::CharacterStoreHook::SetOnFinishMission(store, [&] { ++refreshes; });
    EXPECT_TRUE(arena::CharacterStoreHook::OnFinishMission());
    arena::CharacterStoreHook::Clear(other);  // not the owner: stays
    EXPECT_TRUE(arena::CharacterStoreHook::OnFinishMission());
    EXPECT_EQ(refreshes, 2);

    // Clear is not called for the store here: the end of the owner alone must be enough to stop
    // the refresh.
    e.DestroyImmediate(store);
    EXPECT_FALSE(arena::CharacterStoreHook::OnFinishMission());
    EXPECT_EQ(refreshes, 2);

    arena::CharacterStoreHook::SetOnFinishMission(other, [&] { ++refreshes; });
    // This time the caller is the owner, so the hook goes although the object is still alive.
    arena::CharacterStoreHook::Clear(other);
    EXPECT_FALSE(arena::CharacterStoreHook::OnFinishMission());
}

}  // namespace
