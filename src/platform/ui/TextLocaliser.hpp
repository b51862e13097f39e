#pragma once
// Labels that follow the player's language: the engine's localiser turns a label's own (English)
// text into the language in use, and every localised label is shown again when the language changes.
#include <functional>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Subsystem.hpp"

namespace engine {

class Engine;
class Text;

/// What a text to translate is: a control's label (button, title, form row) or a message of a
/// dialog (whose texts the game keeps in English unless its own list translates them).
enum class TextKind { Label, Message };

/// The engine's translation of fixed interface texts (installed by the game at start).
class TextLocaliser : public Subsystem {
public:
    using Translate = std::function<std::string(const std::string& source, TextKind kind)>;
    explicit TextLocaliser(Translate translate) : translate_(std::move(translate)) {}
    /// `source` in the language in use (itself when there is no translation).
    std::string Localise(const std::string& source, TextKind kind = TextKind::Label) const {
        return translate_ ? translate_(source, kind) : source;
    }

private:
    Translate translate_;
};

/// On a label's object: the label's own text, shown in the language in use. A text that code set
/// since (a name, a count) is left alone.
class LocalisedLabel : public Component {
public:
    /// The text as written in the code (English).
    std::string source;
    /// Shows `source` in the language in use.
    void Apply();
    void Awake() override { Apply(); }

private:
    std::string shown_;
    bool applied_ = false;
};

/// Makes `label` follow the language with its current text as its source (nothing for an empty text).
void LocaliseLabel(Text* label);
/// `source` in the language in use of `engine` (itself without a localiser).
std::string Localise(Engine& engine, const std::string& source, TextKind kind = TextKind::Label);
/// Shows every localised label of `engine` again (after the language changed).
void RelocaliseAll(Engine& engine);

}  // namespace engine
