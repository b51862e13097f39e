// Arena pick-ups: placed on a timer in rooms created with gadgets; the first pick-up wins.
#include "GameServer.hpp"
#include "protocol/GameWire.hpp"

namespace arena::server {
namespace {
using engine::net::Signature;
using engine::net::Value;
using engine::net::ValueType;

// Drawn below as 0 to 3; the number travels in the gadget's first slot and is kept by the room.
constexpr int kGadgetKinds = 4;  // life, transformation, energy, money
constexpr int kSpawnPoints = 8;  // where the map puts it, chosen by the client's map data
}  // namespace

// Runs once per tick for each room. A next time of 0 means the timer is not armed yet, so the
// first eligible tick only arms it: at 5000 ms with a 10 s interval, the first gadget is due at
// 15000 ms.
void GameServer::GadgetTick(Room& room, std::int64_t nowMs) {
    if (!room.Settings().gadgets || room.Group().empty() || settings_.maxGadgets <= 0) return;
    const auto interval = static_cast<std::int64_t>(settings_.gadgetIntervalSeconds * 1000.0);
    if (room.NextGadgetMs() == 0) {
        room.SetNextGadgetMs(nowMs + interval);
        return;
    }
    if (nowMs < room.NextGadgetMs()) return;
    // Rearmed before the cap is tested, so a full room waits a whole interval before it tries
    // again.
    room.SetNextGadgetMs(nowMs + interval);
    if (static_cast<int>(room.Gadgets().size()) >= settings_.maxGadgets) return;
    const int kind = std::uniform_int_distribution<int>(0, kGadgetKinds - 1)(rng_);
    const int spot = std::uniform_int_distribution<int>(0, kSpawnPoints - 1)(rng_);
    const ViewId v =
        host_.CreateObject(0, std::string(wire::kGadgetTemplate), {}, {Value(kind), Value(spot)}, {});
    // OnCall finds the room and the handler table of a pick-up through this entry; without it the
    // call would be refused as an unknown view.
    views_[v] = ViewInfo{ViewKind::Gadget, room.Id()};
    room.AddGadget(v, kind);
    for (PlayerId p : room.Group()) host_.Show(v, p);
    ++counters_.gadgetsSpawned;
    log_.Info("gadget-spawned").Num("room", room.Id()).Num("view", v).Num("kind", kind).Num("spot", spot);
}

// Shows one player the gadgets already lying in the room, which GadgetTick showed only to the
// group of that moment.
void GameServer::ShowGadgets(Room& room, PlayerId p) {
    for (const auto& [view, kind] : room.Gadgets()) host_.Show(view, p);
}

void GameServer::CloseRoomObjects(Room& room) {
    std::vector<ViewId> gadgets;
    // The ids are copied first, so that taking gadgets out of the room does not disturb the walk
    // over its collection.
    for (const auto& [view, kind] : room.Gadgets()) gadgets.push_back(view);
    for (ViewId v : gadgets) {
        int kind = 0;
        room.TakeGadget(v, kind);
        host_.DestroyObject(v);
        views_.erase(v);
    }
    if (room.View()) {
        host_.DestroyObject(room.View());
        views_.erase(room.View());
        // Reset last, because the two calls above still read the view's id.
        room.SetView(0);
    }
}

void GameServer::RegisterGadgetCalls() {
    // The integer argument is required by the signature but not used: the kind announced comes
    // from the room's own record.
    gadget_.On(std::string(wire::kPegarGadget), Signature{{ValueType::Int}},
               [this](Player& p, Room& room, ViewId v, const Values&) {
                   if (!room.InGroup(p.id))
                       return Refused(p, Offence::Unexpected, "PegarGadget outside the arena");
                   int kind = 0;
                   // Losing the race is normal play, so it returns without a strike.
                   if (!room.TakeGadget(v, kind)) return;  // somebody was faster
                   host_.SendCall(room.Group(), room.View(), wire::kUpdateLogGadget,
                                  {Value(p.who.name), Value(p.who.tag), Value(p.who.colour), Value(kind),
                                   Value(static_cast<std::int32_t>(p.id))});
                   host_.DestroyObject(v);
                   views_.erase(v);
                   ++counters_.gadgetsTaken;
                   log_.Info("gadget-taken")
                       .Num("room", room.Id())
                       .Num("view", v)
                       .Num("player", p.id)
                       .Num("kind", kind);
               });
}

}  // namespace arena::server
