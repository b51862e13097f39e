#pragma once
// An arena pick-up: a network object whose creation data names its kind; the first local fighter
// that touches it takes it.
#include "fighter/IGadgetPickup.hpp"
#include "network/INetworkBehaviour.hpp"
#include "platform/core/Component.hpp"
#include "platform/net/Protocol.hpp"

namespace engine {
class SpriteRenderer;
}

namespace arena {

/// The pick-up component (on the gadget's network object, multi-tag "Gadget", layer 14).
class GadgetConfig : public engine::Component, public IGadgetPickup, public INetworkBehaviour {
public:
    /// Physics layer of a pick-up lying in the arena, and of one being taken (it touches nothing).
    static constexpr int kGadgetLayer = 14;
    static constexpr int kTakenGadgetLayer = 15;

    /// Shows the gadget (set by the template).
    engine::SpriteRenderer* gadGetRenderer = nullptr;
    /// The gadget's kind (−1 until read from the creation data).
    int getID = -1;

    /// Creation: without the arena's room object nothing more happens; otherwise the match log tells
    /// that a gadget appeared, the kind is read and shown, and the gadget is put at the level's spawn
    /// point named by the second value, when there is one.
    void OnNetworkInstantiate(NetworkView& view, const engine::net::Values& initialData) override;
    /// Takes the gadget: layer 15, "PegarGadget" (0) to the server, and the object is removed on this
    /// client. The effect comes with the server's answer, to the one player it names. A second touch
    /// does nothing.
    void GetGadget() override;

    /// True once taken.
    bool Taken() const { return taken_; }

private:
    engine::net::ViewId viewId_ = 0;
    bool taken_ = false;
};

}  // namespace arena
