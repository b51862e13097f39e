#pragma once
// Rich text: "<color=name>", "<color=#RRGGBB>" and "<color=#RRGGBBAA>" spans closed by "</color>",
// and the escaping that makes player-written text show its tags literally.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.hpp"

namespace engine {

/// A piece of text drawn in one colour.
struct TextRun {
    std::string text;
    Color color;
    bool operator==(const TextRun&) const = default;
};

/// A colour name ("red", "yellow", ...) or "#RRGGBB" / "#RRGGBBAA"; nullopt when it is neither.
std::optional<Color> ParseColorValue(std::string_view value);

/// Splits rich text into runs. Text outside any colour tag uses `base`; tags nest. A tag that is
/// not understood, and a "</color>" without an open tag, stay in the text as written. The entities
/// "&lt;" and "&amp;" (as written by EscapeRichText) become "<" and "&". Adjacent runs of the same
/// colour are merged; empty runs are dropped.
std::vector<TextRun> ParseRichText(std::string_view text, Color base);

/// The visible characters of rich text, without tags.
std::string StripRichText(std::string_view text);

/// Makes any text safe to put into rich text: it then shows exactly as given ("<" and "&" become
/// the entities "&lt;" and "&amp;").
std::string EscapeRichText(std::string_view text);

}  // namespace engine
