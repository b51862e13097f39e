#include "fighter/ControllerDeath.hpp"

#include "economy/Propaganda.hpp"

#include "arena/ArenaConfig.hpp"
#include "arena/HUD.hpp"
#include "arena/PlayerCamera.hpp"
#include "arena/RankingCharacter.hpp"
#include "arena/ScoreManager.hpp"
#include "core/StaticComponents.hpp"
#include "fighter/CameraEffects.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerCharging.hpp"
#include "fighter/ControllerCombat.hpp"
#include "fighter/ControllerFly.hpp"
#include "fighter/ControllerMovement.hpp"
#include "fighter/ControllerRenderer.hpp"
#include "fighter/ControllerRigidbody.hpp"
#include "fighter/ControllerTechnique.hpp"
#include "fighter/FighterLayers.hpp"
#include "fighter/FighterServices.hpp"
#include "fighter/NetworkSync.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Time.hpp"

namespace arena {

void ControllerDeath::ExternalDeath(int opponentId) {
    if (!_instance || _instance->Dead) return;
    if (auto* m = _instance->ControllerMovement()) m->ExternalStop();
    if (auto* rb = _instance->ControllerRigidbody()) rb->ForceKinemactic();
    OnDeath();
    DeathOnNetwork(opponentId);
}

void ControllerDeath::OnDeath() {
    _instance->Dead = true;
    // Everything the fighter was doing ends quietly (no animation of its own): flight and its
    // energy drain, charging and its soul gain, a queued blow, a block, casts pending or held.
    if (auto* f = _instance->ControllerFly()) f->ExternalStop();
    if (auto* c = _instance->ControllerCombat()) c->OnDeath();
    if (auto* t = _instance->ControllerTechnique()) t->OnDeath();
    _instance->OnBlock = false;
    if (auto* a = _instance->Animation()) a->Hold(anim::kDeath);
    if (auto* arena = FighterServices::Arena()) arena->ShowGameHud(false);
    if (auto* hud = FighterServices::Hud()) hud->Resetar();
    StaticComponents* registry = StaticComponents::instance;
    if (registry && registry->ranking) registry->ranking->IncreaseRank(Rank::Death);
    _instance->gameObject().SetLayer(layers::kDeadFighter);
    if (registry && registry->ScoreManager) registry->ScoreManager->IncreaseScore(ScoreType::Defeated, 1);
    if (auto* c = _instance->ControllerCharging()) c->OnDeath();
    if (auto* r = _instance->Renderer()) r->EnableSparkObject(false);
}

void ControllerDeath::DeathOnNetwork(int opponentId) { StartTask(Delay(opponentId)); }

engine::Task ControllerDeath::Delay(int opponentId) {
    // Reference point for the report: if the first wait ends 0.42 s after the blow, the second
    // lasts 0.58 s instead of a fixed 0.6 s.
    const double start = engine::Time::time();
    // At once: the banner advertisement and the camera's death zoom.
    if (Propaganda* ads = Propaganda::Registered()) ads->IsShowBanner(true);
    PlayerCamera* camera = FighterServices::Camera();
    if (camera && camera->cameraEffects) camera->cameraEffects->OnDeathEffect();

    co_await engine::WaitSeconds(kStateSyncRemoval);
    if (_instance->_networkSync) {
        engine::Destroy(_instance->_networkSync);
        // Cleared so that nothing reaches the destroyed object through this pointer.
        _instance->_networkSync = nullptr;
    }

    // Measured from the fatal blow, so frame lengths do not add up to a later report.
    co_await engine::WaitSeconds(static_cast<float>(start + kDeathReport - engine::Time::time()));
    // Looked up again because the camera found before the waits may be gone by now.
    if (PlayerCamera* cam = FighterServices::Camera()) cam->GoodByeCamera();
    // After a kill-zone death this is the fighter's own network id.
    if (auto* net = _instance->NetworkPlayer()) net->Death(opponentId);
}

}  // namespace arena
