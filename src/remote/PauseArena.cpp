/*
 * Runs the pause dialog as a small state machine around one flag. Opening sets the flag and tells
 * the arena config; closing clears it once the notice reports that it has closed, then runs the
 * one-time close event. Leaving saves the score before it abandons the match and does not close
 * the dialog itself.
 */
#include "remote/PauseArena.hpp"

#include <utility>

#include "arena/ArenaConfig.hpp"
#include "arena/ArenaNotice.hpp"
#include "core/SceneRegistries.hpp"
#include "core/StaticComponents.hpp"
#include "core/UserData.hpp"
#include "network/NetworkClient.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Input.hpp"
#include "platform/core/Log.hpp"
#include "remote/DefeatController.hpp"
#include "remote/DefeatEnemyController.hpp"
#include "web/GlobalRankingInsert.hpp"
#include "web/SocialManager.hpp"

namespace arena {

void PauseArena::Update() {
    // GetKeyDown reports the press and not the hold, so one press opens the dialog once.
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape) || pause) return;
    ArenaComponents* arena = ArenaComponents::instance;
    if (arena && arena->defeatController && arena->defeatController->IsDefeatShow()) return;
    PauseGame();
}

void PauseArena::PauseGame() {
    if (pause) return;
    pause = true;
    if (ArenaComponents* arena = ArenaComponents::instance; arena && arena->arenaConfig) arena->arenaConfig->Pausar();
    // The flag stays set without a window; DesPauseGame then runs its closing steps directly.
    if (!_notice) {
        engine::Debug::LogWarning("pause dialog without a notice window");
        return;
    }
    // The button actions may run after this component is gone, so they go through a handle that
    // then gives null.
    engine::Handle<PauseArena> self(this);
    _notice->ConfigureTittle("Pause");
    _notice->Configure(
        "Do you want to leave the match?",
        [self] {
            if (PauseArena* p = self.get()) p->DesPauseGame();
        },
        [self] {
            if (PauseArena* p = self.get()) p->LeaveRoom();
        });
    _notice->HideButtons(true);
    _notice->Open(nullptr);
}

void PauseArena::DesPauseGame() {
    engine::Handle<PauseArena> self(this);
    auto closed = [self] {
        PauseArena* p = self.get();
        if (!p) return;
        p->pause = false;
        if (ArenaComponents* arena = ArenaComponents::instance; arena && arena->arenaConfig)
            arena->arenaConfig->PauseCallback();
        // The event is taken out before it runs, so an action it registers for the next closing is
        // kept. The flag is already false by then, so the event may open the dialog again.
        std::function<void()> event = std::exchange(p->closeEvent, nullptr);
        if (event) event();
    };
    if (_notice)
        _notice->Close(closed);
    else
        closed();
}

void PauseArena::LeaveRoom() {
    // Disabled first, so that a second press does not save and leave twice.
    if (_notice) _notice->EnableButtons(false);
    StaticComponents* s = StaticComponents::instance;
    ArenaComponents* arena = ArenaComponents::instance;
    const bool signedIn = s && s->socialManager && !s->socialManager->UserId().empty();
    const Character* character = s && s->UserData ? s->UserData->SelectedCharacter() : nullptr;
    // The score needs a non-empty user id and a selected character; without them the player still
    // leaves.
    if (signedIn && character && arena && arena->rankingInsert) arena->rankingInsert->SaveScore(*character);
    if (arena && arena->defeatEnemyController) arena->defeatEnemyController->SetAdditionalMoney(0);
    if (s && s->networkClient)
        s->networkClient->AbandonarPartida();
    else
        engine::Debug::LogWarning("leaving the match: there is no session");
}

}  // namespace arena
