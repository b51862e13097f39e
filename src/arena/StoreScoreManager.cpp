/*
 * Shows a character's record in the store by loading it into the shared score service and copying
 * the texts and badge from there.
 */
#include "arena/StoreScoreManager.hpp"

#include "arena/ScoreManager.hpp"
#include "core/StaticComponents.hpp"
#include "platform/core/Log.hpp"

namespace arena {
namespace {
ScoreManager* Scores() { return StaticComponents::instance ? StaticComponents::instance->ScoreManager : nullptr; }
}  // namespace

void StoreScoreManager::LoadScore(const std::string& id) {
    lastId = id;
    ScoreManager* scores = Scores();
    if (!scores) {
        engine::Debug::LogWarning("no score service: the record of " + id + " is not shown");
        return;
    }
    // This switches the shared service to `id`, so later score increases count for that character
    // until another load.
    scores->Load(id);
    UpdateUI();
}

void StoreScoreManager::UpdateUI() {
    ScoreManager* scores = Scores();
    if (!scores) return;
    defeat_text.Set(std::to_string(scores->DefeatScore()));
    defeated_text.Set(std::to_string(scores->DefeatedScore()));
    sphere_image = scores->GetIcon();
}

}  // namespace arena
