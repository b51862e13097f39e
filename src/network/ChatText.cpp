/*
 * Cleans typed text in one pass over its UTF-8 sequences, then trims and cuts the result to the
 * byte limit.
 */
#include "network/ChatText.hpp"

#include <algorithm>

#include "platform/net/Value.hpp"

namespace arena {
namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when none starts there.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length: 0xE2 >> 4 is 0xE, so 3 bytes. A stray
    // continuation byte such as 0x80 matches no case and gives 0.
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    return engine::net::IsValidUtf8(text.substr(i, n)) ? n : 0;
}

}  // namespace

std::string OutgoingChatText(std::string_view text, std::size_t maxBytes) {
    std::string clean;
    clean.reserve(std::min(text.size(), maxBytes * 2));
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = SequenceLength(text, i);
        if (n == 0) {
            clean.push_back('?');
            // Skips a single byte, so a valid letter right after a bad byte is kept.
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (n == 1 && (c < 0x20 || c == 0x7F)) clean.push_back(' ');
        else clean.append(text.substr(i, n));
        i += n;
        if (clean.size() > maxBytes * 2 + 8) break;  // enough to fill the line after trimming
    }
    const std::size_t first = clean.find_first_not_of(' ');
    // Text of nothing but spaces comes back empty, which ChatMessage does not send.
    if (first == std::string::npos) return {};
    clean.erase(0, first);
    clean.erase(clean.find_last_not_of(' ') + 1);
    if (clean.size() > maxBytes) {
        std::size_t cut = maxBytes;
        while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xC0) == 0x80) --cut;
        clean.resize(cut);
        // The cut may fall just after a space, so the end is trimmed again.
        clean.erase(clean.find_last_not_of(' ') + 1);
    }
    return clean;
}

}  // namespace arena
