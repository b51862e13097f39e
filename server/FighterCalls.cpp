// A fighter's calls, accepted only from its owner and relayed to whoever must see them.
#include <algorithm>

#include "FighterRecord.hpp"
#include "GameServer.hpp"
#include "protocol/GameWire.hpp"

namespace arena::server {
namespace {
using engine::net::Signature;
using engine::net::Value;
using engine::net::ValueType;

// The game's commands cast one of three technique slots; gadgets and items give at most 5 energy
// at once (10 leaves room for a tuned value); a cast needs at least its cost, never below 0.
constexpr int kMaxTechniqueIndex = 2;
// The upper bounds here are inclusive: item 63 passes and 64 is refused.
constexpr int kMaxItemId = 63;
constexpr int kMaxBadge = 63;
constexpr float kMaxEnergy = 1000.0f;
constexpr float kMaxExternalEnergy = 10.0f;
}  // namespace

// Lists the players currently shown the object, leaving one out. The handlers below leave out the
// owner, whose own client made the call.
std::vector<PlayerId> GameServer::OthersSeeing(ViewId view, PlayerId except) const {
    std::vector<PlayerId> out;
    for (PlayerId p : host_.Observers(view))
        if (p != except) out.push_back(p);
    return out;
}

// Registers what an owner may ask of its fighter. Most handlers check the range, update the player
// if needed and then pass a matching call on to those who see the object.
void GameServer::RegisterFighterCalls() {
    fighter_.On(std::string(wire::kExternalEnergy), Signature{{ValueType::Float}},
                [this](Player& p, Room&, ViewId, const Values& a) {
                    // The owner applies the energy itself; nobody else needs it.
                    const float energy = a[0].AsFloat();
                    if (energy < 0.0f || energy > kMaxExternalEnergy)
                        Refused(p, Offence::BadRequest, "energy out of range");
                });

    fighter_.On(std::string(wire::kUpdateScore), Signature{{ValueType::Int}},
                [this](Player& p, Room& room, ViewId v, const Values& a) {
                    const int badge = a[0].AsInt();
                    if (badge < 0 || badge > kMaxBadge)
                        return Refused(p, Offence::BadRequest, "badge out of range");
                    // The player is changed first because FighterInitialData reads the badge from
                    // it. Current observers learn of the change through the call, while the
                    // rebuilt initial data keeps the object's stored values in step with it.
                    p.badge = badge;
                    host_.SetInitialData(v, FighterInitialData(p, room));
                    host_.SendCall(OthersSeeing(v, p.id), v, wire::kOnUpdateScore, {Value(badge)});
                });

    fighter_.On(std::string(wire::kRequestUseItem), Signature{{ValueType::Int}},
                [this](Player& p, Room&, ViewId v, const Values& a) {
                    // Items and casts each have a rate check of their own, made before the
                    // arguments are looked at.
                    if (!p.guard.AllowItem(host_.NowMs()))
                        return Refused(p, Offence::Flood, "item rate exceeded");
                    const int item = a[0].AsInt();
                    if (item < 0 || item > kMaxItemId)
                        return Refused(p, Offence::BadRequest, "item id out of range");
                    // The answer goes back to the owner alone; other observers get nothing from
                    // this call.
                    host_.SendCall(p.id, v, wire::kUseItem, {Value(item)});
                });

    fighter_.On(std::string(wire::kNetworkSpecial), Signature{{ValueType::Float}, {ValueType::Int}},
                [this](Player& p, Room&, ViewId v, const Values& a) {
                    if (!p.guard.AllowCast(host_.NowMs()))
                        return Refused(p, Offence::Flood, "cast rate exceeded");
                    // The energy comes first in the call and the index second. Both are checked,
                    // but only the index is passed on.
                    const int index = a[1].AsInt();
                    const float energy = a[0].AsFloat();
                    if (index < 0 || index > kMaxTechniqueIndex || energy < 0.0f || energy > kMaxEnergy)
                        return Refused(p, Offence::BadRequest, "technique index or energy out of range");
                    host_.SendCall(OthersSeeing(v, p.id), v, wire::kOnNetworkSpecial, {Value(index)});
                });

    // The empty signature means the call carries no arguments; the relayed call still sends a
    // single 0.
    fighter_.On(std::string(wire::kDisableTechnique), {}, [this](Player& p, Room&, ViewId v, const Values&) {
        host_.SendCall(OthersSeeing(v, p.id), v, wire::kOnDisableTechnique, {Value(0)});
    });

    fighter_.On(std::string(wire::kFlip), Signature{{ValueType::Int}},
                [this](Player& p, Room&, ViewId v, const Values& a) {
                    const int direction = a[0].AsInt();
                    // Accepts exactly -1, 0 and 1.
                    if (direction < -1 || direction > 1)
                        return Refused(p, Offence::BadRequest, "direction out of range");
                    host_.SendCall(OthersSeeing(v, p.id), v, wire::kOnFlipNetwork, {Value(direction)});
                });

    fighter_.On(std::string(wire::kUpdateTransformation), Signature{{ValueType::Bool}},
                [this](Player& p, Room& room, ViewId v, const Values& a) {
                    // Moves one form at a time and stays between 0 and the limit set at spawn.
                    // With a limit of 2, form 1 goes up to 2, a further step up stays at 2, and a
                    // step down from 0 stays at 0.
                    const int next =
                        a[0].AsBool() ? std::min(p.form + 1, p.formLimit) : std::max(p.form - 1, 0);
                    // A step that changes nothing is only logged, not counted as an offence, and
                    // nobody is sent a call.
                    if (next == p.form) {
                        log_.Info("transformation-refused").Num("player", p.id).Num("form", p.form);
                        return;
                    }
                    p.form = next;
                    // Stored before the call goes out, so the object's initial data already holds
                    // the new form.
                    host_.SetInitialData(v, FighterInitialData(p, room));
                    // Unlike the other relayed calls, this one goes to the owner too, who learns
                    // from it that the server accepted the step.
                    host_.SendCall(host_.Observers(v), v, wire::kOnRequestTransformation, {Value(next)});
                    log_.Info("transformation").Num("player", p.id).Num("form", next);
                });
}

}  // namespace arena::server
