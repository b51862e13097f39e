/*
 * Places a fighter on its team's layer and tags it, then marks it initialised and makes it opaque.
 */
#include "fighter/BasePlayerInstance.hpp"

#include "fighter/ControllerRenderer.hpp"
#include "fighter/FighterLayers.hpp"
#include "platform/core/GameObject.hpp"

namespace arena {

void BasePlayerInstance::InitializePlayer() {
    engine::GameObject& go = gameObject();
    if (userTeam == teams::kTeam1) {
        go.SetLayer(layers::kTeam1);
        go.AddTag("team 1");  // a multi-tag: the engine tag stays "Player" or "Proxy"
    } else if (userTeam == teams::kTeam2) {
        go.SetLayer(layers::kTeam2);
        go.AddTag("team 2");
    } else {
        // Any other team value, including an empty one, lands here: the layer then depends on
        // ownership and no team tag is added.
        go.SetLayer(isNetworkClient ? layers::kLocalFighter : layers::kReplicaFighter);
    }
    Initialized = true;
    if (_renderer) _renderer->ConfigureAlpha(1.0f);
}

}  // namespace arena
