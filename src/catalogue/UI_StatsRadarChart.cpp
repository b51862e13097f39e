/*
 * Keeps at most one listener on the shown record, and at each change or swap builds a new mesh and
 * passes it to the renderer.
 */
#include "catalogue/UI_StatsRadarChart.hpp"

namespace arena {

UI_StatsRadarChart::~UI_StatsRadarChart() { Unsubscribe(); }

void UI_StatsRadarChart::Unsubscribe() {
    if (stats_ && subscription_ != 0) stats_->RemoveOnStatsChanged(subscription_);
    subscription_ = 0;
}

void UI_StatsRadarChart::SetStats(std::shared_ptr<Stats> stats) {
    // Has to come before `stats_` is replaced, because the id belongs to the old record.
    Unsubscribe();
    stats_ = std::move(stats);
    if (stats_) subscription_ = stats_->AddOnStatsChanged([this](const Stats&) { UpdateStatsVisual(); });
    UpdateStatsVisual();
}

void UI_StatsRadarChart::UpdateStatsVisual() {
    if (!stats_) return;
    mesh_ = BuildRadarChartMesh(*stats_);
    ++drawCount_;
    if (radarMeshCanvasRenderer) radarMeshCanvasRenderer->SetMesh(mesh_, radarMaterial, radarTexture2D);
}

}  // namespace arena
