/*
 * Parses the text of a UI script into a list of Steps and links each until with its end.
 * ReadScriptFile loads a file under a size limit and hands the bytes to ParseScript, which trims
 * each line, splits it at the first blank into command and argument, looks the command up in
 * kCommands and checks the argument as that command requires. The first bad line ends the parse
 * with a message and no Script, so a returned Script has passed every check. No step is carried
 * out here.
 */
#include "uiscript/UiScript.hpp"

#include <cmath>
#include <fstream>
#include <utility>

namespace uiscript {
namespace {

// 4 * 1048576 = 4194304 bytes, for the whole file.
constexpr std::streamsize kMaxScriptBytes = 4 << 20;
constexpr size_t kMaxArgument = 4096;
/// The longest wait or timeout a line may ask for (a day: anything more is a typo).
constexpr double kMaxSeconds = 86400.0;

struct CommandSpelling {
    std::string_view name;
    Command command;
};

// Read in both directions: ParseScript goes from word to command, CommandName from command to
// word. A Command without a row here could not be written in a script, and CommandName would give
// "?" for it.
constexpr CommandSpelling kCommands[] = {
    {"wait", Command::Wait},       {"timeout", Command::Timeout},       {"click", Command::Click},
    {"type", Command::Type},       {"key", Command::Key},               {"press", Command::Press},
    {"release", Command::Release}, {"expect", Command::Expect},         {"expect-not", Command::ExpectNot},
    {"scene", Command::Scene},     {"screenshot", Command::Screenshot}, {"dump", Command::Dump},
    {"status", Command::Status},   {"click-if", Command::ClickIf},      {"until", Command::Until},
    {"end", Command::End},         {"real-time", Command::RealTime},
};

// Dropping '\r' at the end lets lines ending in CR LF parse like those ending in LF. The result
// points into the caller's characters and must not outlive them.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

/// The argument with one pair of surrounding double quotes removed ("click "Change name"").
std::string Unquote(std::string_view s) {
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return std::string(s);
}

bool ParseSeconds(const std::string& text, double& out) {
    try {
        size_t used = 0;
        double v = std::stod(text, &used);
        // "5s" fails because stod stops after 1 of 2 characters. stod also accepts "nan", which
        // would slip through both range comparisons, hence isfinite. Empty or non-numeric text
        // throws and ends in the catch; out keeps its old value on every failure.
        if (used != text.size() || !std::isfinite(v) || v < 0 || v > kMaxSeconds) return false;
        out = v;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool Script::TakesScreenshots() const {
    for (const Step& s : steps)
        if (s.command == Command::Screenshot) return true;
    return false;
}

bool Script::PlaysInRealTime() const {
    for (const Step& s : steps)
        if (s.command == Command::RealTime) return true;
    return false;
}

std::string_view CommandName(Command c) {
    for (const CommandSpelling& s : kCommands)
        if (s.command == c) return s.name;
    return "?";
}

std::optional<Script> ParseScript(std::string_view text, std::string& error) {
    Script script;
    int lineNo = 0;
    constexpr size_t kNone = static_cast<size_t>(-1);
    size_t openUntil = kNone;  // the `until` waiting for its `end` (blocks do not nest)
    size_t pos = 0;
    // At the end of the text pos becomes size + 1, which ends the loop. A final newline yields one
    // more empty line, which is skipped, and an empty text gives a Script without steps.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so that messages name the line's
        // real place in the text.
        ++lineNo;
        if (line.empty() || line.front() == '#') continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // text would be refused as control characters.
        for (char ch : line)
            if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t') return fail("a control character in the line");
        // When there is no blank, space is npos and the substr below takes the whole line as the
        // command.
        const size_t space = line.find_first_of(" \t");
        const std::string_view word = line.substr(0, space);
        const std::string arg = space == std::string_view::npos ? std::string() : Unquote(Trim(line.substr(space)));
        const CommandSpelling* spelling = nullptr;
        for (const CommandSpelling& s : kCommands)
            if (s.name == word) spelling = &s;
        if (!spelling)
            return fail("unknown command '" + std::string(word.substr(0, 40)) +
                        "' (commands: wait, timeout, click, click-if, type, key, press, release, expect, "
                        "expect-not, scene, screenshot, dump, status, until, end, real-time)");
        // Measured after the outer blanks and quotes are gone.
        if (arg.size() > kMaxArgument) return fail("the argument is longer than " + std::to_string(kMaxArgument) + " bytes");
        Step step;
        step.line = lineNo;
        step.command = spelling->command;
        const std::string name(spelling->name);
        switch (step.command) {
            case Command::Wait:
            case Command::Timeout:
                if (!ParseSeconds(arg, step.seconds))
                    return fail(name + " needs a number of seconds from 0 to 86400, not '" + arg.substr(0, 40) + "'");
                break;
            case Command::Key:
            case Command::Press:
            case Command::Release:
                step.key = engine::KeyFromName(arg);
                if (step.key == engine::KeyCode::None)
                    return fail(name + " needs a key name (A-Z, Alpha0-Alpha9, Space, Return, Escape, Backspace, Tab, "
                                       "LeftArrow, ...), not '" + arg.substr(0, 40) + "'");
                break;
            case Command::Dump:
            case Command::Status:
            case Command::RealTime:
                if (!arg.empty()) return fail(name + " takes no argument");
                break;
            case Command::End:
                if (!arg.empty()) return fail(name + " takes no argument");
                if (openUntil == kNone) return fail("end without an until before it");
                // The end step is not stored yet, so steps.size() is the index it is about to get.
                // For an until at index 2 with three steps after it, the end gets partner 2 and
                // the until gets partner 6.
                step.partner = openUntil;
                script.steps[openUntil].partner = script.steps.size();
                openUntil = kNone;
                break;
            case Command::Until:
                if (arg.empty()) return fail(name + " needs the text that ends the repetition");
                if (openUntil != kNone) return fail("until inside another until (they do not nest)");
                step.text = arg;
                // The index this step will have once it is pushed below the switch.
                openUntil = script.steps.size();
                break;
            case Command::Type:
                // Typing an empty text is allowed only when written as "".
                if (arg.empty() && Trim(line.substr(word.size())) != "\"\"") return fail("type needs the text to type");
                step.text = arg;
                break;
            default:
                if (arg.empty()) return fail(name + " needs an argument");
                step.text = arg;
                if (step.command == Command::Click || step.command == Command::ClickIf) {
                    // "click Input #2": the second of several controls of that label or name.
                    const size_t hash = arg.rfind(" #");
                    // The suffix counts only if digits alone follow " #" and it has at most 6
                    // characters, so four digits at most, which stoi can hold. "Input #2" gives
                    // nth 2 and the text "Input", while "Rank #12345" stays whole as the text.
                    if (hash != std::string::npos && hash + 2 < arg.size() &&
                        arg.find_first_not_of("0123456789", hash + 2) == std::string::npos && arg.size() - hash <= 6) {
                        step.nth = std::stoi(arg.substr(hash + 2));
                        // Quotes are removed again because in "Slot" #2 the argument does not end
                        // in a quote, so the first Unquote left the pair in place.
                        step.text = Unquote(Trim(std::string_view(arg).substr(0, hash)));
                        // N of 0 is refused because nth 0 already means that no number was given.
                        if (step.nth < 1 || step.text.empty()) return fail("click TEXT #N needs N from 1 and a TEXT");
                    }
                }
                break;
        }
        script.steps.push_back(std::move(step));
    }
    if (openUntil != kNone) {
        error = "line " + std::to_string(script.steps[openUntil].line) + ": until without its end";
        return std::nullopt;
    }
    return script;
}

std::optional<Script> ReadScriptFile(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the UI script '" + file + "'";
        return std::nullopt;
    }
    // One byte more than the limit is asked for, so a file of exactly the limit passes and a
    // longer one is noticed without reading the rest. A shorter file sets the stream's fail state,
    // which is why gcount decides and not the stream itself.
    std::string text(static_cast<size_t>(kMaxScriptBytes) + 1, '\0');
    in.read(text.data(), kMaxScriptBytes + 1);
    if (in.gcount() > kMaxScriptBytes) {
        error = "the UI script '" + file + "' is larger than " + std::to_string(kMaxScriptBytes) + " bytes";
        return std::nullopt;
    }
    // The unread tail is still null bytes, which ParseScript would refuse as control characters.
    text.resize(static_cast<size_t>(in.gcount()));
    std::string why;
    auto script = ParseScript(text, why);
    if (!script) error = file + ": " + why;
    return script;
}

}  // namespace uiscript
