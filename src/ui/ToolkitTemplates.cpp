// The toolkit's windows as engine templates.
#include "platform/core/Engine.hpp"
#include "ui/ToolkitBuilders.hpp"

namespace arena {

// Each factory captures its own copy of the theme, so it can run after the caller's theme is gone,
// and changes made to that theme after registration don't reach it. A run builds a new canvas
// named after the template, puts one window under it and returns the canvas, not the window.
void RegisterToolkitTemplates(engine::Engine& e, const ToolkitTheme& theme) {
    e.RegisterTemplate(kNoticeTemplate, [theme](engine::Engine& en) {
        engine::GameObject* canvas = BuildToolkitCanvas(en, kNoticeTemplate, kNoticeCanvasOrder);
        BuildNoticeWindow(&canvas->transform(), theme);
        return canvas;
    });
    e.RegisterTemplate(kChoiceMenuTemplate, [theme](engine::Engine& en) {
        engine::GameObject* canvas = BuildToolkitCanvas(en, kChoiceMenuTemplate, kMenuCanvasOrder);
        ChoiceMenuOptions options;
        options.rows = 2;
        BuildChoiceMenu(&canvas->transform(), theme, options);
        return canvas;
    });
    e.RegisterTemplate(kSettingsFormTemplate, [theme](engine::Engine& en) {
        engine::GameObject* canvas = BuildToolkitCanvas(en, kSettingsFormTemplate, kMenuCanvasOrder);
        BuildSettingsForm(&canvas->transform(), theme);
        return canvas;
    });
}

}  // namespace arena
