#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace arena::backend {

/// One --option of a command.
struct OptionSpec {
    std::string name;       ///< without the leading "--"
    std::string valueName;  ///< shown in help (e.g. "PORT"); empty for a flag without value
    std::string help;       ///< one line
};

/// The shape of one command's arguments, for parsing and for --help.
struct CommandSpec {
    std::string usage;                ///< e.g. "arena-backend codes create CODE [options]"
    std::string summary;              ///< one sentence
    std::vector<OptionSpec> options;  ///< accepted options (--help is implied)
    std::size_t minPositionals = 0;   ///< fewest positional arguments
    std::size_t maxPositionals = 0;   ///< most positional arguments
};

/// Parsed arguments of one command.
struct ParsedArgs {
    bool help = false;                          ///< --help or -h was given
    bool version = false;                       ///< --version was given
    std::map<std::string, std::string> values;  ///< option name -> value ("" for flags)
    std::vector<std::string> positionals;       ///< the rest, in order

    /// The option's value, if given.
    std::optional<std::string> Get(const std::string& name) const;
    /// Whether the option was given.
    bool Has(const std::string& name) const { return values.count(name) != 0; }
};

/// Parses args (after the command words) against spec: "--name value", "--name=value" and "--"
/// to end options; --help, -h and --version are accepted by every command. Sets *error and gives none on an
/// unknown option, a missing value, a repeated option or a wrong number of positional arguments (not checked
/// with --help or --version).
std::optional<ParsedArgs> ParseArgs(const CommandSpec& spec, const std::vector<std::string>& args,
                                    std::string* error);

/// The --help text of a command.
std::string HelpText(const CommandSpec& spec);

}  // namespace arena::backend
