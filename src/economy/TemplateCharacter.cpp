/*
 * Fills the pooled rows of the character store's list and sends clicks back to the store. Refresh
 * hands the store's list to the scroll rect and asks for an update; SetupRow gives a row its store
 * before Setup fills it from the entry at its placement. The click listener added in Awake uses
 * that same store and index.
 */
#include "economy/TemplateCharacter.hpp"

#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace arena {

void TemplateCharacter::Awake() {
    if (button)
        button->onClick.AddListener([self = engine::Handle<TemplateCharacter>(this)] {
            TemplateCharacter* row = self.get();
            if (row && row->store && row->index >= 0) row->store->SelectCharacter(row->index);
        });
}

void TemplateCharacter::Setup(int placement, const std::vector<ScrollCharacterData>& allData) {
    index = placement;
    // A placement outside the list leaves `entry` and `c` null, which blanks the row: empty name,
    // icon alpha 0.
    const bool exists = placement >= 0 && placement < static_cast<int>(allData.size());
    const ScrollCharacterData* entry = exists ? &allData[static_cast<size_t>(placement)] : nullptr;
    const ICharacter* c = entry ? entry->character : nullptr;
    gameObject().SetName(c ? (entry->inserted ? "Character " : "Group ") + c->Name() : "Row");
    if (character_name_text) {
        character_name_text->text = c ? c->Name() : std::string();
        character_name_text->fontSize = entry && entry->inserted ? 19.0f : 22.0f;
    }
    if (character_icon_image) {
        character_icon_image->SetSprite(c ? c->CharacterIcon() : std::string());
        character_icon_image->color.a = c ? (c->Enabled() ? entry->Alpha : 0.5f) : 0.0f;
    }
    if (background)
        background->color = entry && entry->inserted ? engine::Color{0.18f, 0.24f, 0.4f, 0.9f}
                                                     : engine::Color{0.1f, 0.13f, 0.22f, 0.9f};
}

void TemplateCharacterManager::SetupRow(BaseScrollRectElement& row, int placement) {
    auto& r = static_cast<TemplateCharacter&>(row);
    r.store = store;
    r.Setup(placement, elementData);
}

void TemplateCharacterManager::Refresh() {
    if (!store) return;
    OverrideData(store->list);
    UpdateElements(true);
}

}  // namespace arena
