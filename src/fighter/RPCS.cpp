/*
 * Routes remote calls for one fighter in both directions. Incoming calls enter through Receive,
 * which finds the handler by name in a table shared by all endpoints; the handler then checks the
 * value's range and hands it to a controller or to the fighter root. Outgoing calls end in
 * SendValues, which needs a connected session and a non-zero view id. A set _playerInstance marks
 * the local fighter: energy and item calls act only there, while technique replay acts only where
 * it is null.
 */
#include "fighter/RPCS.hpp"

#include <cmath>

#include "fighter/BasePlayerInstance.hpp"
#include "fighter/ControllerCharging.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/ControllerRenderer.hpp"
#include "fighter/ControllerTransform.hpp"
#include "fighter/PlayerConfiguration.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/core/Log.hpp"
#include "platform/net/CallTable.hpp"

namespace arena {
namespace {

using engine::net::CallTable;
using engine::net::DispatchResult;
using engine::net::Signature;
using engine::net::ValueType;
using engine::net::Values;

// Built once, on first use, and shared because the lambdas capture nothing and get their endpoint
// with each dispatch. They read a[0] without a size check, so the signature registered beside each
// name must match what its lambda reads.
const CallTable<RPCS&>& ServerCalls() {
    static const CallTable<RPCS&> table = [] {
        CallTable<RPCS&> t;
        const Signature oneInt{{ValueType::Int}};
        t.On("Energy", Signature{{ValueType::Float}}, [](RPCS& r, const Values& a) { r.Energy(a[0].AsFloat()); });
        t.On("OnUpdateScore", oneInt, [](RPCS& r, const Values& a) { r.OnUpdateScore(a[0].AsInt()); });
        t.On("UseItem", oneInt, [](RPCS& r, const Values& a) { r.UseItem(a[0].AsInt()); });
        t.On("Initialize", oneInt, [](RPCS& r, const Values& a) { r.Initialize(a[0].AsInt()); });
        t.On("OnFlipNetwork", oneInt, [](RPCS& r, const Values& a) { r.OnFlipNetwork(a[0].AsInt()); });
        t.On("OnRequestTransformation", oneInt,
             [](RPCS& r, const Values& a) { r.OnRequestTransformation(a[0].AsInt()); });
        t.On("OnNetworkSpecial", oneInt, [](RPCS& r, const Values& a) { r.OnNetworkSpecial(a[0].AsInt()); });
        t.On("OnDisableTechnique", oneInt, [](RPCS& r, const Values& a) { r.OnDisableTechnique(a[0].AsInt()); });
        return t;
    }();
    return table;
}

// The name comes from the remote side, so at most 48 characters of it reach the log.
void Drop(std::string_view method, const std::string& why) {
    engine::Debug::LogWarning("fighter call \"" + std::string(method.substr(0, 48)) + "\" dropped: " + why);
}

}  // namespace

bool RPCS::IsConnected() const {
    INetworkSession* s = Session();
    return s && s->IsConnected();
}

// True means the call was handed to the session, not that the server received it.
bool RPCS::SendValues(engine::net::ViewId view, std::string_view method, const engine::net::Values& args) {
    INetworkSession* s = Session();
    if (!s || !s->IsConnected() || view == 0) return false;
    s->SendCall(view, std::string(method), args);
    return true;
}

// Goes to the room object's view instead of this fighter's own. A missing room object is logged,
// while a lost connection only returns false.
bool RPCS::Death(int killerID) {
    if (roomViewId == 0) {
        engine::Debug::LogWarning("\"Death\" not sent: there is no room object");
        return false;
    }
    return SendValues(roomViewId, "Death", {engine::net::Value(killerID)});
}

// True means a handler ran, not that it changed anything: a flip with direction 0 is dropped
// inside OnFlipNetwork, yet Receive still returns true.
bool RPCS::Receive(std::string_view method, const engine::net::Values& args) {
    std::string why;
    DispatchResult r = ServerCalls().Dispatch(method, args, *this, &why);
    if (r != DispatchResult::Handled) {
        Drop(method, why);
        return false;
    }
    return true;
}

void RPCS::Energy(float value) {
    // NaN compares false with every bound, so a later range check could let it through; it is
    // stopped here.
    if (!std::isfinite(value)) {
        Drop("Energy", "the energy is not a finite number");
        return;
    }
    if (_playerInstance && _playerInstance->ControllerCharging()) _playerInstance->ControllerCharging()->OverrideEnergy(value);
}

void RPCS::OnUpdateScore(int index) {
    if (index < 0) {
        Drop("OnUpdateScore", "negative badge index");
        return;
    }
    if (_instance && _instance->Renderer()) _instance->Renderer()->UpdateScore(index);
}

// The call carries only the item id; the amounts are fixed here. Unknown ids are ignored without a
// log line.
void RPCS::UseItem(int itemId) {
    if (!_playerInstance) return;
    switch (itemId) {
        case 0:
            if (auto* h = _playerInstance->Health()) h->ExternalIncrease(0.5f);
            break;
        case 1:
            if (auto* c = _playerInstance->ControllerCharging()) c->ExternalEnergy(5.0f);
            break;
        case 2:
            if (auto* c = _playerInstance->ControllerCharging()) c->ExternalSoulPoint(4.0f);
            break;
        default: break;
    }
}

void RPCS::Initialize(int /*ignored*/) {
    if (_instance) _instance->InitializePlayer();
}

void RPCS::OnFlipNetwork(int direction) {
    if (direction != 1 && direction != -1) {
        Drop("OnFlipNetwork", "the direction is neither 1 nor -1");
        return;
    }
    if (_instance && _instance->ControllerTransform()) _instance->ControllerTransform()->Flip(direction);
}

void RPCS::OnRequestTransformation(int value) {
    if (value < 0) {
        Drop("OnRequestTransformation", "negative form index");
        return;
    }
    if (_instance && _instance->Configuration()) _instance->Configuration()->ConfigureOnTransformation(value);
}

void RPCS::OnNetworkSpecial(int index) {
    if (_playerInstance) return;  // the owner cast it itself
    if (index < 0) {
        Drop("OnNetworkSpecial", "negative technique index");
        return;
    }
    // Calling an empty std::function throws, so an unbound replay is caught first.
    if (!replicaTechnique) {
        Drop("OnNetworkSpecial", "this fighter has no technique replay");
        return;
    }
    replicaTechnique(index);
}

void RPCS::OnDisableTechnique(int /*ignored*/) {
    // As with casting, the owner has already ended its own technique.
    if (_playerInstance) return;
    if (!replicaTechniqueEnd) {
        Drop("OnDisableTechnique", "this fighter has no technique replay");
        return;
    }
    replicaTechniqueEnd();
}

}  // namespace arena
