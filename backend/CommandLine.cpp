/*
 * Turns an argument list into options and positionals according to a CommandSpec, and formats the
 * same spec as help. ParseArgs walks the list once and stops at the first mistake, setting *error
 * and returning none; the positional count is checked last. error must point to a string, which is
 * left alone on success.
 */
#include "CommandLine.hpp"

#include <algorithm>

namespace arena::backend {

std::optional<std::string> ParsedArgs::Get(const std::string& name) const {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

std::optional<ParsedArgs> ParseArgs(const CommandSpec& spec, const std::vector<std::string>& args,
                                    std::string* error) {
    ParsedArgs parsed;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is too short to be an option and counts as a positional; after "--"
        // everything does.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a later unknown option is still an error.
            parsed.help = true;
            continue;
        }
        if (arg == "--version") {
            parsed.version = true;
            continue;
        }
        // Apart from -h, single-dash arguments are refused here, so a negative number such as "-5"
        // has to follow "--" or be an option's value.
        if (arg.rfind("--", 0) != 0) {
            *error = "unknown option " + arg;
            return std::nullopt;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> inlineValue;
        // Splits at the first '=' only: "--db=a=b" gives the name "db" and the value "a=b".
        if (const auto eq = name.find('='); eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const auto spec_it = std::find_if(spec.options.begin(), spec.options.end(),
                                          [&](const OptionSpec& o) { return o.name == name; });
        if (spec_it == spec.options.end()) {
            *error = "unknown option --" + name;
            return std::nullopt;
        }
        if (parsed.values.count(name)) {
            *error = "option --" + name + " given twice";
            return std::nullopt;
        }
        if (spec_it->valueName.empty()) {
            if (inlineValue) {
                *error = "option --" + name + " takes no value";
                return std::nullopt;
            }
            parsed.values[name] = "";
            continue;
        }
        if (inlineValue) {
            parsed.values[name] = *inlineValue;
        } else if (i + 1 < args.size()) {
            // Takes the next argument whatever it looks like, even one starting with a dash, and
            // ++i keeps the loop from reading it again.
            parsed.values[name] = args[++i];
        } else {
            *error = "option --" + name + " needs a value (" + spec_it->valueName + ")";
            return std::nullopt;
        }
    }
    if (!parsed.help && !parsed.version &&
        (parsed.positionals.size() < spec.minPositionals ||
         parsed.positionals.size() > spec.maxPositionals)) {
        *error = "wrong number of arguments; usage: " + spec.usage;
        return std::nullopt;
    }
    return parsed;
}

std::string HelpText(const CommandSpec& spec) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& option : spec.options) {
        std::string left = "--" + option.name;
        if (!option.valueName.empty()) left += " " + option.valueName;
        rows.emplace_back(std::move(left), option.help);
    }
    rows.emplace_back("--help", "show this help");
    rows.emplace_back("--version", "print the program version");
    // The longest left-hand text sets the padding, so that the help column lines up.
    std::size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.first.size());
    std::string text = "usage: " + spec.usage + "\n\n" + spec.summary + "\n\noptions:\n";
    for (auto& [left, help] : rows) {
        left.resize(width, ' ');
        text += "  " + left + "  " + help + "\n";
    }
    return text;
}

}  // namespace arena::backend
