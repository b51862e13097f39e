#include "remote/DefeatEnemyController.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "arena/ArenaConfig.hpp"
#include "arena/Map.hpp"
#include "arena/RankingCharacter.hpp"
#include "arena/ScoreManager.hpp"
#include "core/SceneRegistries.hpp"
#include "core/StaticComponents.hpp"
#include "economy/CoinManager.hpp"
#include "fighter/GlobalInput.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"
#include "missions/GlobalMissionManager.hpp"
#include "network/ArenaChat.hpp"
#include "platform/ui/TextLocaliser.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "techniques/NamedSound.hpp"
#include "web/GlobalRankingInsert.hpp"

namespace arena {
namespace {

/// Pays `amount` of `type` (nothing for 0 or without balances).
void Pay(CoinType type, std::int64_t amount) {
    if (amount <= 0) return;
    CoinManager* coins = CoinManager::Registered();
    if (!coins) {
        engine::Debug::LogWarning("kill reward not paid: there are no balances");
        return;
    }
    coins->Add(type, static_cast<int>(std::min<std::int64_t>(amount, INT_MAX)));
}

}  // namespace

void DefeatEnemyController::IncreaseDefeatCount() {
    defeatCount += 1;
    if (defeatCount.Get() >= static_cast<int>(defeatConfig.size()) || defeatCount.Get() < 0) defeatCount = 0;
}

void DefeatEnemyController::OnDefeatPlayer() {
    ArenaComponents* arena = ArenaComponents::instance;
    const ArenaConfig* config = arena ? arena->arenaConfig : nullptr;

    // 1. The reward entry (a count outside the sequence starts it over).
    if (defeatCount.Get() < 0 || defeatCount.Get() >= static_cast<int>(defeatConfig.size())) defeatCount = 0;
    const KillProps* reward = defeatConfig.empty() ? nullptr : &defeatConfig[static_cast<size_t>(defeatCount.Get())];
    if (!reward) engine::Debug::LogWarning("kill made without a reward sequence: nothing is paid");

    // 2. The extra pay, outside bet mode.
    const bool betMode = config && config->modoAposta;
    if (reward && !betMode)
        Pay(reward->coinType, static_cast<std::int64_t>(reward->value.Get()) * std::max(0, additionalMoney.Get()));

    // 3. The banner's content and sound.
    if (reward) ShowBanner(*reward);

    // 4, 5. Score, counters and missions.
    CountKill();

    // 6. The base pay.
    if (reward) Pay(reward->coinType, reward->value.Get());

    // 7. The next entry.
    IncreaseDefeatCount();

    // 8. The arena's kill count and the ranking score.
    IncreaseTotalDefeat();
    if (arena && arena->rankingInsert) arena->rankingInsert->Increase();

    // 9. The banner animation (a kill during it only changed the content).
    if (!isPlayingAnimation) {
        isPlayingAnimation = true;
        StartTask(BannerAnimation());
    }
}

void DefeatEnemyController::ShowBanner(const KillProps& reward) {
    const CoinManager* coins = CoinManager::Registered();
    const CoinData* coin = coins ? coins->GetData(reward.coinType) : nullptr;
    defeatDiamondImg = coin ? coin->Property().icon : std::string();
    // The kill messages are the game's own texts: they follow the player's language.
    defeatMessageTxt.Set(engine::Localise(engine(), reward.killMessage, engine::TextKind::Message));
    defeatValueTxt.Set(std::to_string(reward.value.Get()));
    PlayNamedSound(reward.killSound);
}

void DefeatEnemyController::CountKill() {
    StaticComponents* s = StaticComponents::instance;
    ArenaComponents* arena = ArenaComponents::instance;
    if (s && s->ScoreManager && s->ScoreManager->IncreaseScore(ScoreType::Defeat, 1)) {
        // A fighter that died in the same exchange (a trade of blows) is on its way out on the
        // server: the badge goes with the next fighter's respawn instead.
        PlayerInstance* fighter = arena && arena->GlobalInput ? arena->GlobalInput->Instance() : nullptr;
        if (fighter && (fighter->Dead || fighter->gameObject().destroyed())) fighter = nullptr;
        if (RPCS* rpcs = fighter ? fighter->NetworkPlayer() : nullptr)
            rpcs->UpdateScore(s->ScoreManager->Index());
        else
            engine::Debug::Log("the new score badge is shown with the next fighter");
    }
    if (s && s->ranking) s->ranking->IncreaseRank(Rank::Kill);
    if (GlobalMissionManager* missions = s ? s->Mission : nullptr) {
        // Every mission this defeat finishes is announced, also when another one was finished
        // before.
        const std::vector<int> finishedBefore = missions->FinishedMissionIds();
        const Map* map = arena && arena->arenaConfig ? arena->arenaConfig->map : nullptr;
        missions->InsertScore(nullptr, map ? std::optional<int>(map->id) : std::nullopt);
        for (int id : missions->FinishedMissionIds())
            if (std::find(finishedBefore.begin(), finishedBefore.end(), id) == finishedBefore.end() && arena &&
                arena->arenaChat)
                arena->arenaChat->UpdateLog("Mission complete!");
    }
}

engine::Task DefeatEnemyController::BannerAnimation() {
    for (float t = 0.0f; t < fadeSeconds; t += engine::Time::deltaTime()) {
        bannerAlpha = t / fadeSeconds;
        co_await engine::NextFrame();
    }
    bannerAlpha = 1.0f;
    co_await engine::WaitSeconds(timeToReload);
    for (float t = 0.0f; t < fadeSeconds; t += engine::Time::deltaTime()) {
        bannerAlpha = 1.0f - t / fadeSeconds;
        co_await engine::NextFrame();
    }
    bannerAlpha = 0.0f;
    co_await engine::WaitSeconds(0.1f);
    isPlayingAnimation = false;
}

}  // namespace arena
