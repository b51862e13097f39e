/*
 * Turns the creation values of a network fighter into a configured fighter in the arena.
 * OnNetworkInstantiate reads all values first, then names the object, sets the network id and runs
 * the configuration. Replicas stop there. The local fighter, if this client owns its view, goes on
 * to a spawn point, a HUD reset and the link to the on-screen controls.
 */
#include "fighter/OnInstantiate.hpp"

#include "arena/ArenaConfig.hpp"
#include "arena/ArenaLevel.hpp"
#include "arena/MatchConfigurationUI.hpp"
#include "core/SceneRegistries.hpp"
#include "fighter/BasePlayerInstance.hpp"
#include "fighter/ControllerRigidbody.hpp"
#include "fighter/GlobalInput.hpp"
#include "fighter/PlayerConfiguration.hpp"
#include "fighter/PlayerInstance.hpp"
#include "network/NetworkView.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "web/WebText.hpp"

namespace arena {

bool FighterSpawnData::Read(const engine::net::Values& values) {
    // The reads follow the order of the values sent, so the unused number must still be read to
    // reach privilege. Success is asked once at the end; after a false result the fields may be
    // partly filled and must not be used.
    engine::net::ValueReader in(values);
    userName = in.ReadString();
    networkId = in.ReadInt();
    team = in.ReadString();
    fighterRecord = in.ReadString();
    upgradeRecord = in.ReadString();
    ignored = in.ReadInt();
    privilege = in.ReadInt();
    ranking = in.ReadInt();
    badge = in.ReadInt();
    form = in.ReadInt();
    return in.Ok();
}

const ArenaLevel* OnInstantiate::Level() {
    ArenaComponents* arena = ArenaComponents::instance;
    const ArenaConfig* config = arena ? arena->arenaConfig : nullptr;
    engine::GameObject* level = config ? config->levelObject.get() : nullptr;
    // Each link of the chain may be absent, and callers must handle null.
    return level ? level->GetComponent<ArenaLevel>() : nullptr;
}

void OnInstantiate::PlaceOnSpawnPoint() {
    const ArenaLevel* level = Level();
    // Checking the count first keeps the random pick from running on an empty set of spawn points.
    if (!_instance || !level || level->SpawnPointCount() == 0) {
        engine::Debug::LogWarning("the fighter stays where it was created: the arena has no level with spawn points");
        return;
    }
    _instance->transform().SetPosition(level->SpawnPoint(engine::Random::Range(0, level->SpawnPointCount())));
    // Clears the body's velocity so that motion gained before the move does not carry on from the
    // spawn point.
    if (auto* fighter = dynamic_cast<PlayerInstance*>(_instance))
        if (ControllerRigidbody* body = fighter->ControllerRigidbody(); body && body->RB())
            body->RB()->SetVelocity({});
}

void OnInstantiate::OnNetworkInstantiate(NetworkView& view, const engine::net::Values& initialData) {
    FighterSpawnData d;
    if (!d.Read(initialData)) {
        engine::Debug::LogWarning("fighter on view " + std::to_string(view.ViewId()) +
                                  " not configured: its creation data is not the ten fighter values");
        return;
    }
    // The user name comes from the network, so it goes through ForLog with a 64-byte limit before
    // it becomes the object's name.
    gameObject().SetName(ForLog(d.userName, kMaxObjectNameBytes));
    if (!_instance) return;
    _instance->SetNetworkID(d.networkId);
    PlayerConfiguration* configuration = _instance->Configuration();
    // A failed configuration ends here: the fighter keeps its name and network id but gets no
    // spawn point and no controls.
    if (!configuration || !configuration->Configure(d.userName, d.privilege, d.team, d.fighterRecord, d.upgradeRecord,
                                                    d.networkId, d.form, d.ranking, d.badge))
        return;
    if (!_instance->IsNetworkClient()) return;
    // The template says whether this is the local variant, the view says who owns it. Both must
    // agree, or another player's fighter would take over the controls and reset the HUD.
    if (!view.IsMine()) {
        engine::Debug::LogWarning("owner fighter template on view " + std::to_string(view.ViewId()) +
                                  " that this client does not own; the controls stay where they are");
        return;
    }
    // The server creates the fighter without a place: it starts on one of the level's spawn points,
    // chosen at random, and its owner streams where it goes from there.
    PlaceOnSpawnPoint();
    if (ArenaComponents* arena = ArenaComponents::instance) {
        if (arena->MatchUI) arena->MatchUI->ResetHUD();
        // Done last, so the buttons reach the fighter only once it is configured and placed.
        if (arena->GlobalInput && _controller) arena->GlobalInput->Configure(_controller);
    }
}

}  // namespace arena
