#pragma once
// Text helpers for what players write and what the backend sends: escaping for rich text,
// counting letters, reading version numbers, and cleaning text for log lines.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/RichText.hpp"

namespace arena {

/// Text written by a player made safe for a rich-text label: no colour tag can be formed and the
/// label shows exactly what was written (the renderer's own escaping, engine::EscapeRichText).
inline std::string EscapeRichText(std::string_view text) { return engine::EscapeRichText(text); }

/// The number of letters (Unicode code points) in UTF-8 text; a byte that does not start a valid
/// sequence counts as one letter.
std::size_t LetterCount(std::string_view text);

/// Whether a name's letter count lies within [minLetters, maxLetters].
bool LengthWithin(std::string_view text, int minLetters, int maxLetters);

/// The text without leading and trailing spaces, tabs and line breaks.
std::string_view Trimmed(std::string_view text);

/// A version number reply: a plain decimal int, optionally surrounded by white space; none for
/// anything else.
std::optional<int> ParseVersionNumber(std::string_view text);

/// Text fit for one log line: control characters shown as '?', cut to `max` bytes.
std::string ForLog(std::string_view text, std::size_t max = 300);

}  // namespace arena
