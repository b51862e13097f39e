#pragma once
// Preparing text a player typed before it is sent to the game server.
#include <cstddef>
#include <string>
#include <string_view>

namespace arena {

/// Longest chat line the game server relays, in bytes.
inline constexpr std::size_t kMaxChatBytes = 120;

/// Typed text made fit for the wire: invalid UTF-8 bytes become '?', line breaks, tabs and other
/// control characters become spaces, surrounding spaces are trimmed, and the text is cut to at
/// most `maxBytes` bytes without splitting a letter.
std::string OutgoingChatText(std::string_view text, std::size_t maxBytes = kMaxChatBytes);

}  // namespace arena
