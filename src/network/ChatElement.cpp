/*
 * Fills or empties a pooled row's labels, shortening overlong lines.
 */
#include "network/ChatElement.hpp"

namespace arena {

void ChatElement::Configure(const std::string& data) {
    if (data.size() <= kMaxRowBytes) {
        messageText.Set(data);
        return;
    }
    // Continuation bytes (10xxxxxx) are stepped over backwards to a letter's start.
    size_t cut = kMaxRowBytes;
    while (cut > 0 && (static_cast<unsigned char>(data[cut]) & 0xC0) == 0x80) --cut;
    messageText.Set(data.substr(0, cut));
}

void ChatElement::Clear() {
    usernameText.Set("");
    messageText.Set("");
}

}  // namespace arena
