#pragma once
// Messages shown to the player in the chosen language: components keep their English texts and
// the scene hands them a translator over its localisation table (none: the English text).
#include <functional>
#include <string>

namespace arena {

/// Gives the text to show for an English message (the message itself when it has no translation).
using TranslateText = std::function<std::string(const std::string& english)>;

/// `english` through `translate`, or `english` itself without a translator.
inline std::string Translated(const TranslateText& translate, const std::string& english) {
    return translate ? translate(english) : english;
}

}  // namespace arena
