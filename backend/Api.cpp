/*
 * Answers the requests of game clients and game servers: version, login, registration, nickname,
 * daily reward, codes, rankings, scores, clans and the server directory. A handler runs a chain of
 * checks that return either an error Reply, passed straight back, or nothing, and only then
 * changes the store and builds its answer. For signed player requests Authenticate fills a Caller,
 * which LoadAccount or Login then compares with the stored account, so that order must hold.
 * ScoreUpload and RankingList share cache_: uploads drop the cached boards that listings fill.
 * Settings published by the admin commands are read from the store on each use.
 */
#include "Api.hpp"

#include <vector>

#include "Periods.hpp"
#include "Validation.hpp"
#include "platform/signin/ScoreReceipt.hpp"
#include "platform/signin/ServerBeat.hpp"
#include "platform/signin/SessionTicket.hpp"

namespace arena::backend {

namespace signin = engine::signin;

namespace {

// Splits at commas and drops empty pieces. For "a,,b" the piece between the commas has end equal
// to start and is skipped, leaving a and b; an empty text gives an empty list, which DailyReward
// has to handle.
std::vector<std::string> SplitPacks(const std::string& text) {
    std::vector<std::string> packs;
    std::size_t start = 0;
    // The bound includes text.size() so that the loop may start right at the end of the text.
    // After the last piece, start becomes size + 1 and the loop stops.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) packs.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return packs;
}

/// A directory row is forgotten an hour after its server's last beat: long after any beat of it
/// could still pass the time-stamp window, so forgetting never reopens the door to a replay.
constexpr std::int64_t kForgetServerAfter = 3600;

}  // namespace

// auth_ gets the same store and clock as the handlers, so signature times and reward days are
// judged by one clock. Its window is handed over here once, while the other limits are read from
// settings_ when needed.
Api::Api(Store& store, const Clock& clock, const signin::KeyPair& ticketKey, ApiSettings settings,
         RankingCache& cache)
    : store_(store),
      clock_(clock),
      ticketKey_(ticketKey),
      settings_(settings),
      cache_(cache),
      auth_(store, clock, settings.signatureWindow) {}

// Compares gameId as a number, not as text, with the one game this backend serves. An empty result
// means the check passed, the convention of the helpers below as well.
std::optional<Reply> Api::CheckGame(const signin::Form& form, ReplyKind kind) const {
    const std::string* game = nullptr;
    if (auto error = Require(form, "gameId", kind, &game)) return error;
    const auto id = ParseInteger(*game, 0, INT32_MAX);
    if (!id) return ErrorReply(kind, ErrorCode::kInvalidRequest, "gameId is not a number");
    if (*id != settings_.gameId) return ErrorReply(kind, ErrorCode::kInvalidRequest, "unknown gameId");
    return std::nullopt;
}

// Hands back a pointer to the field instead of a copy, so the form must outlive its use. Only an
// absent field is an error here; whether the content makes sense is for the caller to check.
std::optional<Reply> Api::Require(const signin::Form& form, std::string_view name, ReplyKind kind,
                                  const std::string** value) {
    *value = signin::FindField(form, name);
    if (!*value) {
        return ErrorReply(kind, ErrorCode::kInvalidRequest, "missing field " + std::string(name));
    }
    return std::nullopt;
}

// idField names the form field holding the user id, since LeaveClan uses a different one. caller
// is written only on success, so handlers must return on an error before they read it.
std::optional<Reply> Api::Authenticate(const signin::Form& form, std::string_view op,
                                       std::string_view idField, ReplyKind kind, Caller* caller) const {
    AuthResult result = auth_.Check(form, op, idField);
    if (!result.ok) return ErrorReply(kind, result.code, result.reason);
    *caller = std::move(result.caller);
    return std::nullopt;
}

// Needs a Caller from Authenticate. A valid signature shows only that the sender holds some key,
// so that key must also equal the one stored at registration; otherwise anyone could sign for a
// foreign user id with a key of their own.
std::optional<Reply> Api::LoadAccount(const Caller& caller, ReplyKind kind, Account* account) const {
    auto found = store_.FindAccount(caller.userId);
    if (!found) return ErrorReply(kind, ErrorCode::kNoAccount, "no account");
    if (found->publicKey != caller.publicKey) {
        return ErrorReply(kind, ErrorCode::kAuthFailed, "key does not match the account");
    }
    *account = std::move(*found);
    return std::nullopt;
}

// A redirect, when set, hides the version number from the loader. Once it is cleared, the answer
// is the same as LoginVersion.
Reply Api::LoaderVersion() {
    if (auto redirect = store_.GetSetting(setting::kRedirect)) return TextReply(*redirect);
    return LoginVersion();
}

Reply Api::LoginVersion() {
    if (auto version = store_.GetSetting(setting::kVersion)) return TextReply(*version);
    // Before a first version is published, the client gets status 503 instead of an empty text it
    // might take for a version.
    return ErrorReplyWithStatus(ReplyKind::kText, 503, ErrorCode::kUnavailable, "no version published");
}

// Does its own lookup and key comparison instead of calling LoadAccount, because a missing account
// needs the body "null" here and not the usual error reply.
Reply Api::Login(const signin::Form& form) {
    constexpr ReplyKind kind = ReplyKind::kLogin;
    if (auto error = CheckGame(form, kind)) return *error;
    Caller caller;
    if (auto error = Authenticate(form, operation::kLogin, "userId", kind, &caller)) return *error;
    const auto account = store_.FindAccount(caller.userId);
    if (!account) {
        // The client reads "null" as "no account"; the header says so too, as for every
        // negative outcome.
        Reply reply = TextReply("null");
        reply.error = std::to_string(static_cast<int>(ErrorCode::kNoAccount)) + " no account";
        return reply;
    }
    if (account->publicKey != caller.publicKey) {
        return ErrorReply(kind, ErrorCode::kAuthFailed, "key does not match the account");
    }
    const std::int64_t now = clock_.Now();
    // The player's position on the global board for the current month. The same now later sets the
    // ticket's expiry, so both belong to one moment.
    const std::int64_t ranking =
        store_.RankPosition(std::string(kGlobalBoard), std::string(PeriodName(RankPeriod::kMonth)),
                            PeriodStart(RankPeriod::kMonth, now), caller.userId);
    signin::SessionTicket ticket;
    ticket.userId = account->userId;
    ticket.name = account->name;
    ticket.privilege = account->privilege;
    // The ticket holds an int, so a position above INT32_MAX is capped: 3000000000 becomes
    // 2147483647. LoginReply still gets the full value.
    ticket.ranking = static_cast<int>(ranking > INT32_MAX ? INT32_MAX : ranking);
    ticket.expiry = now + settings_.ticketLifetime;
    return LoginReply(*account, ranking, signin::EncodeTicket(ticket, ticketKey_));
}

// There is no LoadAccount here because the account does not exist yet. The key that signed this
// request is stored with it and becomes the one that later requests must match.
Reply Api::Register(const signin::Form& form) {
    constexpr ReplyKind kind = ReplyKind::kMessage;
    if (auto error = CheckGame(form, kind)) return *error;
    const std::string* name = nullptr;
    if (auto error = Require(form, "userName", kind, &name)) return *error;
    if (auto problem = NicknameProblem(*name)) {
        return ErrorReply(kind, ErrorCode::kInvalidRequest, *problem);
    }
    Caller caller;
    if (auto error = Authenticate(form, operation::kRegister, "userId", kind, &caller)) {
        return *error;
    }
    std::int64_t id = 0;
    // CreateAccount settles both the user id and the name in one call, so no separate lookup for a
    // free name is needed. id is meaningful only after kCreated.
    switch (store_.CreateAccount(caller.userId, caller.publicKey, *name, NameKey(*name), clock_.Now(), &id)) {
        case CreateAccountResult::kCreated:
            return MessageReply(kMessageSuccess, id, 0, "registered");
        case CreateAccountResult::kIdTaken:
            return ErrorReply(kind, ErrorCode::kAlreadyRegistered, "account already registered");
        case CreateAccountResult::kNameTaken:
            return ErrorReply(kind, ErrorCode::kNameTaken, "name already registered");
    }
    // Each listed result returns from the switch, so this is reached only if the store gives a
    // value outside them.
    return ErrorReply(kind, ErrorCode::kUnavailable, "unexpected store result");
}

Reply Api::ChangeNickname(const signin::Form& form) {
    constexpr ReplyKind kind = ReplyKind::kMessage;
    if (auto error = CheckGame(form, kind)) return *error;
    const std::string* name = nullptr;
    if (auto error = Require(form, "name", kind, &name)) return *error;
    if (auto problem = NicknameProblem(*name)) {
        return ErrorReply(kind, ErrorCode::kInvalidRequest, *problem);
    }
    Caller caller;
    if (auto error = Authenticate(form, operation::kNickname, "userId", kind, &caller)) {
        return *error;
    }
    Account account;
    if (auto error = LoadAccount(caller, kind, &account)) return *error;
    // LoadAccount has just found the account, but it may be gone by the time of this second store
    // call, so kNoAccount is still handled.
    switch (store_.RenameAccount(caller.userId, *name, NameKey(*name))) {
        case RenameResult::kRenamed:
            return MessageReply(kMessageSuccess, account.id, 0, "renamed");
        case RenameResult::kNameTaken:
            return ErrorReply(kind, ErrorCode::kNameTaken, "name already registered");
        case RenameResult::kNoAccount:
            return ErrorReply(kind, ErrorCode::kNoAccount, "no account");
    }
    return ErrorReply(kind, ErrorCode::kUnavailable, "unexpected store result");
}

// Grants one pack per UTC day and lets a client whose answer got lost ask again. The reply carries
// the claim number, which the client can send back as "received".
Reply Api::DailyReward(const signin::Form& form) {
    constexpr ReplyKind kind = ReplyKind::kMessage;
    if (auto error = CheckGame(form, kind)) return *error;
    Caller caller;
    if (auto error = Authenticate(form, operation::kDaily, "userId", kind, &caller)) return *error;
    // "received" (optional): the number of the last claim the client has granted. A claim of
    // today that the client has not received yet is answered again, with its number and pack.
    std::optional<std::int64_t> received;
    if (const std::string* text = signin::FindField(form, "received")) {
        received = ParseInteger(*text, 0, INT64_MAX);
        if (!received) return ErrorReply(kind, ErrorCode::kInvalidRequest, "received is not a claim number");
    }
    Account account;
    if (auto error = LoadAccount(caller, kind, &account)) return *error;
    const std::int64_t now = clock_.Now();
    // Gives the number of claims made before this one, or nothing if today's claim already exists.
    // The day comes from UtcDay, so it changes at midnight UTC for all players.
    auto earlier = store_.ClaimDaily(caller.userId, UtcDay(now), now);
    if (!earlier) {
        // Today's claim is the account's latest one, so its number is the count of claims.
        const std::int64_t todays = received ? store_.CountDailyClaims(caller.userId) : 0;
        // Say today's claim was number 5. A client sending received=4 missed it, so earlier
        // becomes 4 and it gets number 5 again; one sending 5, or no number at all, is told the
        // reward was delivered.
        if (!received || todays <= *received)
            return ErrorReply(kind, ErrorCode::kAlreadyClaimed, "reward already delivered today");
        earlier = todays - 1;
    }
    std::vector<std::string> packs =
        SplitPacks(store_.GetSetting(setting::kDailyPacks).value_or(kDefaultDailyPacks));
    // A stored list made up only of commas splits into nothing. Falling back to the default list
    // keeps the modulo below from dividing by zero.
    if (packs.empty()) packs = SplitPacks(kDefaultDailyPacks);
    // earlier counts from 0: with three packs and four earlier claims, 4 % 3 = 1 picks the second
    // pack, and the reply has claim number 5. The list is read anew each time, so changing its
    // length shifts the rotation.
    const auto& pack = packs[static_cast<std::size_t>(*earlier) % packs.size()];
    return MessageReply(kMessageSuccess, *earlier + 1, 0, pack);
}

Reply Api::RedeemCode(const signin::Form& form) {
    constexpr ReplyKind kind = ReplyKind::kReward;
    if (auto error = CheckGame(form, kind)) return *error;
    const std::string* text = nullptr;
    if (auto error = Require(form, "code", kind, &text)) return *error;
    const auto code = NormaliseCode(*text);
    if (!code) return ErrorReply(kind, ErrorCode::kInvalidRequest, "malformed code");
    // The store checks the code and counts the use in a single call, so the handler only has to
    // translate the outcome.
    const RedeemOutcome outcome = store_.Redeem(*code, clock_.Now());
    switch (outcome.result) {
        case RedeemResult::kRedeemed:
            return RewardReply(outcome.code);
        case RedeemResult::kUnknown:
            return ErrorReply(kind, ErrorCode::kUnknownCode, "code not found");
        // Used-up and expired codes share the error code of unknown ones; only the text tells them
        // apart.
        case RedeemResult::kUsedUp:
            return ErrorReply(kind, ErrorCode::kUnknownCode, "code used up");
        case RedeemResult::kExpired:
            return ErrorReply(kind, ErrorCode::kUnknownCode, "code expired");
    }
    return ErrorReply(kind, ErrorCode::kUnavailable, "unexpected store result");
}

// Serves a board's top scores as JSON, from the cache if possible. Reading needs no signature,
// only valid field values.
Reply Api::RankingList(const signin::Form& form) {
    constexpr ReplyKind kind = ReplyKind::kRanking;
    if (auto error = CheckGame(form, kind)) return *error;
    const std::string* ref = nullptr;
    const std::string* board = nullptr;
    const std::string* rankType = nullptr;
    if (auto error = Require(form, "ref", kind, &ref)) return *error;
    if (auto error = Require(form, "uniqueId", kind, &board)) return *error;
    if (auto error = Require(form, "rankType", kind, &rankType)) return *error;
    if (*ref != "get") return ErrorReply(kind, ErrorCode::kInvalidRequest, "ref must be get");
    // The global board is tested separately, so its name need not pass as a character id.
    if (*board != kGlobalBoard && !IsCharacterId(*board)) {
        return ErrorReply(kind, ErrorCode::kInvalidRequest, "malformed uniqueId");
    }
    const auto period = ParseRankType(*rankType);
    if (!period) return ErrorReply(kind, ErrorCode::kInvalidRequest, "unknown rankType");
    const std::string periodName(PeriodName(*period));
    const std::int64_t start = PeriodStart(*period, clock_.Now());
    Reply reply;
    reply.contentType = "application/json; charset=utf-8";
    // start is part of the key, so when a new month or other period begins, the lookup no longer
    // matches the body of the old one. Get must come before TopScores: its generation goes to Put,
    // which can then tell whether the board was invalidated during the query.
    RankingCache::Lookup cached = cache_.Get(*board, periodName, start);
    if (cached.body) {
        reply.body = std::move(*cached.body);
        return reply;
    }
    reply.body = RankingJson(store_.TopScores(*board, periodName, start, settings_.rankingSize));
    cache_.Put(*board, periodName, start, reply.body, cached.generation);
    return reply;
}

// Adds a score to the global and the character's board. Plain field checks come first, then
// signature and account, then the receipt, and the store is changed only when all of them pass.
Reply Api::ScoreUpload(const signin::Form& form) {
    constexpr ReplyKind kind = ReplyKind::kMessage;
    if (auto error = CheckGame(form, kind)) return *error;
    const std::string* scoreText = nullptr;
    const std::string* character = nullptr;
    if (auto error = Require(form, "score", kind, &scoreText)) return *error;
    if (auto error = Require(form, "uniqueId", kind, &character)) return *error;
    const std::string* receiptText = nullptr;
    if (auto error = Require(form, "receipt", kind, &receiptText)) return *error;
    const auto score = ParseInteger(*scoreText, 1, settings_.maxScorePerUpload);
    if (!score) {
        return ErrorReply(
            kind, ErrorCode::kInvalidRequest,
            "score must be a whole number from 1 to " + std::to_string(settings_.maxScorePerUpload));
    }
    if (!IsCharacterId(*character)) {
        return ErrorReply(kind, ErrorCode::kInvalidRequest, "malformed uniqueId");
    }
    Caller caller;
    if (auto error = Authenticate(form, operation::kScore, "userId", kind, &caller)) return *error;
    Account account;
    if (auto error = LoadAccount(caller, kind, &account)) return *error;
    // The score counts only as far as a game server's receipt of the visit backs it.
    const signin::ReceiptResult receipt = signin::VerifyReceipt(*receiptText, settings_.receiptKeys);
    if (receipt.status != signin::ReceiptCheck::kOk)
        return ErrorReply(kind, ErrorCode::kInvalidRequest, std::string(signin::Describe(receipt.status)));
    // The receipt is signed for one player, so its user id must be the caller's; otherwise a
    // player could hand in someone else's visit.
    if (receipt.receipt.userId != caller.userId)
        return ErrorReply(kind, ErrorCode::kInvalidRequest, "receipt of another player");
    const std::int64_t now = clock_.Now();
    const std::vector<std::string> boards = {std::string(kGlobalBoard), *character};
    // The visit and kills come from the verified receipt, while the score is the client's claim. A
    // result of 0 means that the receipt has nothing left to credit, and the upload is refused.
    const std::int64_t credited = store_.AddReceiptScore(caller.userId, receipt.receipt.visit, receipt.receipt.kills,
                                                         *score, boards, CurrentPeriodStarts(now), now);
    if (credited == 0) return ErrorReply(kind, ErrorCode::kInvalidRequest, "receipt already used");
    // Must follow the store write. Dropped earlier, a board could be cached again with the old
    // scores by a listing that runs in between.
    for (const auto& board : boards) cache_.Invalidate(board);
    return MessageReply(kMessageSuccess, account.id, 0, "saved");
}

// Unlike the other signed player requests, this one takes the user id from "playerID" and needs no
// gameId.
Reply Api::LeaveClan(const signin::Form& form) {
    constexpr ReplyKind kind = ReplyKind::kMessage;
    Caller caller;
    if (auto error = Authenticate(form, operation::kClanLeave, "playerID", kind, &caller)) {
        return *error;
    }
    Account account;
    if (auto error = LoadAccount(caller, kind, &account)) return *error;
    switch (store_.LeaveClan(caller.userId)) {
        case LeaveClanResult::kLeft:
            return MessageReply(kMessageSuccess, 0, 0, "left clan");
        case LeaveClanResult::kNotInClan:
            return ErrorReply(kind, ErrorCode::kNotInClan, "not in a clan");
        case LeaveClanResult::kNoAccount:
            return ErrorReply(kind, ErrorCode::kNoAccount, "no account");
    }
    return ErrorReply(kind, ErrorCode::kUnavailable, "unexpected store result");
}

// Records a sign of life from a game server, signed with one of the directory keys instead of a
// player's key. A leaving beat takes the server off the list.
Reply Api::ServerBeat(const signin::Form& form) {
    constexpr ReplyKind kind = ReplyKind::kMessage;
    const std::string* text = nullptr;
    if (auto error = Require(form, "beat", kind, &text)) return *error;
    const signin::BeatResult result = signin::VerifyBeat(*text, settings_.directoryKeys);
    // A bad signature is reported as an authentication failure and any other defect as an invalid
    // request. Both tests must come before result.beat is used.
    if (result.status == signin::BeatCheck::kBadSignature)
        return ErrorReply(kind, ErrorCode::kAuthFailed, std::string(signin::Describe(result.status)));
    if (result.status != signin::BeatCheck::kOk)
        return ErrorReply(kind, ErrorCode::kInvalidRequest, std::string(signin::Describe(result.status)));
    const signin::ServerBeat& beat = result.beat;
    const std::int64_t now = clock_.Now();
    // The window reaches both ways to allow for clocks that run slow or fast. With beatWindow 60
    // and now at 1000, times from 940 to 1060 pass, both ends included.
    if (beat.time < now - settings_.beatWindow || beat.time > now + settings_.beatWindow)
        return ErrorReply(kind, ErrorCode::kAuthFailed, "beat time stamp outside the allowed window");
    // The entry is stamped with this backend's now and not with beat.time, so ServerList measures
    // age by one clock.
    DirectoryEntry entry{result.signer, beat.name,  beat.region,  beat.host, beat.port,
                         beat.players,  beat.rooms, beat.version, now};
    // The window alone would let the same beat in twice, so the store also compares BeatOrder with
    // the server's last beat and refuses one that is not newer.
    if (!store_.RecordBeat(entry, signin::BeatOrder(beat), beat.leaving, now - kForgetServerAfter))
        return ErrorReply(kind, ErrorCode::kAuthFailed, "beat older than or repeating the last one");
    return MessageReply(kMessageSuccess, 0, 0, beat.leaving ? "server removed" : "beat recorded");
}

Reply Api::ServerList() {
    // Lists the servers heard from within serverLifetime. This limit governs only what is shown;
    // how long a row is kept is set by kForgetServerAfter in ServerBeat.
    Reply reply = TextReply(DirectoryJson(store_.ListServers(clock_.Now() - settings_.serverLifetime)));
    // TextReply builds a plain text answer, so the type is replaced to match the JSON body.
    reply.contentType = "application/json; charset=utf-8";
    return reply;
}

}  // namespace arena::backend
