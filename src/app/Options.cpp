/*
 * Turns the argument list into a ClientOptions and holds the text that --help prints. Parsing is
 * one pass from left to right: each name is looked up in small tables that point at the field to
 * fill, and a value option also consumes the argument after it. Checks that involve a whole
 * address or two options together run after the pass, so the order of arguments does not matter to
 * them. The first mistake ends parsing with a reason in error and no options, so a caller never
 * sees a half-filled result.
 */
#include <cmath>
#include "app/Options.hpp"

#include <charconv>
#include <functional>
#include <map>

namespace arena {
namespace {

// Accepts only a string that is a number from end to end and lies in lo..hi, both included.
// from_chars stops at the first character it cannot use, so "12abc" leaves p short of the end and
// fails; an empty string, a leading space or a plus sign fails too, and a number too big for int
// comes back as an error code. out is written only on success, so a default there survives a bad
// value.
bool ParseInt(const std::string& s, int& out, int lo, int hi) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// stod reports bad or out-of-range text by throwing, which the catch turns into false. It also
// stops quietly at trailing text, so the used count is compared with the length: "5s" uses 1 of 2
// characters and is refused. Zero is accepted.
bool ParseDouble(const std::string& s, double& out) {
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        if (used != s.size() || !std::isfinite(v) || v < 0) return false;  // "nan" and "inf" too
        out = v;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

// This text is written by hand, apart from the tables in ParseClientOptions, so a new option or a
// changed default has to be entered in both places. The raw string keeps its line breaks and
// column spacing exactly as typed.
std::string ClientUsage() {
    return R"(Usage: arena [options]

Plays the arena fighting game. With no options it plays on an embedded game server and web
backend on this machine, against computer-controlled opponents.

Options:
  --help                 show this text and exit
  --version              print the version and exit
  --headless             run without a window (tests, bots, tools)
  --user-dir DIR         keep the player's saved data in DIR
                         (default: $XDG_DATA_HOME/arena or ~/.local/share/arena)
  --data-dir DIR         read the authored game data from DIR
  --status               start the game's services, print their state as one JSON object, exit
  --practice             fight a training dummy offline
    --character ID       the fighter to practise with (default: the profile's)
    --form N             its form (default: the profile's)
    --skin N             its skin (default: the profile's)
    --map N              the arena map (default: 0)
    --script FILE        drive the fighter from a script of timed key presses
    --trace              print one JSON line describing the arena, then one per frame
  --scene NAME           open this scene directly
  --screenshot FILE      render --frames frames (default 60), save the last as PNG, exit
  --frames N             frames to render before a screenshot
  --server HOST:PORT     play on this game server instead of the embedded one
  --directory URL        add the live game servers of this web backend's server directory
                         (http:// or https://) to the server choice, fastest first
  --seconds S            stop after S seconds of play
  --ui-script FILE       play the UI script FILE against the game's screens and exit:
                         0 when it ran to its end, 3 when a check or a click failed,
                         2 when the script is malformed (see docs/UI-SCRIPTS.md); with
                         --headless, frames run as fast as the machine allows
  --size WIDTHxHEIGHT    the window's size, and the screenshots' (default 1280x720)
  --language CODE        switch the game to this language first: en, pt or es

Exit status: 0 after a normal end; 1 when the game cannot start (broken game data, an unusable
user folder or saved data); 2 for bad arguments; 3 when the saved data fails its integrity check
(changed outside the game), or, with --ui-script, when a check or a click failed.
)";
}

// Even --help and --version do not cut parsing short, so "--help --bogus" is reported as an error.
// A repeated option overwrites the earlier value, so the last one wins.
std::optional<ClientOptions> ParseClientOptions(const std::vector<std::string>& args, std::string& error) {
    ClientOptions o;
    using Flag = bool ClientOptions::*;
    // Pointers to members let one line of code set whichever field the name maps to; a new plain
    // switch needs only an entry here.
    const std::map<std::string, Flag> flags = {
        {"--help", &ClientOptions::help},         {"-h", &ClientOptions::help},
        {"--version", &ClientOptions::version},   {"--headless", &ClientOptions::headless},
        {"--status", &ClientOptions::status},     {"--practice", &ClientOptions::practice},
        {"--trace", &ClientOptions::trace},
    };
    using Text = std::string ClientOptions::*;
    const std::map<std::string, Text> texts = {
        {"--user-dir", &ClientOptions::userDir},   {"--data-dir", &ClientOptions::dataDir},
        {"--screenshot", &ClientOptions::screenshot}, {"--character", &ClientOptions::character},
        {"--script", &ClientOptions::script},      {"--server", &ClientOptions::server},
        {"--directory", &ClientOptions::directory},
        {"--scene", &ClientOptions::scene},        {"--ui-script", &ClientOptions::uiScript},
    };
    using Number = int ClientOptions::*;
    // Both bounds are inclusive and are also quoted in the error message.
    struct Range {
        Number field;
        int lo, hi;
    };
    // form, skin and map start at -1 in ClientOptions, meaning not given. Their ranges begin at 0,
    // so a typed value can't be mistaken for that marker.
    const std::map<std::string, Range> numbers = {
        {"--frames", {&ClientOptions::frames, 1, 100000}},
        {"--form", {&ClientOptions::form, 0, 1000}},
        {"--skin", {&ClientOptions::skin, 0, 1000}},
        {"--map", {&ClientOptions::map, 0, 1000}},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (auto f = flags.find(a); f != flags.end()) {
            o.*(f->second) = true;
            continue;
        }
        // Unknown names are refused before the next argument is touched, so the message names the
        // option itself. A value option handled outside the tables must be listed here as well as
        // have its own branch below.
        bool takesValue =
            texts.count(a) || numbers.count(a) || a == "--seconds" || a == "--size" || a == "--language";
        if (!takesValue) {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = "option '" + a + "' needs a value";
            return std::nullopt;
        }
        // The next argument is taken as the value whatever it looks like, so "--user-dir
        // --headless" names a folder "--headless" and does not set the switch. Advancing i keeps
        // the loop from reading the value again as an option.
        const std::string& v = args[++i];
        if (auto t = texts.find(a); t != texts.end()) {
            if (v.empty()) {
                error = "option '" + a + "' needs a non-empty value";
                return std::nullopt;
            }
            o.*(t->second) = v;
        } else if (auto n = numbers.find(a); n != numbers.end()) {
            if (!ParseInt(v, o.*(n->second.field), n->second.lo, n->second.hi)) {
                error = "option '" + a + "' needs a whole number from " + std::to_string(n->second.lo) + " to " +
                        std::to_string(n->second.hi) + ", not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--size") {
            // Splits at the first x: "1280x720" gives x = 4, then "1280" and "720". In
            // "1280x720x2" the second part is "720x2", which ParseInt refuses. The width may
            // already be stored when the height fails, but o is then thrown away.
            const size_t x = v.find('x');
            if (x == std::string::npos || !ParseInt(v.substr(0, x), o.width, 320, 8192) ||
                !ParseInt(v.substr(x + 1), o.height, 240, 8192)) {
                error = "option '--size' needs WIDTHxHEIGHT (320x240 to 8192x8192), not '" + v.substr(0, 40) + "'";
                return std::nullopt;
            }
        } else if (a == "--language") {
            // The numbers are what main hands to IdiomaConfig::SaveLanguage. It does so only for 0
            // or more, so the default of -1 leaves the stored language alone.
            static const std::map<std::string, int> codes = {{"en", 0}, {"pt", 1}, {"es", 2}};
            auto code = codes.find(v);
            if (code == codes.end()) {
                error = "option '--language' needs en, pt or es, not '" + v.substr(0, 40) + "'";
                return std::nullopt;
            }
            o.language = code->second;
        } else if (!ParseDouble(v, o.seconds)) {
            error = "option '--seconds' needs a non-negative number, not '" + v.substr(0, 40) + "'";
            return std::nullopt;
        }
    }
    // Only the presence of a colon is tested here; the host and port are not parsed. An empty
    // string means the option was not given, since empty values were refused in the loop.
    if (!o.server.empty() && o.server.find(':') == std::string::npos) {
        error = "option '--server' needs HOST:PORT, not '" + o.server + "'";
        return std::nullopt;
    }
    if (!o.directory.empty() && o.directory.rfind("http://", 0) != 0 && o.directory.rfind("https://", 0) != 0) {
        error = "option '--directory' needs an http:// or https:// address, not '" + o.directory.substr(0, 80) + "'";
        return std::nullopt;
    }
    // main would go to the practice arena and never play the UI script, so the pair is refused
    // rather than one half being ignored.
    if (!o.uiScript.empty() && o.practice) {
        error = "--ui-script plays the game's screens; it does not go with --practice";
        return std::nullopt;
    }
    if (!o.uiScript.empty() && o.status) {
        error = "--ui-script and --status do not go together (the script has a 'status' command)";
        return std::nullopt;
    }
    return o;
}

}  // namespace arena
