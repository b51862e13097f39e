#pragma once
// A game server's signed statement (a score receipt, a directory beat): a compact JSON payload
// and its signature, written as hex(payload) "." hex(signature), signed over a context line that
// names the statement's kind followed by the payload.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/signin/DeviceKey.hpp"

namespace engine::signin {

/// The statement text of payload, signed with key over context + payload.
std::string SignStatement(std::string_view context, const nlohmann::ordered_json& payload, const KeyPair& key);

/// What OpenStatement found.
struct OpenedStatement {
    enum class Status { kOk, kMalformed, kBadSignature } status = Status::kMalformed;
    nlohmann::json payload;           ///< the payload object when status is kOk
    const PublicKey* signer = nullptr;  ///< the key of keys that signed it, when status is kOk
};

/// Checks text (at most maxLength characters) against keys and reads its payload, which must be a
/// JSON object.
OpenedStatement OpenStatement(std::string_view text, std::size_t maxLength, std::string_view context,
                              const std::vector<PublicKey>& keys);

/// Reads the whole number o[key] into out when it lies in [lo, hi].
bool ReadBoundedInt(const nlohmann::json& o, const char* key, std::int64_t lo, std::int64_t hi, std::int64_t& out);

}  // namespace engine::signin
