#pragma once
// The character store's scrolling list: one pooled row per shown group or character.
#include "economy/CharacterStore.hpp"
#include "ui/PooledScrollRect.hpp"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace arena {

/// One visible row: the entry's icon (at the entry's opacity, 0.5 when disabled) and name; a click
/// selects it in the character store.
class TemplateCharacter : public PooledScrollRectElement<ScrollCharacterData> {
public:
    engine::Text* character_name_text = nullptr;
    engine::Image* character_icon_image = nullptr;
    engine::Image* background = nullptr;
    engine::Button* button = nullptr;
    CharacterStore* store = nullptr;
    int index = -1;

    void Setup(int placement, const std::vector<ScrollCharacterData>& allData) override;
    void Awake() override;
};

/// The list over the store's entries.
class TemplateCharacterManager : public PooledScrollRect<ScrollCharacterData, TemplateCharacter> {
public:
    CharacterStore* store = nullptr;
    /// Shows the store's entries again (after an expand or collapse).
    void Refresh();

protected:
    void SetupRow(BaseScrollRectElement& row, int placement) override;
};

}  // namespace arena
