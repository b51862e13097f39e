/*
 * Checks and normalises text such as nicknames, redeem codes, integers and redirect addresses,
 * using only the arguments and constants, with no shared state. The two Problem functions return a
 * reason for refusal, so an empty optional means the text is acceptable, whereas for NormaliseCode
 * and ParseInteger an empty optional means it was refused. A nickname passes through the UTF-8
 * check first, then is decoded code point by code point, and is finally folded for the word
 * search.
 */
#include "Validation.hpp"

#include <charconv>

namespace arena::backend {
namespace {

// Bytes from 0x80 up pass through unchanged, so folding a UTF-8 name byte by byte cannot damage
// its multi-byte characters.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Decodes the code point at text[i], advancing i; the text is known to be valid UTF-8.
std::uint32_t NextCodePoint(std::string_view text, std::size_t& i) {
    // The lead byte alone gives the sequence length, and no bounds are checked here. For E2 82 AC,
    // extra is 2, the lead contributes 2, and two shifts by 6 bits give 0x20AC, leaving i just
    // past the sequence.
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    std::uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    ++i;
    while (extra-- > 0) cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    return cp;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        std::uint32_t min = 0;
        std::uint32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so a sequence cut off by the end of the
        // text is refused before it is read.
        if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // min catches overlong forms: C0 80 decodes to 0, below the 0x80 that a two-byte sequence
        // must reach.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::optional<std::string> NicknameProblem(std::string_view name) {
    // Must come first, because NextCodePoint reads continuation bytes without checking for the end
    // of the text.
    if (!IsValidUtf8(name)) return "name is not valid UTF-8";
    std::size_t length = 0;
    for (std::size_t i = 0; i < name.size();) {
        const std::uint32_t cp = NextCodePoint(name, i);
        ++length;
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
            return "name contains a control character";
        }
        if (cp == '<' || cp == '>') return "name contains '<' or '>'";
    }
    // Also refuses the empty name, which front() and back() below could not handle.
    if (length < kMinNameLength || length > kMaxNameLength) {
        return "name must have " + std::to_string(kMinNameLength) + " to " + std::to_string(kMaxNameLength) +
               " characters";
    }
    if (name.front() == ' ' || name.back() == ' ') return "name starts or ends with a space";
    if (NameKey(name).find("null") != std::string::npos) return "name contains \"null\"";
    return std::nullopt;
}

std::string NameKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = LowerAscii(c);
    return key;
}

bool IsCharacterId(std::string_view text) {
    if (text.empty() || text.size() > kMaxCharacterIdLength || text == kGlobalBoard) return false;
    for (char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::string> NormaliseCode(std::string_view text) {
    if (text.size() < kMinCodeLength || text.size() > kMaxCodeLength) return std::nullopt;
    std::string code;
    code.reserve(text.size());
    for (char c : text) {
        if (c >= 'a' && c <= 'z') {
            code.push_back(static_cast<char>(c - 'a' + 'A'));
        } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') {
            code.push_back(c);
        } else {
            return std::nullopt;
        }
    }
    return code;
}

std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min, std::int64_t max) {
    // The longest int64 text, -9223372036854775808, has exactly 20 characters.
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first non-digit and still succeeds, so comparing end refuses "12x".
    // Values beyond int64 set error.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::optional<std::string> RedirectProblem(std::string_view url) {
    if (url.size() > 512) return "address longer than 512 characters";
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        return "address must start with http:// or https://";
    }
    for (char c : url) {
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned, the second test catches them.
        if (c <= ' ' || c >= 0x7F) return "address must be printable ASCII without spaces";
    }
    if (url.find("com") == std::string_view::npos) {
        return "the client recognises an address only when it contains \"com\"";
    }
    return std::nullopt;
}

std::string Printable(std::string_view text, std::size_t max) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (char ch : text) {
        // The limit is tested before each input byte, so an escape is never split, but the result
        // can run past max by the rest of an escape plus the three dots.
        if (out.size() >= max) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(ch);
        // Escaping the backslash too keeps a real newline, shown as \x0a, distinct from those four
        // characters typed literally, which begin with \x5c.
        if (c < 0x20 || c == 0x7F || c == '\\') {
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

}  // namespace arena::backend
