#pragma once
// Children placed in a row from the left.
#include "platform/ui/LayoutGroup.hpp"

namespace engine {

/// Places its children in a row from the left with `spacing` between them. With controlHeight they
/// take the group's inner height; their widths are their preferred widths.
class HorizontalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool controlHeight = true;

    void Arrange(const RectF& own) override;
    Vector2 ContentSize() const override;
};

}  // namespace engine
