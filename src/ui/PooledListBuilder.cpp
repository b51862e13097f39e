// Scroll views for pooled lists, and the ready-made list of text lines.
#include "platform/core/Engine.hpp"
#include "platform/ui/HorizontalLayoutGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/LayoutElement.hpp"
#include "platform/ui/RectMask.hpp"
#include "platform/ui/ScrollRect.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UIRect.hpp"
#include "platform/ui/VerticalLayoutGroup.hpp"
#include "ui/TextPooledList.hpp"
#include "ui/ToolkitBuilders.hpp"
#include "ui/ToolkitWidgets.hpp"

namespace arena {

using engine::GameObject;

PooledScrollView BuildScrollView(engine::Transform* parent, const std::string& name, const ToolkitTheme& theme,
                                 const ScrollViewOptions& o) {
    engine::Engine& e = parent ? parent->gameObject().engine() : engine::Engine::Current();
    engine::Engine::BuildScope scope(e);
    PooledScrollView v;
    // The root is the fixed viewport: it carries the panel, the mask that clips rows outside it
    // and the scroll component, while the rows belong to the content child.
    v.root = UiPlaced(parent, name, o.anchor, o.size, o.position);
    AddPanel(*v.root, theme.field, theme.smallRadius, 1.5f, theme.fieldOutline);
    v.root->AddComponent<engine::RectMask>();
    v.scroll = v.root->AddComponent<engine::ScrollRect>();
    v.scroll->vertical = o.vertical;
    v.scroll->horizontal = !o.vertical;
    GameObject* content = UiChild(&v.root->transform(), "Content");
    v.content = content->GetComponent<engine::UIRect>();
    if (o.vertical) {
        // Anchored to the top edge across the full width with the pivot at the top, so added
        // height extends downwards and the first row stays at the start. The height begins at zero
        // because there are no rows yet.
        v.content->anchorMin = {0.0f, 1.0f};
        v.content->anchorMax = {1.0f, 1.0f};
        v.content->pivot = {0.5f, 1.0f};
        v.content->sizeDelta = {0.0f, 0.0f};
        auto* column = content->AddComponent<engine::VerticalLayoutGroup>();
        column->spacing = o.spacing;
        column->padding.left = column->padding.right = 6.0f;
    } else {
        // The same arrangement turned sideways: full height, fixed to the left edge, growing to
        // the right from zero width.
        v.content->anchorMin = {0.0f, 0.0f};
        v.content->anchorMax = {0.0f, 1.0f};
        v.content->pivot = {0.0f, 0.5f};
        v.content->sizeDelta = {0.0f, 0.0f};
        auto* row = content->AddComponent<engine::HorizontalLayoutGroup>();
        row->spacing = o.spacing;
        row->padding.top = row->padding.bottom = 6.0f;
    }
    v.scroll->content = v.content;
    return v;
}

TextPooledList* BuildTextPooledList(engine::Transform* parent, const std::string& name, const ToolkitTheme& theme,
                                    const TextListOptions& o) {
    engine::Engine& e = parent ? parent->gameObject().engine() : engine::Engine::Current();
    engine::Engine::BuildScope scope(e);
    const float fontSize = o.fontSize;
    const engine::Color textColor = theme.text;
    const float radius = theme.smallRadius * 0.5f;
    // The factory is kept under the template name and can run after this function has returned, so
    // it captures copies of the three values and no reference to the theme or options.
    e.RegisterTemplate(o.rowTemplate, [fontSize, textColor, radius](engine::Engine& en) {
        GameObject* root = en.CreateObject("Text Row");
        root->AddComponent<engine::UIRect>();
        root->AddComponent<engine::LayoutElement>();
        auto* row = root->AddComponent<TextListRow>();
        row->background = AddPanel(*root, row->evenColor, radius);
        GameObject* label = UiStretched(&root->transform(), "Text", 12.0f, 0.0f, 12.0f, 0.0f);
        row->text = AddLabel(*label, "", fontSize, textColor, engine::TextAnchor::MiddleLeft);
        // Rows have a fixed length along the scroll axis, so a long text must stay on one line
        // instead of wrapping into the next row.
        row->text->wrap = false;
        return root;
    });
    PooledScrollView view = BuildScrollView(parent, name, theme, o.view);
    auto* list = view.root->AddComponent<TextPooledList>();
    // Set before Init, which starts the list and needs the scroll view to listen to.
    list->_scrollRect = view.scroll;
    // The spacing is the same value BuildScrollView gave the layout group, so the list's row
    // arithmetic agrees with the real layout: each row advances by elementSize plus spacing. The
    // list starts empty, and its template is already registered above.
    list->Init(o.elementSize, o.view.spacing, o.rowTemplate, {});
    return list;
}

}  // namespace arena
