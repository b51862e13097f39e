/*
 * Counts letters in UTF-8 and trims, parses and cleans short texts. Trimmed returns a view into
 * its argument, which must outlive the result.
 */
#include "web/WebText.hpp"

#include <charconv>

namespace arena {
std::size_t LetterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the length: 0xC3 starts two bytes, 0xE2 three.
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + length > text.size()) length = 1;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                // A broken sequence counts its first byte alone: 0xE2 followed by "a" gives two
                // letters.
                length = 1;
                break;
            }
        i += length;
        ++count;
    }
    return count;
}

bool LengthWithin(std::string_view text, int minLetters, int maxLetters) {
    const std::size_t n = LetterCount(text);
    // Signs are checked before the casts, which would turn a negative limit into a huge one.
    return minLetters >= 0 && maxLetters >= minLetters && n >= static_cast<std::size_t>(minLetters) &&
           n <= static_cast<std::size_t>(maxLetters);
}

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::optional<int> ParseVersionNumber(std::string_view text) {
    text = Trimmed(text);
    if (text.empty() || text.front() == '+') return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12b" stops early and "99999999999" overflows; both give none, while "-3" is accepted.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string ForLog(std::string_view text, std::size_t max) {
    std::string out;
    for (unsigned char c : text.substr(0, max)) out.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
    if (text.size() > max) out += "...";
    return out;
}

}  // namespace arena
