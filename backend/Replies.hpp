#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Store.hpp"

namespace arena::backend {

/// The "code" of a refused request, also sent in the X-Arena-Error header.
enum class ErrorCode : int {
    kAlreadyClaimed = 1,     ///< the daily reward was already delivered today
    kNameTaken = 2,          ///< another account has that nickname
    kInvalidRequest = 3,     ///< a field is missing, repeated or malformed, or gameId is wrong
    kAuthFailed = 4,         ///< signature missing, wrong, stale or replayed; id not the key's
    kNoAccount = 5,          ///< no account has that user id
    kAlreadyRegistered = 6,  ///< the user id already has an account
    kNotInClan = 7,          ///< the player is in no clan
    kTooManyRequests = 8,    ///< the client exceeded its request rate
    kTooLarge = 9,           ///< the request body is larger than allowed
    kUnavailable = 10,       ///< the database could not serve the request
    kUnknownCode = 11,       ///< the redeem code does not exist, is used up or has expired
    kNotFound = 12,          ///< no operation at that address and method
};

/// How an operation answers, which also decides how its errors look.
enum class ReplyKind {
    kText,     ///< plain text (version checks); errors have an empty body
    kLogin,    ///< login JSON or "null"; errors have an empty body
    kMessage,  ///< a PHPData JSON object {"id","code","sucess","msg"}
    kReward,   ///< a PHPRewardData JSON object {"type","result"}
    kRanking,  ///< a JSON array of PHPRankingData; errors have an empty body
    kList,     ///< a JSON array of directory entries; errors have an empty body
};

/// One HTTP answer of an operation.
struct Reply {
    int status = 200;                                       ///< HTTP status
    std::string contentType = "text/plain; charset=utf-8";  ///< Content-Type
    std::string body;                                       ///< reply text
    std::string error;  ///< "<code> <reason>" for the X-Arena-Error header; empty on success
};

/// "sucess" values of a PHPData reply.
inline constexpr int kMessageError = 1;
inline constexpr int kMessageSuccess = 2;

/// A plain-text reply.
Reply TextReply(std::string body);

/// A PHPData reply: {"id":id,"code":code,"sucess":sucess,"msg":message}.
Reply MessageReply(int sucess, std::int64_t id, int code, const std::string& message);

/// The answer to a refused request in the shape of its operation's replies: HTTP status for the
/// error, the X-Arena-Error header, and a body the client reads as a failure (empty text for
/// text, login and ranking operations; a PHPData with "sucess" 1 and the code; a PHPRewardData
/// of type 0).
Reply ErrorReply(ReplyKind kind, ErrorCode code, const std::string& reason);

/// Like ErrorReply but with a chosen HTTP status (for example 200 for an expected outcome).
Reply ErrorReplyWithStatus(ReplyKind kind, int status, ErrorCode code, const std::string& reason);

/// The login reply (GlobalUserInfo with the session ticket).
Reply LoginReply(const Account& account, std::int64_t ranking, const std::string& ticket);

/// The redeem-code reply for a granted code.
Reply RewardReply(const RedeemCode& code);

/// The JSON text of a ranking table.
std::string RankingJson(const std::vector<RankingEntry>& entries);

/// The JSON text of the server directory: [{"name","region","host","port","players","rooms",
/// "version","key"}], in the given order.
std::string DirectoryJson(const std::vector<DirectoryEntry>& entries);

/// The HTTP status for a code: 200 for outcomes the client shows (codes 1, 2, 5, 6, 7, 11), an error
/// status for refused requests (400, 401, 404, 413, 429, 503).
int StatusFor(ErrorCode code);

}  // namespace arena::backend
