#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "CommandLine.hpp"
#include "Store.hpp"

namespace arena::backend {

/// Environment variable giving the default of --db (keeps passwords off the command line).
inline constexpr const char* kDatabaseEnv = "ARENA_BACKEND_DB";
/// --db when neither the option nor ARENA_BACKEND_DB is given.
inline constexpr const char* kDefaultDatabase = "sqlite:arena-backend.db";

/// An administrative sub-command working on the database.
struct AdminCommand {
    std::string words;  ///< the command words, e.g. "codes create"
    CommandSpec spec;   ///< its arguments (every admin command also takes --db)
    /// Runs it; gives the exit status (0 done, 1 failed).
    std::function<int(const ParsedArgs&, Store&, std::ostream& out, std::ostream& err)> run;
};

/// Every administrative sub-command.
const std::vector<AdminCommand>& AdminCommands();

/// The database URL of parsed arguments: --db, else ARENA_BACKEND_DB, else the default.
std::string DatabaseFrom(const ParsedArgs& args);

/// The --db option description shared by every command that opens the database.
OptionSpec DatabaseOption();

}  // namespace arena::backend
