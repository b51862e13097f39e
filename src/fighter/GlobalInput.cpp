/*
 * Forwards input events to the PlayerCommand set by Configure. Each handler fetches the pointer
 * once and tests it, so events that arrive while no command object is set are dropped without
 * being queued. Left and right share one pair of calls, told apart by the sign of the argument.
 */
#include "fighter/GlobalInput.hpp"

#include "fighter/PlayerCommand.hpp"
#include "platform/core/Engine.hpp"

namespace arena {

// Replaces the previous target; passing null turns the handlers into no-ops.
void GlobalInput::Configure(PlayerCommand* controller) { _controller = controller; }

PlayerInstance* GlobalInput::Instance() const { return _controller ? _controller->Instance() : nullptr; }

void GlobalInput::OnBlock() {
    if (PlayerCommand* c = _controller.get()) c->OnBlock();
}
void GlobalInput::OnStopBlock() {
    if (PlayerCommand* c = _controller.get()) c->OnStopBlock();
}
void GlobalInput::OnCharge() {
    if (PlayerCommand* c = _controller.get()) c->OnCharge();
}
void GlobalInput::OnStopCharge() {
    if (PlayerCommand* c = _controller.get()) c->OnStopCharge();
}
void GlobalInput::OnJump() {
    if (PlayerCommand* c = _controller.get()) c->OnJump();
}
void GlobalInput::OnStopJump() {
    if (PlayerCommand* c = _controller.get()) c->StopJump();
}
void GlobalInput::OnTechnique(int techniqueIndex) {
    if (PlayerCommand* c = _controller.get()) c->OnTechnique(techniqueIndex);
}
void GlobalInput::OnCombat() {
    if (PlayerCommand* c = _controller.get()) c->OnCombat();
}
void GlobalInput::OnRight() {
    // The sign follows the facing convention of ControllerTransform: 1 is right, -1 is left.
    if (PlayerCommand* c = _controller.get()) c->OnMovement(1);
}
void GlobalInput::OnStopRight() {
    // The released side is passed along, so the receiver can tell which direction ended.
    if (PlayerCommand* c = _controller.get()) c->OnStopMovement(1);
}
void GlobalInput::OnLeft() {
    if (PlayerCommand* c = _controller.get()) c->OnMovement(-1);
}
void GlobalInput::OnStopLeft() {
    if (PlayerCommand* c = _controller.get()) c->OnStopMovement(-1);
}
void GlobalInput::OnTransformation() {
    if (PlayerCommand* c = _controller.get()) c->OnTransformation();
}

}  // namespace arena
