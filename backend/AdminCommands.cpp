/*
 * Carries out the operator's sub-commands on the database: published version and redirect, redeem
 * codes, accounts, daily packs and clans. AdminCommands returns a table tying the command words to
 * a CommandSpec and a handler, and a handler expects arguments already parsed by that spec
 * together with an open Store. Handlers that take input check it before they write, then report to
 * out and return 0, or explain on err and return 1. They index positionals without a size check,
 * so the counts in the table must cover what they read. The settings written here are what Api.cpp
 * reads when it answers clients.
 */
#include "AdminCommands.hpp"

#include <cstdlib>
#include <ostream>

#include "Api.hpp"
#include "Clock.hpp"
#include "Periods.hpp"
#include "Validation.hpp"

namespace arena::backend {
namespace {

// Upper bound for the amount of one --coins reward. CodesCreate uses it both for the check and in
// the error text, so the two stay in step.
constexpr std::int64_t kMaxAmount = 1'000'000'000;

std::int64_t Now() {
    return SystemClock().Now();
}

// Time 0 stands for no expiry. ParseWhen takes Unix times from 1 up, so typing 0 is refused rather
// than read as "never"; leaving out --expires is the way to get a code without an end.
std::string Expiry(std::int64_t at) {
    return at == 0 ? "never" : FormatUtc(at);
}

// Reads "YYYY-MM-DD" (midnight UTC) or a Unix time.
std::optional<std::int64_t> ParseWhen(const std::string& text) {
    // The plain number is tried first, so 1750000000 is a Unix time although it has ten
    // characters, like a date. Text that is not a number in range goes on to the date form.
    if (auto unix = ParseInteger(text, 1, INT64_MAX / 2)) return unix;
    // Fixes the layout before substr runs: with exactly ten characters and dashes at 4 and 7, the
    // pieces at 0, 5 and 8 are in bounds. "2025-1-5" has eight characters and is refused here, so
    // months and days need their leading zero.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto year = ParseInteger(text.substr(0, 4), 1970, 9999);
    const auto month = ParseInteger(text.substr(5, 2), 1, 12);
    const auto day = ParseInteger(text.substr(8, 2), 1, 31);
    if (!year || !month || !day) return std::nullopt;
    return UtcTime(static_cast<int>(*year), static_cast<int>(*month), static_cast<int>(*day));
}

// Only kCharacter is tested, and any other kind is described by its coin fields, for example "500
// of coin type 2". A new reward kind needs its own branch here, since both the create message and
// the list use this text.
std::string Describe(const RedeemCode& code) {
    if (code.kind == RewardKind::kCharacter) return "character " + code.characterId;
    return std::to_string(code.amount) + " of coin type " + std::to_string(code.coinType);
}

// One account as a tab-separated table of one row; ID is the number registration answered.
void PrintAccount(const Account& a, std::ostream& out) {
    // The values must keep the order of the header. An account with clanId 0 gets "-" as its clan,
    // so the column is filled even without one.
    out << "ID\tUSER_ID\tNAME\tPUBLIC_KEY\tPRIVILEGE\tCLAN_ID\tCLAN\tCREATED\n"
        << a.id << "\t" << a.userId << "\t" << Printable(a.name) << "\t" << a.publicKey << "\t" << a.privilege
        << "\t" << a.clanId << "\t" << (a.clanId == 0 ? "-" : Printable(a.clanName)) << "\t"
        << FormatUtc(a.createdAt) << "\n";
}

// An unset key is a normal state and not a failure: it is shown as "(none)" and the exit status
// stays 0.
int VersionShow(const ParsedArgs&, Store& store, std::ostream& out, std::ostream&) {
    out << "version  " << store.GetSetting(setting::kVersion).value_or("(none)") << "\n";
    out << "redirect " << store.GetSetting(setting::kRedirect).value_or("(none)") << "\n";
    return 0;
}

int VersionPublish(const ParsedArgs& args, Store& store, std::ostream& out, std::ostream& err) {
    const auto version = ParseInteger(args.positionals[0], 0, INT32_MAX);
    if (!version) {
        err << "version must be a whole number from 0 to " << INT32_MAX << "\n";
        return 1;
    }
    // Stores the parsed number written out again, not the text that was typed. Api::LoginVersion
    // sends the stored text to clients as it is, so it should hold nothing but the number.
    store.SetSetting(setting::kVersion, std::to_string(*version));
    out << "published version " << *version << "\n";
    return 0;
}

// Publishes an address that takes precedence over the version number in Api::LoaderVersion. The
// version setting is left alone, so Api::LoginVersion goes on answering with the number.
int VersionRedirect(const ParsedArgs& args, Store& store, std::ostream& out, std::ostream& err) {
    const std::string& url = args.positionals[0];
    // RedirectProblem gives the reason for a refusal, or nothing if the address will do. It has to
    // run before SetSetting, because LoaderVersion sends the stored address without checking it
    // again.
    if (auto problem = RedirectProblem(url)) {
        err << "cannot publish " << Printable(url) << ": " << *problem << "\n";
        return 1;
    }
    store.SetSetting(setting::kRedirect, url);
    out << "published redirect " << url << "\n";
    return 0;
}

int VersionClearRedirect(const ParsedArgs&, Store& store, std::ostream& out, std::ostream&) {
    // The key is removed, not set to an empty text: LoaderVersion looks only at whether the
    // setting exists, so an empty one would still be sent in place of the version.
    store.ClearSetting(setting::kRedirect);
    out << "redirect cleared\n";
    return 0;
}

// Builds the whole RedeemCode in memory and stores it in one call at the end, so a bad option
// leaves the database unchanged.
int CodesCreate(const ParsedArgs& args, Store& store, std::ostream& out, std::ostream& err) {
    // Api::RedeemCode passes the player's input through the same function, so both sides must keep
    // using it for a stored code to be found.
    const auto text = NormaliseCode(args.positionals[0]);
    if (!text) {
        err << "a code has " << kMinCodeLength << " to " << kMaxCodeLength << " letters, digits or '-'\n";
        return 1;
    }
    RedeemCode code;
    code.code = *text;
    code.createdAt = Now();
    const auto coins = args.Get("coins");
    const auto character = args.Get("character");
    // The two sides are equal when both options are given or both are missing, and either case is
    // refused. Past this point a missing --coins means that --character is present, which the else
    // branch relies on when it dereferences it.
    if (coins.has_value() == character.has_value()) {
        err << "give exactly one of --coins TYPE:AMOUNT and --character ID\n";
        return 1;
    }
    if (coins) {
        // Splits at the first colon: "2:500" has it at index 1, giving type "2" and amount "500".
        // Without a colon both parts stay empty and the shared error below covers it, as it does a
        // type outside 1 to 4.
        const auto colon = coins->find(':');
        const auto type =
            colon == std::string::npos ? std::nullopt : ParseInteger(coins->substr(0, colon), 1, 4);
        const auto amount =
            colon == std::string::npos ? std::nullopt : ParseInteger(coins->substr(colon + 1), 1, kMaxAmount);
        if (!type || !amount) {
            err << "--coins wants TYPE:AMOUNT with TYPE 1 (yellow), 2 (red), 3 (blue) or 4 (green) and "
                   "AMOUNT from 1 to "
                << kMaxAmount << "\n";
            return 1;
        }
        code.kind = RewardKind::kMoney;
        code.coinType = static_cast<int>(*type);
        code.amount = *amount;
    } else {
        if (!IsCharacterId(*character)) {
            err << "--character wants a character id (letters, digits, '_', '.', '-')\n";
            return 1;
        }
        code.kind = RewardKind::kCharacter;
        code.characterId = *character;
    }
    // The range starts at 1 because 0 is the stored form of "unlimited", as the output below
    // shows. Without the option the field keeps its initial value.
    if (auto uses = args.Get("max-uses")) {
        const auto max = ParseInteger(*uses, 1, INT64_MAX / 2);
        if (!max) {
            err << "--max-uses wants a positive whole number\n";
            return 1;
        }
        code.maxUses = *max;
    }
    if (auto when = args.Get("expires")) {
        const auto at = ParseWhen(*when);
        if (!at) {
            err << "--expires wants YYYY-MM-DD (UTC midnight) or a Unix time\n";
            return 1;
        }
        code.expiresAt = *at;
    }
    // The store decides whether the code is taken, so there is no separate lookup beforehand that
    // another process could get in between.
    if (!store.CreateCode(code)) {
        err << "code " << code.code << " already exists\n";
        return 1;
    }
    out << "created code " << code.code << ": " << Describe(code) << ", uses "
        << (code.maxUses == 0 ? "unlimited" : std::to_string(code.maxUses)) << ", expires "
        << Expiry(code.expiresAt) << "\n";
    return 0;
}

int CodesList(const ParsedArgs&, Store& store, std::ostream& out, std::ostream&) {
    out << "CODE\tREWARD\tUSES\tMAX_USES\tEXPIRES\tCREATED\n";
    for (const auto& code : store.ListCodes()) {
        out << code.code << "\t" << Describe(code) << "\t" << code.uses << "\t"
            << (code.maxUses == 0 ? "unlimited" : std::to_string(code.maxUses)) << "\t"
            << Expiry(code.expiresAt) << "\t" << FormatUtc(code.createdAt) << "\n";
    }
    return 0;
}

int AccountsList(const ParsedArgs& args, Store& store, std::ostream& out, std::ostream& err) {
    // The default goes through the same parser as a typed value, so an empty result can only mean
    // bad input. Halving the upper bound leaves room to add the limit to the offset without
    // overflow.
    const auto offset = ParseInteger(args.Get("offset").value_or("0"), 0, INT64_MAX / 2);
    const auto limit = ParseInteger(args.Get("limit").value_or("100"), 1, 100000);
    if (!offset || !limit) {
        err << "--offset wants a number from 0 and --limit a number from 1 to 100000\n";
        return 1;
    }
    out << "ID\tUSER_ID\tNAME\tPRIVILEGE\tCLAN\tCREATED\n";
    for (const auto& a : store.ListAccounts(*offset, *limit)) {
        out << a.id << "\t" << a.userId << "\t" << Printable(a.name) << "\t" << a.privilege << "\t"
            << (a.clanId == 0 ? "-" : Printable(a.clanName)) << "\t" << FormatUtc(a.createdAt) << "\n";
    }
    return 0;
}

int AccountsShow(const ParsedArgs& args, Store& store, std::ostream& out, std::ostream& err) {
    const auto account = store.FindAccount(args.positionals[0]);
    if (!account) {
        err << "no account with user id " << Printable(args.positionals[0]) << "\n";
        return 1;
    }
    PrintAccount(*account, out);
    return 0;
}

int AccountsFind(const ParsedArgs& args, Store& store, std::ostream& out, std::ostream& err) {
    // Looks up by NameKey and not by the name as typed, because Api::Register and
    // Api::ChangeNickname store that key beside the name. A different key function here would miss
    // existing accounts.
    const auto account = store.FindAccountByName(NameKey(args.positionals[0]));
    if (!account) {
        err << "no account named " << Printable(args.positionals[0]) << "\n";
        return 1;
    }
    PrintAccount(*account, out);
    return 0;
}

int AccountsPrivilege(const ParsedArgs& args, Store& store, std::ostream& out, std::ostream& err) {
    // The range keeps the later cast to int lossless, and checking it first means a bad level is
    // reported before the account is looked at.
    const auto level = ParseInteger(args.positionals[1], 0, 1000);
    if (!level) {
        err << "privilege level must be a whole number from 0 to 1000\n";
        return 1;
    }
    // False means that no account has this user id. Api::Login copies the level into the session
    // ticket, so a change shows up from the account's next login.
    if (!store.SetPrivilege(args.positionals[0], static_cast<int>(*level))) {
        err << "no account with user id " << Printable(args.positionals[0]) << "\n";
        return 1;
    }
    out << "privilege of " << args.positionals[0] << " set to " << *level << "\n";
    return 0;
}

int DailyShow(const ParsedArgs&, Store& store, std::ostream& out, std::ostream&) {
    // Without a setting the built-in list is shown and marked as the default; Api::DailyReward
    // falls back to the same list.
    const auto packs = store.GetSetting(setting::kDailyPacks);
    out << (packs ? *packs : std::string(kDefaultDailyPacks) + " (default)") << "\n";
    return 0;
}

// Stores the ids as one comma-separated text, "a,b,c" for three arguments, which Api.cpp splits
// again. Their order counts, since DailyReward picks a pack by its position.
int DailySet(const ParsedArgs& args, Store& store, std::ostream& out, std::ostream& err) {
    std::string joined;
    for (const auto& id : args.positionals) {
        // The accepted characters do not include a comma, so an id cannot break into two when the
        // list is split.
        if (!IsCharacterId(id)) {
            err << "pack id " << Printable(id) << " must be letters, digits, '_', '.' or '-'\n";
            return 1;
        }
        if (!joined.empty()) joined += ',';
        joined += id;
    }
    // Written once after the loop, so one bad id leaves the earlier list in force.
    store.SetSetting(setting::kDailyPacks, joined);
    out << "daily packs: " << joined << "\n";
    return 0;
}

int ClansCreate(const ParsedArgs& args, Store& store, std::ostream& out, std::ostream& err) {
    const std::string& name = args.positionals[0];
    // Clan names follow the same rules as player nicknames.
    if (auto problem = NicknameProblem(name)) {
        err << "clan name refused: " << *problem << "\n";
        return 1;
    }
    const auto color = ParseInteger(args.Get("color").value_or("0"), 0, INT32_MAX);
    if (!color) {
        err << "--color wants a whole number from 0\n";
        return 1;
    }
    // An empty result means that the name is taken; otherwise it holds the new clan's id, which
    // clans assign needs.
    const auto id = store.CreateClan(name, static_cast<int>(*color), Now());
    if (!id) {
        err << "a clan named " << Printable(name) << " exists\n";
        return 1;
    }
    out << "created clan " << *id << " " << name << "\n";
    return 0;
}

int ClansList(const ParsedArgs&, Store& store, std::ostream& out, std::ostream&) {
    out << "ID\tNAME\tCOLOR\n";
    for (const auto& clan : store.ListClans()) {
        out << clan.id << "\t" << Printable(clan.name) << "\t" << clan.color << "\n";
    }
    return 0;
}

int ClansAssign(const ParsedArgs& args, Store& store, std::ostream& out, std::ostream& err) {
    // 0 is allowed as a clan id and means no clan, the same convention the account listings use.
    const auto clan = ParseInteger(args.positionals[1], 0, INT64_MAX / 2);
    if (!clan) {
        err << "clan id must be a whole number (0 takes the player out of any clan)\n";
        return 1;
    }
    // A single false covers both an unknown account and an unknown clan, so the message has to
    // name both.
    if (!store.SetClan(args.positionals[0], *clan)) {
        err << "no such account or clan\n";
        return 1;
    }
    out << "clan of " << args.positionals[0] << " set to " << *clan << "\n";
    return 0;
}

// Puts --db in front of the command's own options, so table entries must not list it themselves.
CommandSpec Spec(std::string usage, std::string summary, std::vector<OptionSpec> options,
                 std::size_t minPositionals, std::size_t maxPositionals) {
    options.insert(options.begin(), DatabaseOption());
    return CommandSpec{std::move(usage), std::move(summary), std::move(options), minPositionals,
                       maxPositionals};
}

}  // namespace

OptionSpec DatabaseOption() {
    return {"db", "URL",
            "sqlite:PATH or postgresql://USER@HOST:PORT/DB (default: $ARENA_BACKEND_DB, else " +
                std::string(kDefaultDatabase) + ")"};
}

std::string DatabaseFrom(const ParsedArgs& args) {
    if (auto db = args.Get("db")) return *db;
    // A variable that is set but empty counts as unset, so the default database is used instead of
    // an empty URL.
    if (const char* env = std::getenv(kDatabaseEnv); env && *env) return env;
    return kDefaultDatabase;
}

const std::vector<AdminCommand>& AdminCommands() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The last two numbers of a Spec are the fewest and most positionals. The migrate handler only
    // prints its message, so the schema must have been brought up to date before it runs.
    static const std::vector<AdminCommand> commands = {
        {"migrate",
         Spec("arena-backend migrate [--db URL]", "Creates or upgrades the database schema.", {}, 0, 0),
         [](const ParsedArgs&, Store&, std::ostream& out, std::ostream&) {
             out << "schema up to date\n";
             return 0;
         }},
        {"version show",
         Spec("arena-backend version show [--db URL]",
              "Shows the published version number and redirect address.", {}, 0, 0),
         VersionShow},
        {"version publish",
         Spec("arena-backend version publish NUMBER [--db URL]",
              "Publishes the current version number that clients must match.", {}, 1, 1),
         VersionPublish},
        {"version redirect",
         Spec("arena-backend version redirect URL [--db URL]",
              "Publishes an address the loader sends players to instead of the version number. "
              "It must contain \"com\", which is how the client tells it from a number.",
              {}, 1, 1),
         VersionRedirect},
        {"version clear-redirect",
         Spec("arena-backend version clear-redirect [--db URL]",
              "Removes the redirect address; the loader gets the version number again.", {}, 0, 0),
         VersionClearRedirect},
        {"codes create",
         Spec("arena-backend codes create CODE (--coins TYPE:AMOUNT | --character ID) [options]",
              "Creates a redeem code (stored in upper case) with its reward.",
              {{"coins", "TYPE:AMOUNT", "grant AMOUNT of currency TYPE (1 yellow, 2 red, 3 blue, 4 green)"},
               {"character", "ID", "grant the character with this id"},
               {"max-uses", "N", "redemptions allowed in total (default unlimited)"},
               {"expires", "WHEN", "YYYY-MM-DD (UTC midnight) or Unix time from which it stops working"}},
              1, 1),
         CodesCreate},
        {"codes list",
         Spec("arena-backend codes list [--db URL]", "Lists redeem codes with rewards and uses.", {}, 0, 0),
         CodesList},
        {"accounts list",
         Spec("arena-backend accounts list [--offset N] [--limit N] [--db URL]",
              "Lists accounts in order of registration.",
              {{"offset", "N", "skip the first N accounts"},
               {"limit", "N", "list at most N accounts (default 100)"}},
              0, 0),
         AccountsList},
        {"accounts show",
         Spec("arena-backend accounts show USER_ID [--db URL]", "Shows one account by user id.", {}, 1, 1),
         AccountsShow},
        {"accounts find",
         Spec("arena-backend accounts find NAME [--db URL]",
              "Shows the account with this nickname (ASCII letter case ignored).", {}, 1, 1),
         AccountsFind},
        {"accounts privilege",
         Spec("arena-backend accounts privilege USER_ID LEVEL [--db URL]",
              "Sets an account's privilege level. It is sent as userP and in session tickets.", {}, 2, 2),
         AccountsPrivilege},
        {"daily-packs show",
         Spec("arena-backend daily-packs show [--db URL]", "Shows the daily reward packs handed out in turn.",
              {}, 0, 0),
         DailyShow},
        {"daily-packs set",
         Spec("arena-backend daily-packs set PACK_ID... [--db URL]",
              "Sets the daily reward packs. An account's n-th claim gets pack n modulo their count.", {}, 1,
              64),
         DailySet},
        {"clans create",
         Spec("arena-backend clans create NAME [--color N] [--db URL]", "Creates a clan.",
              {{"color", "N", "clan colour number (default 0)"}}, 1, 1),
         ClansCreate},
        {"clans list", Spec("arena-backend clans list [--db URL]", "Lists clans.", {}, 0, 0), ClansList},
        {"clans assign",
         Spec("arena-backend clans assign USER_ID CLAN_ID [--db URL]",
              "Puts an account into a clan (0 takes it out).", {}, 2, 2),
         ClansAssign},
    };
    return commands;
}

}  // namespace arena::backend
