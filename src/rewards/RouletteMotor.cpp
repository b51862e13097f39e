/*
 * Prepares the wheel, draws a weighted prize and animates the highlight towards it. Configure
 * shuffles the prizes onto the slots and builds the tickets; TryToSpin shows a rewarded video
 * whose callback enters StartRoulette, which draws and grants before it starts the Spin task. The
 * animation therefore only displays a result that is already settled. `spinning` guards the shared
 * state: while it is set, no new spin starts and the menu neither changes the roulette nor closes.
 */
#include "rewards/RouletteMotor.hpp"

#include <algorithm>

#include "economy/RewardedVideo.hpp"
#include "platform/core/Log.hpp"

namespace arena {

void RouletteSlot::Init(const BaseReward* data) {
    icon.Set(data ? data->Icon() : std::string());
    description.Set(data ? data->Description() : std::string());
    // The icon's opacity is raised only on the change from empty to filled; a later prize in the
    // same slot replaces picture and text alone.
    if (data && !initialized) {
        initialized = true;
        iconAlpha = 1.0f;
        if (onIconAlpha) onIconAlpha(iconAlpha);
    }
    if (!data) {
        iconAlpha = 0.0f;
        if (onIconAlpha) onIconAlpha(iconAlpha);
        initialized = false;
    }
}

void RouletteSlot::SetBackground(float alpha) {
    backgroundAlpha = alpha;
    if (onBackground) onBackground(alpha);
}

// Keeps a pointer to `roulette`, which must outlive its use here. Everything from the previous
// roulette is cleared first, so a refusal leaves no prizes or tickets behind.
bool RouletteMotor::Configure(const RouletteObject& roulette) {
    // 1. Reset.
    roulletPrize.clear();
    prizeData.clear();
    lastIndex = nextIndex = 0;
    initialized = false;
    if (ui.lastSlot >= 0 && ui.lastSlot < SlotCount()) ui.slot[static_cast<size_t>(ui.lastSlot)]->Dim();
    ui.lastSlot = -1;
    ui.feedbackText.Set("");
    roulletObject = nullptr;

    const bool fits = roulette.prizeData.size() <= ui.slot.size() && !roulette.prizeData.empty();
    const bool weighted = std::all_of(roulette.prizeData.begin(), roulette.prizeData.end(),
                                      [](const RoulettePrize& p) { return p.value > 0 && p.prize; });
    if (!fits || !weighted) {
        engine::Debug::LogError("roulette \"" + roulette.name + "\" refused: " +
                                (fits ? "a prize without a positive weight" : "more prizes than slots, or none"));
        // roulletObject is still null at this point, so Update, TryToSpin and StartRoulette do
        // nothing until a valid roulette is chosen.
        for (RouletteSlot* s : ui.slot) s->Init(nullptr);
        ui.rouletteButton.Set(false);
        return false;
    }

    // 2. The roulette; the spin button follows the video's readiness.
    roulletObject = &roulette;
    ui.rouletteButton.Set(RewardedVideo::IsRewardLoaded());

    // 3. The wheel order changes every time a roulette is chosen.
    prizeData = roulette.prizeData;
    // Shuffles the motor's own copy; the authored list keeps its order. Tickets and slots are both
    // filled after this, so index j means the same prize in all three.
    std::shuffle(prizeData.begin(), prizeData.end(), random_.raw());

    // 4. One ticket per unit of weight, naming the prize's slot.
    for (size_t j = 0; j < prizeData.size(); ++j)
        for (int32_t t = 0; t < prizeData[j].value; ++t)
            roulletPrize.emplace_back(prizeData[j].prize, static_cast<int32_t>(j));

    // 5. The slots.
    for (size_t i = 0; i < ui.slot.size(); ++i) {
        // Slots beyond the last prize get null and appear empty: with 5 prizes on 8 slots, slots 5
        // to 7 are blank.
        ui.slot[i]->Init(i < prizeData.size() ? prizeData[i].prize.get() : nullptr);
        ui.slot[i]->Dim();
    }
    return true;
}

void RouletteMotor::TryToSpin() {
    if (!roulletObject || spinning) return;
    if (!RewardedVideo::IsRewardLoaded()) {
        ui.feedbackText.Set(Tr("Video not avaiable!"));
        return;
    }
    // The callback may come after this component is gone, so it holds a handle and checks it
    // rather than capturing `this`.
    const bool shown = RewardedVideo::ShowRewarded([handle = engine::Handle<RouletteMotor>(this)] {
        if (RouletteMotor* self = handle.get()) self->StartRoulette();
    });
    if (!shown) {
        ui.feedbackText.Set(Tr("Video not avaiable!"));
        return;
    }
    ui.rouletteButton.Set(false);
}

// Weights 3 and 1 give tickets with the values 0, 0, 0, 1, so slot 0 holds three of the four
// chances.
int RouletteMotor::DrawPrize() {
    if (roulletPrize.empty()) return -1;
    const int ticket = random_.Range(0, static_cast<int>(roulletPrize.size()));
    return roulletPrize[static_cast<size_t>(ticket)].value;
}

void RouletteMotor::StartRoulette() {
    // The conditions are tested again because the video callback arrives later than the button
    // press. The slot count must not be 0, since Spin takes a remainder by it.
    if (spinning || !roulletObject || SlotCount() == 0) return;
    const int target = DrawPrize();
    if (target < 0) return;
    // The video was watched: the prize is the player's now, whatever happens to the window or the
    // program during the animation.
    reward = prizeData[static_cast<size_t>(target)].prize;
    reward->Reward({}, RewardServices{coinManager});
    engine::Debug::Log("roulette \"" + roulletObject->name + "\" prize: " + reward->name);
    // Set before the task starts, so a second call is turned away from here on.
    spinning = true;
    ui.rouletteButton.Set(false);
    nextIndex = target;
    StartTask(Spin(target));
}

void RouletteMotor::HighlightSlot(int index) {
    if (ui.lastSlot >= 0 && ui.lastSlot < SlotCount()) ui.slot[static_cast<size_t>(ui.lastSlot)]->Dim();
    ui.lastSlot = index;
    if (index >= 0 && index < SlotCount()) ui.slot[static_cast<size_t>(index)]->Highlight();
}

// With 8 slots, 2 whirls and target 5, the first spin takes 16 lap steps and then 6 final ones, 22
// waits of 0.3 seconds or about 6.6 seconds in all.
engine::Task RouletteMotor::Spin(int target) {
    // 1. Laps, from slot 0 the first time and from where the last spin stopped afterwards; they
    // always end on the last slot.
    ui.feedbackText.Set(Tr("Spinning"));
    const int slots = SlotCount();
    const int laps = initialWhirls * slots;
    // Counter and slot start from the same value, which is what makes the laps end on the last
    // slot. After a stop on slot 3 there are 13 steps: slots 3 to 7, then 0 to 7.
    int counter = initialized ? lastIndex : 0;
    int current = initialized ? lastIndex : 0;
    _currentInitialWhirls = counter;
    while (counter < laps) {
        co_await engine::WaitSeconds(delay);
        ++counter;
        _currentInitialWhirls = counter;
        HighlightSlot(current);
        current = (current + 1) % slots;
        co_await engine::NextFrame();
    }
    // 2. The final run from slot 0 to the prize's slot.
    ui.feedbackText.Set(Tr("Choosing the reward"));
    // The bound is inclusive, so target 0 still gets one step and the last slot lit is the
    // prize's.
    for (currentWhirl = 0; currentWhirl <= target; ++currentWhirl) {
        co_await engine::WaitSeconds(delay);
        HighlightSlot(currentWhirl);
    }
    // 3. The prize is shown (it was granted when the spin started).
    spinning = false;
    initialized = true;
    // Read by the next spin as its starting point; Configure sets it back to 0.
    lastIndex = target;
    ui.feedbackText.Set(Tr("Prize: ") + (reward ? reward->Description() : std::string()));
    ui.rouletteButton.Set(RewardedVideo::IsRewardLoaded());
}

void RouletteMotor::Update() {
    if (!roulletObject || spinning) return;
    const bool ready = RewardedVideo::IsRewardLoaded();
    // The binding is written only when the value changes, not on every frame.
    if (ready != ui.rouletteButton.Get()) ui.rouletteButton.Set(ready);
}

void RoulleteMenu::Open() {
    initialized = true;
    if (window) window->Open({});
}

void RoulleteMenu::OnChoice(int index) {
    // Configure would clear the prizes and reset the indices that a running Spin still works with.
    if (!motor || motor->Spinning()) return;
    if (index < 0 || index >= static_cast<int>(data.size()) || !data[static_cast<size_t>(index)]) return;
    // False after a refused roulette, even if an earlier choice had succeeded.
    rouletteChoosed = motor->Configure(*data[static_cast<size_t>(index)]);
}

void RoulleteMenu::Spin() {
    if (motor) motor->TryToSpin();
}

void RoulleteMenu::Close() {
    if (motor && motor->Spinning()) return;
    if (window) window->Close({});
}

}  // namespace arena
