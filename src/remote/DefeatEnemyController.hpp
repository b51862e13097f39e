#pragma once
// The kill this player made: the reward in currency, the score, counters and missions, and a short
// fading banner.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Task.hpp"
#include "platform/prefs/Guarded.hpp"
#include "remote/KillProps.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

/// The kill banner (`ArenaComponents.defeatEnemyController`). A kill pays the current reward entry's
/// value × (1 + additionalMoney) outside bet mode and the value alone in bet mode; the entries are
/// used in turn. The banner fades in, stays, fades out; a kill while it shows only updates it.
class DefeatEnemyController : public engine::Component {
public:
    /// Currency icon, kill message and amount shown on the banner.
    std::string defeatDiamondImg;
    TextBinding defeatMessageTxt;
    TextBinding defeatValueTxt;
    /// The reward sequence (authored).
    std::vector<KillProps> defeatConfig;
    /// The banner animation is running.
    bool isPlayingAnimation = false;
    /// Multiplier of the extra kill pay (authored start value; 2 after the money gadget).
    engine::GuardedInt additionalMoney = 0;
    /// Position of the next reward in defeatConfig.
    engine::GuardedInt defeatCount = 0;
    /// Kills made in this arena.
    engine::GuardedInt totalDefeatCount = 0;

    /// Seconds of the banner's fade in and of its fade out (authored).
    float fadeSeconds = 0.25f;
    /// Seconds the banner stays shown between the fades.
    float timeToReload = 1.0f;
    /// The banner's opacity, 0 (hidden) to 1; the scene applies it to the banner's canvas.
    float bannerAlpha = 0.0f;

    bool IsPlayingAnimation() const { return isPlayingAnimation; }
    /// Pays and shows a kill this player made.
    void OnDefeatPlayer();
    void SetAdditionalMoney(int value) { additionalMoney = value; }
    int GetTotalDefeatCount() const { return totalDefeatCount; }
    void IncreaseTotalDefeat() { totalDefeatCount += 1; }
    void ResetTotalDefeat() { totalDefeatCount = 0; }
    void IncreaseDefeatCount();
    void ResetDefeatCount() { defeatCount = 0; }

private:
    void ShowBanner(const KillProps& reward);
    void CountKill();
    engine::Task BannerAnimation();
};

}  // namespace arena
