/*
 * Builds reply bodies, mostly JSON, from accounts, reward codes, ranking and directory rows, and
 * error codes. Every JSON text passes through one serialiser, and ordered objects make the keys
 * appear in the order they are assigned. Errors take one path: the code selects a status, the
 * reply kind selects the body, and both end up in a Reply with an error line. The ranking and
 * directory functions return bare text, so the caller has to supply the content type. Nothing here
 * keeps state between calls.
 */
#include "Replies.hpp"

#include <nlohmann/json.hpp>

namespace arena::backend {
namespace {

constexpr const char* kJson = "application/json; charset=utf-8";

std::string Dump(const nlohmann::ordered_json& json) {
    // Compact output with UTF-8 left unescaped. The replace handler turns invalid UTF-8 into
    // U+FFFD; the default handler would throw on a badly encoded name.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Reply JsonReply(const nlohmann::ordered_json& json) {
    Reply reply;
    reply.contentType = kJson;
    reply.body = Dump(json);
    return reply;
}

// A reward reply: its kind and, as a JSON text inside, the result object.
Reply RewardJsonReply(int type, const nlohmann::ordered_json& result) {
    nlohmann::ordered_json json;
    json["type"] = type;
    // Serialised twice, so the client must parse result again:
    // {"type":0,"result":"{\"value\":\"x\"}"}.
    json["result"] = Dump(result);
    return JsonReply(json);
}

// The numeric code comes first, then one space, then the reason.
std::string ErrorHeader(ErrorCode code, const std::string& reason) {
    return std::to_string(static_cast<int>(code)) + " " + reason;
}

}  // namespace

int StatusFor(ErrorCode code) {
    switch (code) {
        // Outcomes the client shows to the player travel as ordinary replies.
        case ErrorCode::kAlreadyClaimed:
        case ErrorCode::kNameTaken:
        case ErrorCode::kNoAccount:
        case ErrorCode::kAlreadyRegistered:
        case ErrorCode::kNotInClan:
        case ErrorCode::kUnknownCode:
            return 200;
        // Refused requests get an error status.
        case ErrorCode::kInvalidRequest:
            return 400;
        case ErrorCode::kAuthFailed:
            return 401;
        case ErrorCode::kTooManyRequests:
            return 429;
        case ErrorCode::kTooLarge:
            return 413;
        case ErrorCode::kUnavailable:
            return 503;
        case ErrorCode::kNotFound:
            return 404;
    }
    // Reached only by a value that matches no case above; without a default label, compilers can
    // warn when a new code is left out.
    return 400;
}

Reply TextReply(std::string body) {
    Reply reply;
    reply.body = std::move(body);
    return reply;
}

Reply MessageReply(int sucess, std::int64_t id, int code, const std::string& message) {
    nlohmann::ordered_json json;
    json["id"] = id;
    json["code"] = code;
    json["sucess"] = sucess;
    json["msg"] = message;
    return JsonReply(json);
}

Reply ErrorReplyWithStatus(ReplyKind kind, int status, ErrorCode code, const std::string& reason) {
    Reply reply;
    switch (kind) {
        case ReplyKind::kText:
        case ReplyKind::kLogin:
        case ReplyKind::kRanking:
        case ReplyKind::kList:
            // These kinds get an empty body; status and error alone carry the failure.
            break;
        case ReplyKind::kMessage:
            reply = MessageReply(kMessageError, 0, static_cast<int>(code), reason);
            break;
        case ReplyKind::kReward: {
            nlohmann::ordered_json result;
            result["value"] = reason;
            reply = RewardJsonReply(0, result);
            break;
        }
    }
    // Set after the switch, because the assignments there replace the whole reply and would
    // discard earlier values.
    reply.status = status;
    reply.error = ErrorHeader(code, reason);
    return reply;
}

Reply ErrorReply(ReplyKind kind, ErrorCode code, const std::string& reason) {
    return ErrorReplyWithStatus(kind, StatusFor(code), code, reason);
}

Reply LoginReply(const Account& account, std::int64_t ranking, const std::string& ticket) {
    nlohmann::ordered_json json;
    json["userName"] = account.name;
    json["clanName"] = account.clanName;
    json["userP"] = account.privilege;
    json["clanId"] = account.clanId;
    json["clanColor"] = account.clanColor;
    json["userRank"] = ranking;
    json["ticket"] = ticket;
    return JsonReply(json);
}

Reply RewardReply(const RedeemCode& code) {
    nlohmann::ordered_json result;
    // The value is a string for both kinds: an amount of 500 becomes "500", anything else gives
    // the character id.
    result["value"] = code.kind == RewardKind::kMoney ? std::to_string(code.amount) : code.characterId;
    // This inner type is the coin type; the outer one is the reward kind.
    if (code.kind == RewardKind::kMoney) result["type"] = code.coinType;
    return RewardJsonReply(static_cast<int>(code.kind), result);
}

std::string RankingJson(const std::vector<RankingEntry>& entries) {
    // An explicit array makes an empty list serialise as [] rather than null.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& entry : entries) {
        nlohmann::ordered_json row;
        row["UserId"] = entry.userId;
        // Sent as a string, so 1200 becomes "1200".
        row["Score"] = std::to_string(entry.score);
        row["Name"] = entry.name;
        array.push_back(std::move(row));
    }
    return Dump(array);
}

std::string DirectoryJson(const std::vector<DirectoryEntry>& entries) {
    // As with rankings, no entries must give [] and not null.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& entry : entries) {
        nlohmann::ordered_json row;
        row["name"] = entry.name;
        row["region"] = entry.region;
        row["host"] = entry.host;
        row["port"] = entry.port;
        row["players"] = entry.players;
        row["rooms"] = entry.rooms;
        row["version"] = entry.version;
        row["key"] = entry.serverKey;
        array.push_back(std::move(row));
    }
    return Dump(array);
}

}  // namespace arena::backend
