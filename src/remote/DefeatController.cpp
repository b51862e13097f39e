/*
 * Runs the local player's defeat from the server's confirmation to a respawn or to leaving the
 * match. OnPlayerDefeated opens the notice window, directly or once the pause dialog closes;
 * opening it starts a delay, after which the buttons appear, possibly behind an advertisement.
 * Those buttons lead to Respaw or LeaveRoom. The steps are chained by callbacks that hold a Handle
 * to this component and do nothing if it no longer resolves. The flag isDefeatShow spans the
 * sequence and tells late callbacks whether the buttons are still wanted.
 */
#include "remote/DefeatController.hpp"

#include "arena/ArenaConfig.hpp"
#include "arena/ArenaNotice.hpp"
#include "catalogue/Character.hpp"
#include "core/SceneRegistries.hpp"
#include "core/StaticComponents.hpp"
#include "core/UserData.hpp"
#include "economy/Propaganda.hpp"
#include "network/NetworkClient.hpp"
#include "network/Room.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "remote/DefeatEnemyController.hpp"
#include "remote/PauseArena.hpp"
#include "web/GlobalRankingInsert.hpp"

namespace arena {

void DefeatController::OnPlayerDefeated() {
    // Set before the pause check, so the defeat already counts as showing while the screen still
    // waits for the dialog to close.
    isDefeatShow = true;
    ArenaComponents* arena = ArenaComponents::instance;
    // With 0 the extra pay of later kills is value * 0, so a money gadget's bonus ends with this
    // defeat.
    if (arena && arena->defeatEnemyController) arena->defeatEnemyController->SetAdditionalMoney(0);
    PauseArena* pause = arena ? arena->pauseArena : nullptr;
    // A true result defers the screen: it opens from the dialog's close event, and the return
    // keeps it from opening here as well.
    if (pause && pause->Pause()) {
        engine::Handle<DefeatController> self(this);
        pause->ConfigureCloseEvent([self] {
            if (DefeatController* d = self.get()) d->OpenDefeatScreen();
        });
        return;
    }
    OpenDefeatScreen();
}

void DefeatController::OpenDefeatScreen() {
    if (!_notice) {
        engine::Debug::LogWarning("defeat screen without a notice window");
        return;
    }
    engine::Handle<DefeatController> self(this);
    _notice->ConfigureTittle("Defeated!");
    // The first callback leaves the match, the second asks for a new fighter.
    _notice->Configure(
        "Loading next game",
        [self] {
            if (DefeatController* d = self.get()) d->LeaveRoom();
        },
        [self] {
            if (DefeatController* d = self.get()) d->Respaw();
        });
    // The argument means visible: false hides the buttons here, and ShowButtons passes true to
    // bring them back.
    _notice->HideButtons(false);
    _notice->Open([self] {
        if (DefeatController* d = self.get()) d->StartTask(d->ButtonsDelay());
    });
}

engine::Task DefeatController::ButtonsDelay() {
    co_await engine::WaitSeconds(advertisementDelay);
    ArenaComponents* arena = ArenaComponents::instance;
    // Read after the wait, so a chat opened during the delay still suppresses the advertisement.
    const bool chatOpen = arena && arena->arenaConfig && arena->arenaConfig->chatIsOpen;
    Propaganda* ads = Propaganda::Registered();
    if (chatOpen || !ads) {
        ShowButtons();
        co_return;
    }
    engine::Handle<DefeatController> self(this);
    // On this path the buttons depend on the advertisement's callback; nothing else in this task
    // shows them.
    ads->ShowInterstitial([self] {
        if (DefeatController* d = self.get()) d->ShowButtons();
    });
}

void DefeatController::ShowButtons() {
    // Respaw clears isDefeatShow, so a callback that arrives after it leaves the buttons alone.
    if (_notice && isDefeatShow) _notice->HideButtons(true);
}

void DefeatController::Respaw() {
    isDefeatShow = false;
    // Captures nothing and finds the arena and the room when it runs, since the window may call it
    // later, on closing.
    auto ask = [] {
        // A custom-mode arena takes the player back as the customised fighter.
        const ArenaComponents* arena = ArenaComponents::instance;
        const bool custom = arena && arena->arenaConfig && arena->arenaConfig->isCustomMode;
        if (Room* room = Room::instance)
            room->Respaw(custom);
        else
            engine::Debug::LogWarning("respawn not asked: there is no room object");
    };
    if (!_notice) {
        ask();
        return;
    }
    // The buttons go off before the window closes, so that another press meanwhile does not ask
    // twice.
    _notice->EnableButtons(false);
    _notice->Close(ask);
}

void DefeatController::LeaveRoom() {
    if (_notice) _notice->EnableButtons(false);
    ArenaComponents* arena = ArenaComponents::instance;
    // The visit's ranking score goes up on every way out, as from the pause menu.
    StaticComponents* statics = StaticComponents::instance;
    const Character* character = statics && statics->UserData ? statics->UserData->SelectedCharacter() : nullptr;
    // Saved before the match is abandoned, and only when both a selected character and the ranking
    // component exist.
    if (character && arena && arena->rankingInsert) arena->rankingInsert->SaveScore(*character);
    if (arena && arena->defeatEnemyController) arena->defeatEnemyController->SetAdditionalMoney(0);
    StaticComponents* s = StaticComponents::instance;
    if (s && s->networkClient)
        s->networkClient->AbandonarPartida();
    else
        engine::Debug::LogWarning("leaving the match: there is no session");
}

}  // namespace arena
