/*
 * Answers the fighters' remote calls locally. SendCall shows the call to the observer, hands a
 * "Death" on the room view to onDeath, and passes "UpdateTransformation" on to be checked and
 * answered through Deliver. Deliver posts its work to the engine, so an answer never arrives
 * inside the call that caused it.
 */
#include "practice/PracticeSession.hpp"

#include <algorithm>

#include "catalogue/Character.hpp"
#include "fighter/BasePlayerInstance.hpp"
#include "fighter/ControllerTransformation.hpp"
#include "fighter/PlayerConfiguration.hpp"
#include "fighter/RPCS.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

namespace arena {

PracticeSession& PracticeSession::Install(engine::Engine& engine) {
    if (PracticeSession* s = engine.Get<PracticeSession>()) return *s;
    return engine.AddSubsystem(std::make_unique<PracticeSession>(engine));
}

double PracticeSession::NetworkTime() const { return engine_.time().time; }

void PracticeSession::SendCall(engine::net::ViewId viewId, const std::string& method,
                               const engine::net::Values& args) {
    if (observer) observer(Direction::Sent, viewId, method, args);
    if (viewId == roomView && method == "Death") {
        // A "Death" without exactly one int argument is still reported, with killer id 0.
        const int killer = args.size() == 1 && args[0].Is(engine::net::ValueType::Int) ? args[0].AsInt() : 0;
        if (onDeath) onDeath(killer);
        return;
    }
    if (method == "UpdateTransformation") AnswerTransformation(viewId, args);
}

void PracticeSession::AnswerTransformation(engine::net::ViewId view, const engine::net::Values& args) {
    if (args.size() != 1 || !args[0].Is(engine::net::ValueType::Bool)) {
        engine::Debug::LogWarning("practice: \"UpdateTransformation\" without its one bool argument dropped");
        return;
    }
    RPCS* rpcs = endpoint ? endpoint(view) : nullptr;
    BasePlayerInstance* fighter = rpcs ? rpcs->_instance : nullptr;
    ControllerTransformation* t = fighter ? fighter->TransformationController() : nullptr;
    PlayerConfiguration* configuration = fighter ? fighter->Configuration() : nullptr;
    if (!t || !configuration || !configuration->character) return;
    // The server checks the step against what the player owns and what the character has.
    const int owned = configuration->NetworkData().characterTransformation;
    // The limit is the lower of the owned form and the last index in Data. With owned form 3 and 3
    // entries it is 2, so a step up from 2 stays at 2 and a step down gives 1. Empty Data makes it
    // -1, which the max below lifts to 0 because clamp needs an upper bound not below its lower
    // one.
    const int last = std::min(owned, static_cast<int>(configuration->character->Data.size()) - 1);
    const int next = std::clamp(t->currentTransformation + (args[0].AsBool() ? 1 : -1), 0, std::max(last, 0));
    Deliver(view, "OnRequestTransformation", {engine::net::Value(next)});
}

void PracticeSession::Deliver(engine::net::ViewId view, std::string method, engine::net::Values args) {
    // Captures the view id, not the endpoint, so the lookup finds whichever fighter holds that
    // view when the posted work runs.
    engine_.Post([this, view, method = std::move(method), args = std::move(args)] {
        RPCS* rpcs = endpoint ? endpoint(view) : nullptr;
        if (!rpcs) return;  // the fighter left in the meantime
        if (observer) observer(Direction::Answered, view, method, args);
        rpcs->Receive(method, args);
    });
}

}  // namespace arena
