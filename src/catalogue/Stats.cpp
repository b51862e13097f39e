/*
 * Holds five amounts, tells listeners when one changes, and turns the amounts into a radar chart
 * mesh. The Stats setters pick an axis through GetSingleStat, change it and then call
 * RaiseChanged. Writing to an axis directly, through its public field or the returned reference,
 * notifies nobody.
 */
#include "catalogue/Stats.hpp"

#include <cmath>

namespace arena {

Stats::Stats(int attackAmount, int defenseAmount, int speedAmount, int rangeAmount, int rarityAmount)
    : attackStat(attackAmount),
      defenseStat(defenseAmount),
      speedStat(speedAmount),
      rangeStat(rangeAmount),
      rarityStat(rarityAmount) {}

int Stats::AddOnStatsChanged(ChangedHandler handler) {
    // Ids only count up, so a removed listener's id is not handed out again in normal use.
    const int id = nextListenerId_++;
    listeners_.push_back({id, std::move(handler)});
    return id;
}

void Stats::RemoveOnStatsChanged(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->id == id) {
            listeners_.erase(it);
            // Erasing invalidates the iterator, so the loop must end here.
            return;
        }
}

Stats::SingleStart& Stats::GetSingleStat(Type type) {
    switch (type) {
        case Type::Defense: return defenseStat;
        case Type::Speed: return speedStat;
        case Type::Range: return rangeStat;
        case Type::Rarity: return rarityStat;
        default: return attackStat;
    }
}

// The cast lets both overloads share one switch; the non-const one only selects a reference and
// modifies nothing.
const Stats::SingleStart& Stats::GetSingleStat(Type type) const { return const_cast<Stats*>(this)->GetSingleStat(type); }

void Stats::SetStatAmount(Type type, int amount) {
    GetSingleStat(type).SetStartStatAmount(amount);
    RaiseChanged();
}

void Stats::IncreaseStatAmount(Type type) {
    GetSingleStat(type).IncreaseStatAmount();
    RaiseChanged();
}

void Stats::DecreaseStatAmount(Type type) {
    GetSingleStat(type).DecreaseStatAmount();
    RaiseChanged();
}

void Stats::RaiseChanged() {
    if (listeners_.empty()) return;
    // A listener may add or remove listeners while being notified; notify the ones present now.
    const auto snapshot = listeners_;
    // A listener removed during this round is still called from the copy, and one added waits for
    // the next change. A handler holding a non-const reference that changes a stat starts a nested
    // round.
    for (const auto& l : snapshot)
        if (l.handler) l.handler(*this);
}

RadarChartMesh BuildRadarChartMesh(const Stats& stats, float size) {
    RadarChartMesh mesh;
    mesh.vertices[0] = {0.0f, 0.0f};
    mesh.uv[0] = {0.0f, 0.0f};
    constexpr double kDegrees = 3.14159265358979323846 / 180.0;
    for (int k = 0; k < 5; ++k) {
        // The up vector (0, 1) rotated by -72k degrees about the screen normal.
        const double angle = -72.0 * k * kDegrees;
        // Amount 10 at size 145 gives 0.5 x 145 = 72.5; on axis 1 that puts the vertex near
        // (68.95, 22.40), right of the centre. Amounts above STAT_MAX reach past the radius, and
        // negative ones land on the opposite side.
        const double length = static_cast<double>(size) *
                              static_cast<double>(stats.GetStatStatusNormalized(static_cast<Stats::Type>(k)));
        mesh.vertices[static_cast<size_t>(k) + 1] = {static_cast<float>(-std::sin(angle) * length),
                                                     static_cast<float>(std::cos(angle) * length)};
        mesh.uv[static_cast<size_t>(k) + 1] = {1.0f, 1.0f};
    }
    // Each triangle joins the centre to two neighbouring rim vertices; the last one, 0-5-1, closes
    // the ring.
    mesh.triangles = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 1};
    return mesh;
}

}  // namespace arena
