/*
 * Keeps a scene's labels and messages in every language and pushes label texts to the controls
 * that show them. Configure copies the authored tables, BindLabel then attaches text setters, and
 * Start shows the stored language on whatever is bound by then. Traduzir changes the shown labels
 * and the stored choice, while the index lookups read `idioma`, which is assigned here by
 * Configure and Start but not by Traduzir.
 */
#include "core/IdiomaConfig.hpp"

#include "platform/ui/TextLocaliser.hpp"

#include "core/LocalisationLoader.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"

namespace arena {
namespace {
// Lookups return references, so the empty answer needs an object that outlives the call.
const std::string kNoText;
}

void IdiomaConfig::Configure(const SceneLocalisation& tables) {
    traducaoFeedback.clear();
    for (const LocalisedText& message : tables.feedback)
        traducaoFeedback.push_back({message.ref, message.texts});
    // Clearing also drops the setters bound to the old labels, so controls must be bound after
    // this call; pointers from FindLabel end here too.
    traducao.clear();
    for (const LocalisedText& label : tables.labels) traducao.push_back({label.ref, {}, label.texts});
    // A message looked up before the scene's first frame (a room log line that came with the
    // scene) is in the stored language already; the labels follow at the first frame.
    idioma = StoredLanguage();
}

Traducao* IdiomaConfig::FindLabel(std::string_view traducaoRef) {
    for (Traducao& label : traducao)
        if (label.traducaoRef == traducaoRef) return &label;
    return nullptr;
}

bool IdiomaConfig::BindLabel(std::string_view traducaoRef, TextTarget target) {
    Traducao* label = FindLabel(traducaoRef);
    if (!label) {
        engine::Debug::LogWarning("translation label not found: " + std::string(traducaoRef));
        return false;
    }
    // Must run before the move below, which gives `target` away.
    if (target) target(TextForIdioma(label->traducoes, static_cast<int>(Idioma::Ingles)));
    label->traducaoText.push_back(std::move(target));
    return true;
}

void IdiomaConfig::Start() {
    // With nothing stored, the labels keep the English text BindLabel gave them and no setting is
    // written.
    if (!engine::Prefs::HasKey(kLanguageKey)) return;
    const int stored = engine::Prefs::GetInt(kLanguageKey, 0);
    if (!IsValidIdioma(stored)) {
        // A number no build of the game writes: fall back to English and repair the setting.
        engine::Debug::LogWarning("stored language " + std::to_string(stored) + " is unknown; using English");
        idioma = static_cast<int>(Idioma::Ingles);
    } else {
        idioma = stored;
    }
    // Traduzir also saves, so a stored 7, turned into 0 above, is overwritten with 0 here.
    Traduzir(idioma);
}

void IdiomaConfig::Traduzir(int idiomaID) {
    if (!IsValidIdioma(idiomaID)) {
        engine::Debug::LogWarning("unknown language " + std::to_string(idiomaID) + " ignored");
        return;
    }
    // With `idioma` at 0, Traduzir(2) shows Spanish labels and stores 2, yet GetTranslate keeps
    // answering entry 0 until the stored language is read again.
    for (const Traducao& label : traducao) label.Traduzir(idiomaID);
    SaveLanguage(idiomaID);
    // The interface's own fixed texts follow at once.
    engine::RelocaliseAll(engine());
}

void IdiomaConfig::SaveLanguage(int languageID) {
    if (!IsValidIdioma(languageID)) {
        engine::Debug::LogWarning("unknown language " + std::to_string(languageID) + " not stored");
        return;
    }
    engine::Prefs::SetInt(kLanguageKey, languageID);
}

int IdiomaConfig::StoredLanguage() {
    const int stored = engine::Prefs::GetInt(kLanguageKey, 0);
    return IsValidIdioma(stored) ? stored : 0;
}

const std::string& IdiomaConfig::GetTranslate(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= traducao.size()) {
        engine::Debug::LogWarning("translation " + std::to_string(index) + " not found");
        return kNoText;
    }
    return TextForIdioma(traducao[index].traducoes, idioma);
}

const std::string& IdiomaConfig::GetTranslateFeedback(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= traducaoFeedback.size()) {
        engine::Debug::LogWarning("translation feedback " + std::to_string(index) + " not found");
        return kNoText;
    }
    return TextForIdioma(traducaoFeedback[index].traducoes, idioma);
}

}  // namespace arena
