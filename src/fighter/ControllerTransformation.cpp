/*
 * Moves the fighter up or down through its forms. The soul points and the current form decide
 * which change is offered, the input turns that offer into a request, and an accepted request
 * empties the soul points, refreshes the look and notifies the network. The form number itself
 * changes in ExecuteTransformation, which shows the aura and waits before the new look, or in
 * OnProxyTransformation, which applies it at once.
 */
#include "fighter/ControllerTransformation.hpp"

#include <string>

#include "arena/MatchConfigurationUI.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerCharging.hpp"
#include "fighter/ControllerRenderer.hpp"
#include "fighter/FighterServices.hpp"
#include "fighter/PlayerConfiguration.hpp"
#include "fighter/PlayerInstance.hpp"
#include "fighter/RPCS.hpp"
#include "platform/core/Engine.hpp"

namespace arena {

int ControllerTransformation::OwnedFormLimit() const {
    return _configuration ? _configuration->NetworkData().characterTransformation : 0;
}

void ControllerTransformation::Offer(Alternative alternative) {
    nextTransformation = alternative;
    if (_instance && _instance->isNetworkClient)
        if (auto* ui = FighterServices::MatchUI()) ui->ConfigureTransformationButton(alternative);
}

// With a limit of 2, form 1 and 10 soul points the way up is offered; at 9.5 points the way down
// is, and at form 0 nothing.
void ControllerTransformation::OnSoulPointComplete() {
    const float soul = _instance ? _instance->ChargeSP : 0.0f;
    if (currentTransformation < OwnedFormLimit() && soul >= 10.0f)
        Offer(Alternative::Alternative1);
    else
        Offer(currentTransformation > 0 ? Alternative::Alternative2 : Alternative::Default);
}

void ControllerTransformation::InputTransformation() {
    if (nextTransformation == Alternative::Default) return;
    const bool full = _instance && _instance->ChargeSP >= 10.0f;
    // Going up needs the points to be full still at this moment; otherwise the request is for
    // down, which is refused at form 0.
    RequestTransformation(nextTransformation == Alternative::Alternative1 && full);
}

bool ControllerTransformation::RequestTransformation(bool up) {
    if (up && currentTransformation >= OwnedFormLimit()) return false;
    if (!up && currentTransformation <= 0) return false;
    if (_instance) {
        _instance->ChargeSP = 0.0f;
        if (_instance->isNetworkClient)
            if (auto* ui = FighterServices::MatchUI()) ui->SetSoulPoints(0.0f);
    }
    OnTransformation();
    // Runs after the points were set to 0, so the way up is withdrawn until they fill again.
    OnSoulPointComplete();
    if (_instance) {
        if (auto* c = _instance->ControllerCharging()) c->UpdateChargeRenderer();
        if (auto* net = _instance->NetworkPlayer())
            if (net->IsConnected()) net->RequestTransformation(up);
    }
    return true;
}

void ControllerTransformation::OnTransformation() {
    if (_configuration) _configuration->ConfigureCharacter();
    if (_animation) {
        // Plays the last animation again after the character was reconfigured, so the fighter
        // carries on with what it was doing.
        const std::string last = _animation->LastAnimation();
        if (!last.empty()) _animation->UpdateAnimation(last);
    }
}

void ControllerTransformation::ExecuteTransformation(int value) {
    currentTransformation = value;
    if (_instance)
        if (auto* r = _instance->Renderer()) {
            r->EnableAuraObject(true);
            r->OnTransformation();
        }
    StartTask(DelayTransformation());
}

engine::Task ControllerTransformation::DelayTransformation() {
    co_await engine::WaitSeconds(kTransformationDelay);
    OnTransformation();
    // Charging is read after the wait, so the aura stays on only if the fighter is charging by
    // then.
    if (_instance)
        if (auto* r = _instance->Renderer()) r->EnableAuraObject(_instance->Charging);
    OnTransformationComplete();
}

void ControllerTransformation::OnProxyTransformation(int value) {
    currentTransformation = value;
    OnTransformation();
}

void ControllerTransformation::OnTransformationComplete() {
    Offer(currentTransformation > 0 ? Alternative::Alternative2 : Alternative::Default);
}

}  // namespace arena
