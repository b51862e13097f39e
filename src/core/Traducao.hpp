#pragma once
// One translatable label of a scene: the text objects that show it and its text in every language.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace arena {

/// The languages of the game (values fixed: they are stored under "Idioma").
enum class Idioma : int {
    Ingles = 0,
    Portugues = 1,
    Espanhol = 2,
};

/// Number of languages; every localised text has one entry per language.
inline constexpr int kIdiomaCount = 3;

/// True for a stored or chosen language number the game knows.
inline bool IsValidIdioma(int value) {
    return value >= 0 && value < kIdiomaCount;
}

/// A text object a label drives: the view binds its control's text setter here.
using TextTarget = std::function<void(const std::string&)>;

/// The entry of `traducoes` for a language: that language's text, the first entry when the list has
/// none for it, or an empty text for an empty list.
const std::string& TextForIdioma(const std::vector<std::string>& traducoes, int idiomaID);

/// One translatable label (authored).
struct Traducao {
    /// A label for the author.
    std::string traducaoRef;
    /// The text objects that show the label.
    std::vector<TextTarget> traducaoText;
    /// The label's text per language, indexed by `Idioma`.
    std::vector<std::string> traducoes;

    /// Shows the label's text of that language on every text object of the label.
    void Traduzir(int idiomaID) const;
};

}  // namespace arena
