#pragma once
// What the SQL stores share: the record of a schema migration step, the ranking period names,
// the column lists of accounts and redeem codes, and the readers of those rows.
#include <cstdint>
#include <string>

#include "Store.hpp"

/// The columns of an account with its clan's name and colour, ready for a WHERE or ORDER clause.
#define ARENA_STORE_ACCOUNT_SELECT                                           \
    "SELECT a.id, a.user_id, a.public_key, a.name, a.privilege, a.clan_id, " \
    "COALESCE(c.name, ''), COALESCE(c.color, 0), a.created_at "              \
    "FROM accounts a LEFT JOIN clans c ON c.id = a.clan_id "

/// The columns of a redeem code, in the order ReadCodeRow reads them.
#define ARENA_STORE_CODE_COLUMNS "code, kind, coin_type, amount, character_id, max_uses, uses, expires_at, created_at "

/// The columns of a directory entry, in the order ReadDirectoryRow reads them.
#define ARENA_STORE_SERVER_COLUMNS "server_key, name, region, host, port, players, rooms, version, last_seen "

namespace arena::backend {

/// One schema step, applied once and never edited after it shipped.
struct Migration {
    int version;
    const char* sql;
};

/// The ranking_scores.period value of each RankPeriod (the order of PeriodStarts).
inline constexpr const char* kPeriodNames[] = {"daily", "week", "month"};

/// Reads a row of ARENA_STORE_ACCOUNT_SELECT; Row gives columns by index with Int(i) and Text(i).
template <typename Row>
Account ReadAccountRow(const Row& row) {
    Account account;
    account.id = row.Int(0);
    account.userId = row.Text(1);
    account.publicKey = row.Text(2);
    account.name = row.Text(3);
    account.privilege = static_cast<int>(row.Int(4));
    account.clanId = row.Int(5);
    account.clanName = row.Text(6);
    account.clanColor = static_cast<int>(row.Int(7));
    account.createdAt = row.Int(8);
    return account;
}

/// Reads a row of ARENA_STORE_CODE_COLUMNS; Row as for ReadAccountRow.
template <typename Row>
RedeemCode ReadCodeRow(const Row& row) {
    RedeemCode code;
    code.code = row.Text(0);
    code.kind = static_cast<RewardKind>(row.Int(1));
    code.coinType = static_cast<int>(row.Int(2));
    code.amount = row.Int(3);
    code.characterId = row.Text(4);
    code.maxUses = row.Int(5);
    code.uses = row.Int(6);
    code.expiresAt = row.Int(7);
    code.createdAt = row.Int(8);
    return code;
}

/// Reads a row of ARENA_STORE_SERVER_COLUMNS; Row as for ReadAccountRow.
template <typename Row>
DirectoryEntry ReadDirectoryRow(const Row& row) {
    DirectoryEntry entry;
    entry.serverKey = row.Text(0);
    entry.name = row.Text(1);
    entry.region = row.Text(2);
    entry.host = row.Text(3);
    entry.port = static_cast<int>(row.Int(4));
    entry.players = static_cast<int>(row.Int(5));
    entry.rooms = static_cast<int>(row.Int(6));
    entry.version = row.Text(7);
    entry.lastSeen = row.Int(8);
    return entry;
}

}  // namespace arena::backend
