#include "platform/signin/SignedStatement.hpp"

#include "platform/signin/Encoding.hpp"

namespace engine::signin {
namespace {

std::string Message(std::string_view context, std::string_view payload) {
    std::string message(context);
    message += payload;
    return message;
}

}  // namespace

std::string SignStatement(std::string_view context, const nlohmann::ordered_json& payload, const KeyPair& key) {
    const std::string text = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return ToHex(text) + "." + ToHex(key.Sign(Message(context, text)));
}

OpenedStatement OpenStatement(std::string_view text, std::size_t maxLength, std::string_view context,
                              const std::vector<PublicKey>& keys) {
    OpenedStatement result;
    if (text.size() > maxLength) return result;
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return result;
    const auto payload = FromHex(text.substr(0, dot));
    const auto signature = FromHex(text.substr(dot + 1));
    if (!payload || !signature || payload->empty() || signature->size() != PublicKey::kSignatureSize) return result;
    const std::string message = Message(context, *payload);
    for (const PublicKey& key : keys)
        if (key.Verify(message, *signature)) {
            result.signer = &key;
            break;
        }
    if (!result.signer) {
        result.status = OpenedStatement::Status::kBadSignature;
        return result;
    }
    auto json = nlohmann::json::parse(*payload, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        result.signer = nullptr;
        return result;
    }
    result.payload = std::move(json);
    result.status = OpenedStatement::Status::kOk;
    return result;
}

bool ReadBoundedInt(const nlohmann::json& o, const char* key, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    const auto it = o.find(key);
    if (it == o.end() || !it->is_number_integer()) return false;
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) return false;
    const auto v = it->get<std::int64_t>();
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace engine::signin
