#pragma once
// The user-interface radar chart that draws a Stats record as a filled pentagon.
#include <memory>
#include <string>

#include "catalogue/Stats.hpp"
#include "platform/core/Component.hpp"

namespace arena {

/// What the chart hands its mesh to: a user-interface renderer that draws a textured mesh.
class IRadarMeshRenderer {
public:
    virtual ~IRadarMeshRenderer() = default;
    /// Replaces the drawn mesh, with its material and texture (art descriptor names).
    virtual void SetMesh(const RadarChartMesh& mesh, const std::string& material, const std::string& texture) = 0;
};

/// Draws the shown Stats record and redraws it whenever the record changes.
class UI_StatsRadarChart : public engine::Component {
public:
    ~UI_StatsRadarChart() override;

    /// Material of the filled pentagon (art descriptor name).
    std::string radarMaterial;
    /// Texture of the filled pentagon (art descriptor name).
    std::string radarTexture2D;
    /// The renderer that draws the mesh; may be null (headless), the mesh is still built.
    IRadarMeshRenderer* radarMeshCanvasRenderer = nullptr;

    /// Shows `stats`: listens to its changes (leaving the previous record) and draws at once.
    void SetStats(std::shared_ptr<Stats> stats);
    /// Rebuilds the mesh and hands it to the renderer.
    void UpdateStatsVisual();

    /// The shown record.
    const std::shared_ptr<Stats>& stats() const { return stats_; }
    /// The mesh last drawn.
    const RadarChartMesh& mesh() const { return mesh_; }
    /// How many times the chart was drawn.
    int drawCount() const { return drawCount_; }

    void OnDestroy() override { Unsubscribe(); }

private:
    void Unsubscribe();

    std::shared_ptr<Stats> stats_;
    int subscription_ = 0;
    RadarChartMesh mesh_{};
    int drawCount_ = 0;
};

}  // namespace arena
