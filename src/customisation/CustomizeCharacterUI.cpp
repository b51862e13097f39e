/*
 * Holds the preview figure's slots and draws them over the body. Callers pass an item, whose type
 * and layer select the slot to change; its picture and tint stay in that slot and are read again
 * at each draw.
 */
#include "customisation/CustomizeCharacterUI.hpp"

#include "customisation/CustomizationDatabase.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/ArtLibrary.hpp"
#include "platform/render/SpriteDraw.hpp"

namespace arena {

// The first match wins. The result points into data, and referece keeps it, so slots must not be
// added or removed while it is in use.
CustomizeCharacterProperty* CustomizeCharacterUI::GetData(ItemType type, ItemLayer layer) {
    for (CustomizeCharacterProperty& p : data)
        if (p.Type() == type && p.Layer() == layer) return &p;
    return nullptr;
}

void CustomizeCharacterUI::ConfigureItem(const custom::ItemProperty& item, engine::Color color) {
    referece = GetData(item.Type(), item.Layer());
    if (!referece) {
        engine::Debug::Log("Reference null");
        return;
    }
    referece->Configure(item.Icon());
    referece->ConfigureColor(color);
}

void CustomizeCharacterUI::OverrideSprite(const custom::ItemProperty& item) {
    referece = GetData(item.Type(), item.Layer());
    if (!referece) {
        engine::Debug::Log("Reference null");
        return;
    }
    referece->Configure(item.Icon());
}

void CustomizeCharacterUI::OverrideColor(const custom::ItemProperty& item, engine::Color color) {
    referece = GetData(item.Type(), item.Layer());
    if (!referece) {
        engine::Debug::Log("Reference null");
        return;
    }
    referece->ConfigureColor(color);
}

void CustomizeCharacterUI::DrawGraphic(engine::UIDrawContext& ctx) {
    auto art = engine::ArtLibrary::Shared();
    auto body = art->FindSprite(bodySprite);
    // Placement is computed from the body, so without it the items are not drawn either.
    if (!body) return;
    engine::Color tint = DrawColor();
    tint.a *= ctx.alpha;
    const engine::Affine2 map = engine::FitSpriteToRect(*body, ctx.screenRect, true);
    engine::DrawSprite(ctx.backend, *body, map, tint);
    for (const CustomizeCharacterProperty& slot : data) {
        if (slot.Icon().empty()) continue;
        auto item = art->FindSprite(slot.Icon());
        if (!item) continue;
        // Multiplying by the control's tint makes the items fade and colour together with the
        // body.
        engine::DrawSprite(ctx.backend, *item, map, engine::Multiply(tint, slot.Color()));
    }
}

}  // namespace arena
