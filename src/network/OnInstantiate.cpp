/*
 * Configures a fighter from the creation data the server sends with it. The values are read first,
 * then the object is named and the instance gets its network id and configuration; only the
 * player's own fighter goes on to reset the HUD and take over the input.
 */
#include "network/OnInstantiate.hpp"

#include "arena/MatchConfigurationUI.hpp"
#include "core/SceneRegistries.hpp"
#include "fighter/BasePlayerInstance.hpp"
#include "fighter/GlobalInput.hpp"
#include "fighter/PlayerConfiguration.hpp"
#include "network/NetworkView.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "web/WebText.hpp"

namespace arena {

// The order of the reads is the format: a string, an int, three strings, then five ints. Success
// is asked once at the end, so after false the fields must not be used.
bool FighterSpawnData::Read(const engine::net::Values& values) {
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

void OnInstantiate::OnNetworkInstantiate(NetworkView& view, const engine::net::Values& initialData) {
    FighterSpawnData d;
    if (!d.Read(initialData)) {
        engine::Debug::LogWarning("fighter on view " + std::to_string(view.ViewId()) +
                                  " not configured: its creation data is not the ten fighter values");
        return;
    }
    // The user name comes from the network, so it is passed through ForLog with a length limit
    // before it names the object.
    gameObject().SetName(ForLog(d.userName, kMaxObjectNameBytes));
    if (!_instance) return;
    _instance->SetNetworkID(d.networkId);
    PlayerConfiguration* configuration = _instance->Configuration();
    if (!configuration || !configuration->Configure(d.userName, d.privilege, d.team, d.fighterRecord, d.upgradeRecord,
                                                    d.networkId, d.form, d.ranking, d.badge))
        return;
    if (!_instance->IsNetworkClient()) return;
    // Checked before the input is touched, so a fighter owned by someone else cannot take the
    // controls.
    if (!view.IsMine()) {
        engine::Debug::LogWarning("owner fighter template on view " + std::to_string(view.ViewId()) +
                                  " that this client does not own; the controls stay where they are");
        return;
    }
    if (ArenaComponents* arena = ArenaComponents::instance) {
        if (arena->MatchUI) arena->MatchUI->ResetHUD();
        if (arena->GlobalInput && _controller) arena->GlobalInput->Configure(_controller);
    }
}

}  // namespace arena
