#pragma once
#include <vector>
// A ribbon left behind a moving object (beams): points live for `time` seconds and narrow with age.
#include <string>
#include <string_view>

#include "platform/render/Renderer.hpp"

namespace engine {

/// Leaves a trail of points behind its object. A point lives `time` seconds; setting `time` to 0 or
/// below drops every point (so "time = -1, wait, time = 5" clears a trail before reuse). Widths and
/// colours blend from the newest point (start) to the oldest (end).
class TrailRenderer : public Renderer {
public:
    /// Seconds a point lives.
    float time = 1.0f;
    /// Width in world units at the newest and the oldest point.
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    /// Colours at the newest and the oldest point.
    Color startColor = Color::White();
    Color endColor = {1, 1, 1, 0};
    /// A bright strip drawn along the middle (clear colour: none), at this fraction of the width.
    Color coreColor = Color::Clear();
    float coreWidth = 0.45f;
    /// A new point is added once the object moved this far from the last one.
    float minVertexDistance = 0.05f;
    /// Whether new points are added.
    bool emitting = true;
    BlendMode blend = BlendMode::Alpha;

    /// Takes colours and blending from a material of the art library.
    void SetMaterial(std::string_view name);
    const std::string& material() const { return material_; }
    /// Drops every point.
    void Clear() { points_.clear(); }
    /// Number of points kept.
    size_t pointCount() const { return points_.size(); }
    /// Adds the object's position and ages points by `seconds` (LateUpdate does this every frame).
    void Step(float seconds);

    void LateUpdate() override;
    void Draw(WorldDrawContext& ctx) override;
    bool WorldBounds(RectF& out) const override;

    /// The most points a trail keeps (the oldest go first).
    static constexpr size_t kMaxPoints = 512;

private:
    void DrawStrip(WorldDrawContext& ctx, float widthFactor, bool core);
    struct Point {
        Vector2 position;
        float age = 0.0f;
    };
    // Oldest first; a vector with room for kMaxPoints + 1 so that steps never allocate.
    std::vector<Point> points_ = [] {
        std::vector<Point> v;
        v.reserve(kMaxPoints + 1);
        return v;
    }();
    std::string material_;
};

}  // namespace engine
