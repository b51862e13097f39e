#pragma once
// A five-axis statistics record with change notification, and the radar chart mesh that draws it.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Math.hpp"

namespace arena {

/// Five statistics (attack, defence, speed, range, rarity) that notify listeners when changed.
class Stats {
public:
    /// The axes, in drawing order.
    enum class Type : int32_t {
        Attack = 0,
        Defense = 1,
        Speed = 2,
        Range = 3,
        Rarity = 4,
    };

    /// One axis.
    class SingleStart {
    public:
        /// Amount 0.
        SingleStart() = default;
        /// Holds `amount`.
        explicit SingleStart(int amount) : stat(amount) {}

        /// The amount.
        int GetStatAmount() const { return stat; }
        /// Sets the amount.
        void SetStartStatAmount(int amount) { stat = amount; }
        /// Adds 1.
        void IncreaseStatAmount() { ++stat; }
        /// Subtracts 1.
        void DecreaseStatAmount() { --stat; }
        /// The amount divided by STAT_MAX (not clamped).
        float GetStatStatusNormalized() const { return static_cast<float>(stat) / static_cast<float>(STAT_MAX); }

        /// The amount (not clamped to STAT_MIN..STAT_MAX).
        int stat = 0;
    };

    /// A change listener, called with the record that changed.
    using ChangedHandler = std::function<void(const Stats& sender)>;

    /// Lowest amount of the chart's scale.
    static constexpr int STAT_MIN = 0;
    /// Amount that reaches the chart's full radius.
    static constexpr int STAT_MAX = 20;

    /// A record with the five amounts.
    Stats(int attackAmount, int defenseAmount, int speedAmount, int rangeAmount, int rarityAmount);
    Stats(const Stats&) = delete;
    Stats& operator=(const Stats&) = delete;

    /// Adds a change listener; returns its id for RemoveOnStatsChanged.
    int AddOnStatsChanged(ChangedHandler handler);
    /// Removes a change listener (an unknown id is ignored).
    void RemoveOnStatsChanged(int id);
    /// Number of listeners.
    size_t ListenerCount() const { return listeners_.size(); }

    /// The axis of `type` (any value other than 1 to 4 gives the attack axis).
    SingleStart& GetSingleStat(Type type);
    const SingleStart& GetSingleStat(Type type) const;
    /// Sets an axis, then notifies.
    void SetStatAmount(Type type, int amount);
    /// Raises an axis by one, then notifies.
    void IncreaseStatAmount(Type type);
    /// Lowers an axis by one, then notifies.
    void DecreaseStatAmount(Type type);
    /// The axis's normalised value.
    float GetStatStatusNormalized(Type type) const { return GetSingleStat(type).GetStatStatusNormalized(); }

    /// The five axes.
    SingleStart attackStat, defenseStat, speedStat, rangeStat, rarityStat;

private:
    void RaiseChanged();

    struct Listener {
        int id;
        ChangedHandler handler;
    };
    std::vector<Listener> listeners_;
    int nextListenerId_ = 1;
};

/// The radar chart's mesh: the centre and one rim vertex per axis, texture coordinates and triangles.
struct RadarChartMesh {
    /// The centre (0, 0), then one rim vertex per axis (z is 0 for every vertex).
    std::array<engine::Vector2, 6> vertices{};
    /// (0, 0) for the centre, (1, 1) for the rim.
    std::array<engine::Vector2, 6> uv{};
    /// Five triangles, centre first.
    std::array<int, 15> triangles{};
};

/// Radius of the radar chart in canvas units.
inline constexpr float kRadarChartSize = 145.0f;

/// Builds the chart mesh of `stats`: axis k points up rotated clockwise by 72 x k degrees, scaled by
/// `size` and the axis's normalised value.
RadarChartMesh BuildRadarChartMesh(const Stats& stats, float size = kRadarChartSize);

}  // namespace arena
