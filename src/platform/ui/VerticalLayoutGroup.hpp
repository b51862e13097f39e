#pragma once
// Children stacked from the top down.
#include "platform/ui/LayoutGroup.hpp"

namespace engine {

/// Stacks its children from the top with `spacing` between them. With controlWidth they take the
/// group's inner width; their heights are their preferred heights.
class VerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool controlWidth = true;

    void Arrange(const RectF& own) override;
    Vector2 ContentSize() const override;
};

}  // namespace engine
