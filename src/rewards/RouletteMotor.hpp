#pragma once
// The prize wheel: several authored roulettes, one rewarded video per spin, a highlight that runs
// around the slots in two timed phases and stops on a prize drawn with the authored weights.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/FeedbackText.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Task.hpp"
#include "rewards/RewardData.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

class CoinManager;

/// One slot of the wheel: its background (opacity 1 highlighted, 0.5 dimmed), the prize's icon and
/// description. The scene binds the bindings to its controls.
class RouletteSlot : public engine::Component {
public:
    /// Opacity of the background; the scene shows it.
    float backgroundAlpha = 0.5f;
    std::function<void(float)> onBackground;
    /// The prize's picture (art descriptor name) and its opacity (0 until a prize was shown).
    TextBinding icon;
    float iconAlpha = 0.0f;
    std::function<void(float)> onIconAlpha;
    /// The prize's text.
    TextBinding description;
    /// A prize was shown at least once.
    bool initialized = false;

    /// Shows a prize (null: an empty slot).
    void Init(const BaseReward* data);
    /// Background fully opaque.
    void Highlight() { SetBackground(1.0f); }
    /// Background at half opacity.
    void Dim() { SetBackground(0.5f); }

private:
    void SetBackground(float alpha);
};

/// The wheel's engine.
class RouletteMotor : public engine::Component {
public:
    /// The wheel's controls.
    struct UI {
        /// The slots; their count is the wheel's.
        std::vector<RouletteSlot*> slot;
        TextBinding feedbackText;
        /// The highlighted slot (-1: none).
        int lastSlot = -1;
        /// The spin button.
        FlagBinding rouletteButton{false};
    };

    UI ui;
    /// The last prize won.
    std::shared_ptr<BaseReward> reward;
    /// The ticket list: one entry per ticket, `value` = the prize's slot.
    std::vector<RoulettePrize> roulletPrize;
    /// The current roulette's prizes in wheel order (`value` = weight).
    std::vector<RoulettePrize> prizeData;
    /// A spin has run since the roulette was chosen.
    bool initialized = false;
    /// Steps of the final run.
    int32_t currentWhirl = 0;
    /// Seconds per highlight step.
    float delay = 0.3f;
    /// Full laps before the final run.
    int32_t initialWhirls = 2;
    int32_t _currentInitialWhirls = 0;
    /// Slot where the last spin stopped, and the target of the current one.
    int32_t lastIndex = 0;
    int32_t nextIndex = 0;
    /// The current roulette (null before one was chosen).
    const RouletteObject* roulletObject = nullptr;
    /// The messages in the chosen language.
    TranslateText translate;
    /// The balances coin prizes go to; null means the registry's.
    CoinManager* coinManager = nullptr;

    bool Spinning() const { return spinning; }

    /// Prepares the wheel for `roulette`: reshuffles its prizes onto the slots and builds the
    /// ticket list. False (logged, wheel emptied) when the roulette has more prizes than slots or
    /// a weight that is not positive.
    bool Configure(const RouletteObject& roulette);
    /// The spin button: a rewarded video, then StartRoulette when it was watched to its end.
    void TryToSpin();
    /// Draws the prize, grants it at once and runs the highlight to its slot (nothing while a spin
    /// runs or before a roulette was chosen).
    void StartRoulette();
    /// Draws one ticket: the index of a prize of `prizeData` (-1 without tickets).
    int DrawPrize();
    /// Fixes the generator's sequence (tests and replays).
    void SeedDraws(uint64_t seed) { random_.Seed(seed); }

    /// Keeps the spin button usable exactly while a video is ready and no spin runs.
    void Update() override;

private:
    engine::Task Spin(int target);
    void HighlightSlot(int index);
    int SlotCount() const { return static_cast<int>(ui.slot.size()); }
    std::string Tr(const std::string& english) const { return Translated(translate, english); }

    bool spinning = false;
    engine::RandomGenerator random_;
};

/// The roulette window: the choice of roulettes, the wheel, the spin and close buttons.
class RoulleteMenu : public engine::Component {
public:
    RouletteMotor* motor = nullptr;
    /// The window.
    IWindow* window = nullptr;
    /// The authored roulettes.
    std::vector<const RouletteObject*> data;
    bool initialized = false;
    bool rouletteChoosed = false;

    /// Opens the window.
    void Open();
    /// Chooses roulette `index` (ignored while spinning).
    void OnChoice(int index);
    /// The spin button.
    void Spin();
    /// Closes the window unless the wheel is spinning.
    void Close();
};

}  // namespace arena
