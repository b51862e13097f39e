#pragma once
// A user-interface graphic drawing a caller-built mesh (charts such as the stats radar).
#include <vector>

#include "platform/ui/Graphic.hpp"

namespace engine {

/// Triangles given in canvas units relative to the centre of the rectangle (y up), each vertex with
/// its own colour (multiplied by the graphic's colour).
class UIMesh : public Graphic {
public:
    UIMesh() { raycastTarget = false; }

    /// Replaces the mesh: `indices` name three vertices per triangle.
    void SetMesh(std::vector<Vector2> vertices, std::vector<Color> colors, std::vector<int> indices);
    const std::vector<Vector2>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

    void DrawGraphic(UIDrawContext& ctx) override;

private:
    std::vector<Vector2> vertices_;
    std::vector<Color> colors_;
    std::vector<int> indices_;
};

}  // namespace engine
