/*
 * Stores a triangle list and draws it tinted around the centre of the graphic's rectangle. SetMesh
 * does the checking once, so that DrawGraphic can pass the indices on without testing them at each
 * draw.
 */
#include "platform/ui/UIMesh.hpp"

#include "platform/render/RenderBackend.hpp"

namespace engine {

void UIMesh::SetMesh(std::vector<Vector2> vertices, std::vector<Color> colors, std::vector<int> indices) {
    // DrawGraphic reads both lists with one index, so missing colours become white and surplus
    // ones are cut.
    colors.resize(vertices.size(), Color::White());
    // Drop triangles naming missing vertices instead of drawing garbage.
    std::vector<int> kept;
    // One or two indices left at the end are ignored: seven indices give two triangles.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        bool ok = true;
        for (size_t k = 0; k < 3; ++k)
            ok = ok && indices[i + k] >= 0 && static_cast<size_t>(indices[i + k]) < vertices.size();
        if (ok)
            kept.insert(kept.end(), indices.begin() + static_cast<long>(i),
                        indices.begin() + static_cast<long>(i + 3));
    }
    vertices_ = std::move(vertices);
    colors_ = std::move(colors);
    indices_ = std::move(kept);
}

void UIMesh::DrawGraphic(UIDrawContext& ctx) {
    if (indices_.empty()) return;
    Color tint = DrawColor();
    tint.a *= ctx.alpha;
    if (tint.a <= 0.002f) return;
    const Vector2 c = ctx.screenRect.center();
    const float s = ctx.pixelsPerUnit;
    std::vector<Vertex> v(vertices_.size());
    for (size_t i = 0; i < vertices_.size(); ++i) {
        Color k = colors_[i];
        // Mesh y points up and screen y down, hence the minus: centre (100, 100) and scale 2 put
        // vertex (10, 5) at (120, 90).
        v[i] = {{c.x + vertices_[i].x * s, c.y - vertices_[i].y * s},
                ToColor32({k.r * tint.r, k.g * tint.g, k.b * tint.b, k.a * tint.a})};
    }
    ctx.backend.DrawTriangles(v, indices_, BlendMode::Alpha);
}

}  // namespace engine
