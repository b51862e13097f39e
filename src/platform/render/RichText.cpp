/*
 * Turns text with colour tags into runs of one colour each, and escapes plain text so that it
 * survives that parsing unchanged. ParseRichText scans once, keeping a stack of open colours and
 * the start of the plain text not yet emitted; RunBuilder collects the pieces and merges
 * neighbours of equal colour. Whatever is not recognised simply stays part of the pending plain
 * text, so malformed input is shown and never rejected.
 */
#include "platform/render/RichText.hpp"

#include <array>
#include <cctype>
#include <utility>

namespace engine {
namespace {

struct NamedColor {
    std::string_view name;
    uint32_t rgba;
};

// The colour names rich text understands.
constexpr std::array<NamedColor, 22> kNames{{
    {"aqua", 0x00ffffff},   {"black", 0x000000ff},     {"blue", 0x0000ffff},    {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},   {"darkblue", 0x0000a0ff},  {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff},   {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},    {"magenta", 0xff00ffff},
    {"maroon", 0x800000ff}, {"navy", 0x000080ff},      {"olive", 0x808000ff},   {"orange", 0xffa500ff},
    {"purple", 0x800080ff}, {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},  {"teal", 0x008080ff},
    {"white", 0xffffffff},  {"yellow", 0xffff00ff},
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Unpacks red from the top byte down to alpha in the lowest: 0xffa500ff gives 255, 165, 0, 255.
Color FromRgba(uint32_t v) {
    return Color::FromBytes(static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xff),
                            static_cast<int>((v >> 8) & 0xff), static_cast<int>(v & 0xff));
}

// `at` must not exceed s.size(), or the unsigned subtraction wraps around.
bool StartsWith(std::string_view s, size_t at, std::string_view prefix) {
    return s.size() - at >= prefix.size() && s.compare(at, prefix.size(), prefix) == 0;
}

// Only the text is lowered, so `prefix` has to be given in lower case. The same limit on `at`
// holds as for StartsWith.
bool StartsWithIgnoreCase(std::string_view s, size_t at, std::string_view prefix) {
    if (s.size() - at < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[at + i])) != prefix[i]) return false;
    return true;
}

// Appends to a vector owned by the caller, which must outlive the builder.
class RunBuilder {
public:
    explicit RunBuilder(std::vector<TextRun>& out) : out_(out) {}
    void Append(std::string_view s, Color c) {
        if (s.empty()) return;
        if (!out_.empty() && out_.back().color == c)
            out_.back().text.append(s);
        else
            out_.push_back({std::string(s), c});
    }

private:
    std::vector<TextRun>& out_;
};

}  // namespace

std::optional<Color> ParseColorValue(std::string_view value) {
    // Strips one pair of matching quotes. The length check keeps a lone quote from counting as
    // both its own start and end.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value[0] == '#') {
        std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        uint32_t v = 0;
        for (char c : hex) {
            int d = HexDigit(c);
            if (d < 0) return std::nullopt;
            v = (v << 4) | static_cast<uint32_t>(d);
        }
        // Six digits carry no alpha, so an opaque one is added: "#ffa500" reads as 0xffa500 and
        // becomes 0xffa500ff.
        if (hex.size() == 6) v = (v << 8) | 0xff;
        return FromRgba(v);
    }
    for (const NamedColor& n : kNames) {
        // Equal lengths also keep the index into n.name below within range.
        if (n.name.size() != value.size()) continue;
        bool same = true;
        for (size_t i = 0; i < value.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(value[i])) == n.name[i];
        if (same) return FromRgba(n.rgba);
    }
    return std::nullopt;
}

std::vector<TextRun> ParseRichText(std::string_view text, Color base) {
    std::vector<TextRun> runs;
    RunBuilder out(runs);
    std::vector<Color> stack;
    auto current = [&] { return stack.empty() ? base : stack.back(); };
    size_t plainStart = 0;
    size_t i = 0;
    // Emits the pending plain text in the colour now on top of the stack, so it has to run before
    // each push or pop; otherwise text before a tag would take the colour that follows it.
    auto flush = [&](size_t end) { out.Append(text.substr(plainStart, end - plainStart), current()); };
    while (i < text.size()) {
        char c = text[i];
        if (c == '&') {
            if (StartsWith(text, i, "&lt;")) {
                flush(i);
                out.Append("<", current());
                i += 4;
                plainStart = i;
                continue;
            }
            if (StartsWith(text, i, "&amp;")) {
                flush(i);
                out.Append("&", current());
                i += 5;
                plainStart = i;
                continue;
            }
        } else if (c == '<') {
            if (StartsWithIgnoreCase(text, i, "</color>")) {
                // With nothing open the closing tag falls through to the single step at the end of
                // the loop and stays visible.
                if (!stack.empty()) {
                    flush(i);
                    stack.pop_back();
                    i += 8;
                    plainStart = i;
                    continue;
                }
            } else if (StartsWithIgnoreCase(text, i, "<color=")) {
                size_t close = text.find('>', i + 7);
                size_t nextOpen = text.find('<', i + 1);
                // The tag must close before another one opens. In "<color=<color=red>x" the first
                // opening therefore stays literal and the second colours the x.
                if (close != std::string_view::npos &&
                    (nextOpen == std::string_view::npos || nextOpen > close)) {
                    // In "a<color=red>b" the tag starts at 1, the value at 8 and the '>' is at 11,
                    // so the value has length 3 and plain text resumes at 12. An unknown colour
                    // leaves the tag in the text.
                    if (auto col = ParseColorValue(text.substr(i + 7, close - i - 7))) {
                        flush(i);
                        stack.push_back(*col);
                        i = close + 1;
                        plainStart = i;
                        continue;
                    }
                }
            }
        }
        ++i;
    }
    // Tags still open at the end need no closing; the rest keeps the innermost colour.
    flush(text.size());
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string s;
    // The base colour is irrelevant here as only the text is kept; entities come out decoded.
    for (const TextRun& r : ParseRichText(text, Color::White())) s += r.text;
    return s;
}

std::string EscapeRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Each input character is replaced once, so the '&' of an inserted entity is not escaped
    // again. An input of "&lt;" becomes "&amp;lt;", which ParseRichText turns back into "&lt;".
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

}  // namespace engine
