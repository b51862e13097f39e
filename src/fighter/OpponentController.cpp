/*
 * Turns the owner's streamed animation codes into state on a replica. OnChange compares the
 * incoming code with the previous one, so the melee box and the aura change when a code begins or
 * ends them, and then passes the code on to the animation. The code "D" goes through OnDeath and
 * sets defeated_, after which OnChange ignores what follows.
 */
#include "fighter/OpponentController.hpp"

#include "fighter/BasePlayerInstance.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerRenderer.hpp"
#include "fighter/OpponentAttributes.hpp"
#include "fighter/OpponentTechnique.hpp"
#include "platform/core/GameObject.hpp"

namespace arena {
namespace {
bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
}  // namespace

void OpponentController::Awake() {
    // A technique replayer set by the template is kept, and a root already set on it is not
    // overwritten.
    if (!_technique) _technique = gameObject().AddComponent<OpponentTechnique>();
    if (!_technique->_instance) _technique->_instance = _instance;
}

void OpponentController::ConfigureLayer(int layer) {
    if (damageCollider) damageCollider->gameObject().SetLayer(layer);
}

void OpponentController::ConfigureCollider(const BoxColliderProperty& data) {
    if (!damageCollider) return;
    damageCollider->SetOffset({data.x, data.y});
    damageCollider->SetSize({data.sizeX, data.sizeY});
}

int OpponentController::OpponentNetworkId() const { return _instance ? _instance->networkId : 0; }

void OpponentController::OnChange(std::string_view data) {
    if (defeated_) return;  // a late code from the owner's last state before "D" arrived
    ControllerAnimation* animation = _instance ? _instance->Animation() : nullptr;
    // Read before UpdateAnimation or Hold plays the new code. Without an animation, lastCode_
    // stands in, so box and aura changes are still noticed.
    const std::string previous = animation ? animation->LastAnimation() : lastCode_;
    if (data == "D") {
        OnDeath();
        lastCode_ = std::string(data);
        if (animation) animation->Hold(data);
        return;
    }

    if (Contains(data, "CO")) {
        if (damageCollider) damageCollider->SetEnabled(true);
    } else if (Contains(previous, "CO")) {
        if (damageCollider) damageCollider->SetEnabled(false);
    }
    // Only the exact code "E" shows the aura, but it is hidden only when a code with no "E" in it
    // follows one that had it.
    if (data == "E")
        OnCharge();
    else if (!Contains(data, "E") && Contains(previous, "E"))
        OnStopCharge();
    lastCode_ = std::string(data);
    if (animation) animation->UpdateAnimation(data);
}

void OpponentController::OnCharge() {
    if (_instance && _instance->Renderer()) _instance->Renderer()->EnableAuraObject(true);
}

void OpponentController::OnStopCharge() {
    if (_instance && _instance->Renderer()) _instance->Renderer()->EnableAuraObject(false);
}

void OpponentController::OnDeath() {
    defeated_ = true;
    if (damageCollider) damageCollider->SetEnabled(false);
    OnStopCharge();
    gameObject().SetLayer(kDeadLayer);
}

float OpponentAttributes::AttributePower() const { return _attributes ? _attributes->AttributePower() : 0.0f; }

}  // namespace arena
