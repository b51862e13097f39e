#pragma once
// A one-label row of a pooled list of text lines.
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "ui/BaseScrollRectElement.hpp"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace arena {

/// Shows one line of a list of rich-text lines; alternate rows get a lighter background.
class TextListRow : public PooledScrollRectElement<std::string> {
public:
    /// Shows the line.
    engine::Text* text = nullptr;
    /// The row's background (may be null).
    engine::Image* background = nullptr;
    /// Background colours of rows at even and odd places.
    engine::Color evenColor{1.0f, 1.0f, 1.0f, 0.04f};
    engine::Color oddColor{1.0f, 1.0f, 1.0f, 0.09f};
    /// The entry shown (-1: none yet).
    int index = -1;

    void Setup(int placement, const std::vector<std::string>& allData) override;
};

}  // namespace arena
