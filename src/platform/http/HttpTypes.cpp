/*
 * Holds the text rules of the HTTP client: which addresses it accepts, how form fields become a
 * POST body, and how outcomes read in logs. The functions keep no state, so they can be called
 * from different threads.
 */
#include "platform/http/HttpTypes.hpp"

#include <cctype>

namespace engine {
namespace {

bool Unreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

void AppendEncoded(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Reading bytes as unsigned keeps c >> 4 within 0 to 15, a valid index into kHex. A space
    // (0x20) becomes %20, and a two-byte UTF-8 letter such as C3 A9 becomes %C3%A9.
    for (unsigned char c : text) {
        if (Unreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
}

// Only the text is lowered, so the prefix must be passed in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

std::string_view Describe(HttpOutcome outcome) {
    switch (outcome) {
        case HttpOutcome::Ok: return "ok";
        case HttpOutcome::HttpError: return "error status";
        case HttpOutcome::Timeout: return "timed out";
        case HttpOutcome::ConnectFailed: return "could not connect";
        case HttpOutcome::TooLarge: return "reply too large";
        case HttpOutcome::InvalidAddress: return "invalid address";
        case HttpOutcome::Refused: return "too many requests pending";
        case HttpOutcome::Failed: return "failed";
    }
    return "unknown";
}

std::string EncodeForm(const HttpForm& form) {
    std::string out;
    for (const auto& [name, value] : form) {
        // Even a field with an empty name and value adds "=", so out is empty only before the
        // first field.
        if (!out.empty()) out.push_back('&');
        AppendEncoded(out, name);
        out.push_back('=');
        AppendEncoded(out, value);
    }
    return out;
}

bool IsHttpAddress(std::string_view address) {
    if (address.size() > 4096) return false;
    size_t rest;
    if (StartsWithNoCase(address, "http://"))
        rest = 7;
    else if (StartsWithNoCase(address, "https://"))
        rest = 8;
    else
        return false;
    for (unsigned char c : address)
        if (c <= 0x20 || c >= 0x7F) return false;
    // A host must follow the scheme: not empty, and not starting with a path, query or fragment.
    if (rest >= address.size()) return false;
    const char first = address[rest];
    return first != '/' && first != '?' && first != '#' && first != '@' && first != ':';
}

}  // namespace engine
