#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace arena::backend {

/// Shortest and longest nickname, in Unicode code points.
inline constexpr std::size_t kMinNameLength = 3;
inline constexpr std::size_t kMaxNameLength = 20;
/// Longest character id, in bytes.
inline constexpr std::size_t kMaxCharacterIdLength = 64;
/// Shortest and longest redeem code, in characters.
inline constexpr std::size_t kMinCodeLength = 3;
inline constexpr std::size_t kMaxCodeLength = 32;
/// The ranking board that sums every character.
inline constexpr std::string_view kGlobalBoard = "global";

/// Whether text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

/// Why a nickname is refused, or none when it is acceptable: valid UTF-8 of 3 to 20 code
/// points, no control characters, no '<' or '>', no surrounding spaces, and not containing
/// "null" in any letter case (a login reply holding that word reads as "no account").
std::optional<std::string> NicknameProblem(std::string_view name);

/// The key under which nicknames must be unique: the name with ASCII letters in lower case.
std::string NameKey(std::string_view name);

/// Whether text can name a character's ranking board: 1 to 64 of A-Z a-z 0-9 _ . -, and not
/// the global board's name.
bool IsCharacterId(std::string_view text);

/// The upper-case form of a redeem code when it is 3 to 32 of A-Z a-z 0-9 -; none otherwise.
std::optional<std::string> NormaliseCode(std::string_view text);

/// The value of a plain decimal integer (optional leading '-') within [min, max]; none
/// otherwise. No spaces, signs other than '-', or leading '+' are accepted.
std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t min, std::int64_t max);

/// Why an address cannot be published as the loader's redirect, or none when it can: an http or
/// https URL of at most 512 printable ASCII characters that contains "com" (the client tells an
/// address from a version number by that text).
std::optional<std::string> RedirectProblem(std::string_view url);

/// Text safe for a one-line log or terminal: control bytes and backslashes escaped, cut to max.
std::string Printable(std::string_view text, std::size_t max = 200);

}  // namespace arena::backend
