#pragma once
// The scene component that shows a scene's labels in the chosen language and answers translated
// messages by index.
#include <string>
#include <string_view>
#include <vector>

#include "core/Traducao.hpp"
#include "platform/core/Component.hpp"

namespace arena {

struct SceneLocalisation;

/// The language settings of one scene: its labels and its messages, one text per language each.
class IdiomaConfig : public engine::Component {
public:
    /// Preference key (plain store) of the chosen language.
    static constexpr const char* kLanguageKey = "Idioma";

    /// One message used by code (authored).
    struct TraducaoFeedback {
        /// A label for the author.
        std::string traducaoRef;
        /// The message per language, indexed by `Idioma`.
        std::vector<std::string> traducoes;
    };

    /// The messages code looks up by index.
    std::vector<TraducaoFeedback> traducaoFeedback;
    /// The language in use for lookups (read once, before the scene's first frame).
    int idioma = 0;
    /// The translatable labels.
    std::vector<Traducao> traducao;

    /// Fills both lists from a scene's authored tables (labels get no text objects yet).
    void Configure(const SceneLocalisation& tables);
    /// The label with that reference, or null.
    Traducao* FindLabel(std::string_view traducaoRef);
    /// Adds a text object to the label with that reference and shows the label's authored (English)
    /// text on it; false (logged) when the scene has no such label.
    bool BindLabel(std::string_view traducaoRef, TextTarget target);

    /// Reads the stored language, when there is one, and shows every label in it.
    void Start() override;

    /// Shows every label in that language and stores the choice; lookups keep the scene's language.
    void Traduzir(int idiomaID);
    /// Stores the chosen language under "Idioma"; an unknown language number is refused (logged).
    static void SaveLanguage(int languageID);
    /// The stored language, English when none (or an unknown one) is stored.
    static int StoredLanguage();

    /// Entry `idioma` of label `index`; empty (logged) for an index outside the list.
    const std::string& GetTranslate(int index) const;
    /// Entry `idioma` of message `index`; empty (logged) for an index outside the list.
    const std::string& GetTranslateFeedback(int index) const;
    /// The language in use.
    int GetIdioma() const { return idioma; }
    /// The language in use.
    int GetLanguage() const { return idioma; }
};

}  // namespace arena
