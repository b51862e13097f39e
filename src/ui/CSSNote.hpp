#pragma once
// A row of plain text in the settings form: a few lines that explain the rows around it.
#include <string>

#include "platform/core/Component.hpp"
#include "ui/CSSProperty.hpp"

namespace engine {
class Text;
}  // namespace engine

namespace arena {

/// A wrapped line of explanation across the form's width; nothing to change, nothing to reset.
class CSSNote : public engine::Component, public ICSSProperty {
public:
    /// In use by the current form.
    bool Enabled = false;
    /// The text.
    engine::Text* note_text = nullptr;

    /// Takes the row into use with this text (in the player's language when the table has it).
    void Configure(const std::string& note);
    /// Nothing to reset.
    void Clear() override {}
    /// Releases the row: empty and hidden.
    void Disable() override;
};

}  // namespace arena
