/*
 * Takes an explanation row into and out of use: Configure fills and shows it, Disable empties and
 * hides it for its next use.
 */
#include "ui/CSSNote.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextLocaliser.hpp"

namespace arena {

void CSSNote::Configure(const std::string& note) {
    if (note_text) note_text->text = engine::Localise(engine(), note);
    Enabled = true;
    gameObject().SetActive(true);
}

void CSSNote::Disable() {
    if (note_text) note_text->text.clear();
    Enabled = false;
    gameObject().SetActive(false);
}

}  // namespace arena
