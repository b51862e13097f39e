/*
 * Picks a label's text by language number and passes it to each bound setter; with two entries,
 * language 2 or -1 falls back to entry 0.
 */
#include "core/Traducao.hpp"

namespace arena {

const std::string& TextForIdioma(const std::vector<std::string>& traducoes, int idiomaID) {
    static const std::string kEmpty;
    if (idiomaID >= 0 && static_cast<size_t>(idiomaID) < traducoes.size()) return traducoes[idiomaID];
    return traducoes.empty() ? kEmpty : traducoes.front();
}

void Traducao::Traduzir(int idiomaID) const {
    const std::string& text = TextForIdioma(traducoes, idiomaID);
    for (const TextTarget& target : traducaoText)
        if (target) target(text);
}

}  // namespace arena
