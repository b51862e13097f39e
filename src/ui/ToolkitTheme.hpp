#pragma once
// The look of the windows the toolkit builders make.
#include <functional>

#include "platform/core/Math.hpp"

namespace arena {

/// Colours, sizes and the button sound of the toolkit's windows: dark translucent panels with
/// rounded corners, light text, a gold title and coloured action buttons.
struct ToolkitTheme {
    /// The dimmed backdrop behind a window.
    engine::Color backdrop{0.0f, 0.0f, 0.03f, 0.55f};
    /// Window panels and their outline.
    engine::Color panel{0.07f, 0.09f, 0.16f, 1.0f};
    engine::Color panelOutline{0.42f, 0.52f, 0.82f, 0.65f};
    /// Text inputs, switches and number boxes, and their outline.
    engine::Color field{0.03f, 0.04f, 0.09f, 1.0f};
    engine::Color fieldOutline{0.34f, 0.42f, 0.66f, 0.9f};
    /// Window titles, texts, and hints such as placeholders and page numbers.
    engine::Color title{1.0f, 0.83f, 0.36f, 1.0f};
    engine::Color text{0.92f, 0.94f, 1.0f, 1.0f};
    engine::Color muted{0.62f, 0.67f, 0.8f, 1.0f};
    /// Confirm and apply buttons, close buttons, and the other buttons.
    engine::Color confirm{0.18f, 0.66f, 0.42f, 1.0f};
    engine::Color cancel{0.72f, 0.26f, 0.3f, 1.0f};
    engine::Color neutral{0.22f, 0.27f, 0.42f, 1.0f};
    /// Corner radius of panels and of small controls, in canvas units.
    float cornerRadius = 14.0f;
    float smallRadius = 8.0f;
    /// Font heights of texts, titles and button labels, in canvas units.
    float fontSize = 22.0f;
    float titleSize = 30.0f;
    float buttonFontSize = 22.0f;
    /// Seconds of a window's opening and closing.
    float transitionSeconds = 0.18f;
    /// Played by every button the builders make (for example the registry's button sound).
    std::function<void()> buttonSound;
};

}  // namespace arena
