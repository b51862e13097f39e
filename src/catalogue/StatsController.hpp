#pragma once
// Feeds the radar chart with a Stats record; three keys swap in sample records (a debugging aid).
#include <memory>

#include "catalogue/Stats.hpp"
#include "catalogue/UI_StatsRadarChart.hpp"
#include "platform/core/Component.hpp"

namespace arena {

/// Creates the shown record before the first frame; Space raises attack and defence, Q and W show
/// the sample records (10, 5, 9, 8, 7) and (5, 8, 2, 20, 4).
class StatsController : public engine::Component {
public:
    /// The chart fed by this controller.
    UI_StatsRadarChart* chart = nullptr;
    /// Attack amount of the first record (a setting).
    int value = 0;
    /// The shown record.
    std::shared_ptr<Stats> stats;

    void Start() override;
    void Update() override;

private:
    void Show(std::shared_ptr<Stats> record);
};

}  // namespace arena
