/*
 * Checks one fighter state of eight slots and brings out-of-range values back within bounds, in
 * place. Control runs in two stages: tests of slot count, types and finiteness, which can refuse
 * the state, then clamping of position, velocity and life. Both stages report through the same
 * text, a reason when refused and a list of the bounded groups otherwise.
 */
#include "FighterStateBounds.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/net/Protocol.hpp"

namespace arena::server {
namespace {
using engine::net::Value;
using engine::net::ValueType;

constexpr std::size_t kSlots = 8;  // x y z, vx vy vz, animation, life
constexpr std::size_t kAnimation = 6;
constexpr std::size_t kLife = 7;

// Brings the vector slot to [low, high] (world units); true when it had to.
bool BoundComponent(Value& slot, double low, double high) {
    // The bounds are rounded inwards, so the integer range cannot reach past the given one. In the
    // 1/100 units of the slots, a limit of 100.0 becomes 10000, and a slot of 12000 is rewritten
    // as 10000.
    const double scale = engine::net::kVecScale;
    const auto lo = static_cast<std::int64_t>(std::ceil(low * scale));
    const auto hi = static_cast<std::int64_t>(std::floor(high * scale));
    const std::int64_t v = slot.AsInt();
    const std::int64_t bounded = std::clamp(v, lo, hi);
    if (bounded == v) return false;
    slot = Value(static_cast<std::int32_t>(bounded));
    return true;
}

// Builds a list such as "position, life"; the separator is added only once there is something
// before it.
void Note(std::string& what, const char* item) {
    if (!what.empty()) what += ", ";
    what += item;
}
}  // namespace

// The refusals come before the first write, so a refused state leaves its slots as they came.
StateBound BoundFighterState(engine::net::Slots& slots, const GameRules::MapArea* area, std::string& what) {
    what.clear();
    if (slots.size() != kSlots) {
        what = "fighter state with " + std::to_string(slots.size()) + " slots";
        return StateBound::Refused;
    }
    // NaN has to go here: std::clamp would hand it back unchanged further down.
    if (!slots[kLife].Is(ValueType::Float) || !std::isfinite(slots[kLife].AsFloat())) {
        what = "life is not a finite number";
        return StateBound::Refused;
    }
    // The type is tested first, so the text is read only from a string slot; another type is
    // refused here too.
    if (!slots[kAnimation].Is(ValueType::String) ||
        slots[kAnimation].AsString().size() > FighterStateLimits::kMaxAnimationBytes) {
        what = "animation code longer than " + std::to_string(FighterStateLimits::kMaxAnimationBytes) + " bytes";
        return StateBound::Refused;
    }
    for (std::size_t i = 0; i < kAnimation; ++i)
        if (!slots[i].Is(ValueType::Int)) {
            what = "vector slot " + std::to_string(i + 1) + " is not quantised";
            return StateBound::Refused;
        }

    using L = FighterStateLimits;
    // Without a map area the reach is a square around the origin. With one, the margins widen it:
    // a maxX of 50 allows x up to 80.
    GameRules::MapArea reach{-L::kNoAreaReach, L::kNoAreaReach, -L::kNoAreaReach, L::kNoAreaReach};
    if (area)
        reach = {area->minX - L::kSideMargin, area->maxX + L::kSideMargin, area->minY - L::kBelowMargin,
                 area->maxY + L::kAboveMargin};
    bool position = BoundComponent(slots[0], reach.minX, reach.maxX);
    // The call stands left of || so that it still runs when an earlier component was already
    // bounded.
    position = BoundComponent(slots[1], reach.minY, reach.maxY) || position;
    position = BoundComponent(slots[2], 0.0, 0.0) || position;  // the fight is flat
    bool velocity = false;
    for (std::size_t i = 3; i < 5; ++i) velocity = BoundComponent(slots[i], -L::kMaxSpeed, L::kMaxSpeed) || velocity;
    velocity = BoundComponent(slots[5], 0.0, 0.0) || velocity;
    const float life = slots[kLife].AsFloat();
    const float boundedLife = std::clamp(life, 0.0f, 1.0f);
    if (position) Note(what, "position");
    if (velocity) Note(what, "velocity");
    if (boundedLife != life) {
        slots[kLife] = Value(boundedLife);
        Note(what, "life");
    }
    // An empty text means that no group was noted above, hence nothing was changed.
    return what.empty() ? StateBound::Kept : StateBound::Bounded;
}

}  // namespace arena::server
