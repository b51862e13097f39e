/*
 * Each label keeps its untranslated source in a companion component, so a language change
 * translates from that source again and not from an earlier translation.
 */
#include "platform/ui/TextLocaliser.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/Text.hpp"

namespace engine {

std::string Localise(Engine& engine, const std::string& source, TextKind kind) {
    const TextLocaliser* l = engine.Get<TextLocaliser>();
    return l ? l->Localise(source, kind) : source;
}

void LocalisedLabel::Apply() {
    Text* label = gameObject().GetComponent<Text>();
    if (!label || source.empty()) return;
    // Code that has written its own text since the last time keeps it.
    if (applied_ && label->text != shown_) return;
    // Kept so that the next call can tell this result from text written by other code.
    shown_ = Localise(engine(), source);
    label->text = shown_;
    applied_ = true;
}

void LocaliseLabel(Text* label) {
    if (!label || label->text.empty()) return;
    GameObject& obj = label->gameObject();
    LocalisedLabel* l = obj.GetComponent<LocalisedLabel>();
    // Should Awake run during this call, source is still empty and Apply leaves the label alone.
    if (!l) l = obj.AddComponent<LocalisedLabel>();
    l->source = label->text;
    l->Apply();
}

void RelocaliseAll(Engine& engine) {
    for (LocalisedLabel* l : engine.FindComponents<LocalisedLabel>()) l->Apply();
}

}  // namespace engine
