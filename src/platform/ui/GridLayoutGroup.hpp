#pragma once
// Children in a grid of equal cells, filled row by row from the top-left.
#include "platform/ui/LayoutGroup.hpp"

namespace engine {

/// Places its children in cells of cellSize, row by row. `columns` fixes the number of columns
/// (0: as many as fit the width).
class GridLayoutGroup : public LayoutGroup {
public:
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing{0.0f, 0.0f};
    int columns = 0;

    /// Columns used for a group of inner width `width`.
    int ColumnsFor(float width) const;
    void Arrange(const RectF& own) override;
    Vector2 ContentSize() const override;
};

}  // namespace engine
