/*
 * Fills a recycled row: a placement outside the data blanks the text, and its parity picks the
 * background, so stripes follow entries, not row objects.
 */
#include "ui/TextListRow.hpp"

#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace arena {

void TextListRow::Setup(int placement, const std::vector<std::string>& allData) {
    index = placement;
    const bool exists = placement >= 0 && placement < static_cast<int>(allData.size());
    if (text) text->text = exists ? allData[static_cast<size_t>(placement)] : std::string();
    if (background) background->color = placement % 2 == 0 ? evenColor : oddColor;
}

}  // namespace arena
