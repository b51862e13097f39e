/*
 * Builds the server's Settings from command-line arguments and optional JSON files, and produces
 * the help and version texts. A single option table drives both sources: each row pairs a name and
 * help text with a function that checks a text value and stores it in one Settings field.
 * Arguments are walked twice, configuration files in the first pass and everything else in the
 * second, so the later write wins. The first bad value stops parsing and leaves its message in the
 * result.
 */
#include "Options.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/net/CallNames.hpp"
#include "platform/net/Protocol.hpp"
#include "protocol/GameWire.hpp"

#ifndef ARENA_SERVER_VERSION
// Has to be a quoted string, because the functions at the end use it as text.
#define ARENA_SERVER_VERSION "0.0.0"
#endif

namespace arena::server {
namespace {

// Counted before trimming, so a trailing newline uses up one of these bytes.
constexpr std::size_t kMaxSecretFileBytes = 4096;
constexpr std::size_t kMaxConfigFileBytes = 65536;

// Asks for one byte more than allowed to tell a full file from an oversized one. With a limit of
// 4096, a 4096-byte file passes, while a longer one yields 4097 bytes and is refused without
// reading the rest. The output is written only on success.
bool ReadSmallFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string text;
    text.resize(maxBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer puts the stream in a failed state, yet gcount still tells how
    // many bytes arrived.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > maxBytes) {
        error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    out = std::move(text);
    return true;
}

// Strips the end only: "abc \r\n" becomes "abc", while leading and inner spaces stay. Text made up
// of nothing else becomes empty.
std::string TrimLineEnd(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

// Both bounds are inclusive, and out is left alone on failure.
bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
    long long v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // Empty text and overflow show up in ec. The end check refuses leftovers such as the "x" of
    // "12x", and from_chars itself takes neither leading spaces nor a plus sign.
    if (ec != std::errc() || p != end || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ParseReal(const std::string& text, double lo, double hi, double& out) {
    std::istringstream in(text);
    double v = 0;
    in >> v;
    // Reaching the end of the text proves that all of it was the number: "1.5" passes, "1.5s" and
    // "1.5 " do not. Leading spaces are skipped by the extraction and so are accepted.
    if (!in || !in.eof() || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

// One row of the table. apply returns false with a message when it refuses a value, and the names
// are kept as bare pointers, so they must outlive the table, as string literals do.
struct Option {
    const char* name;
    const char* valueHelp;
    const char* help;
    std::function<bool(Settings&, const std::string&, std::string&)> apply;
};

// T is deduced from the member pointer, so one template serves integer fields of different widths.
// The range given must fit that field, since the cast does not check it.
template <class T>
Option IntOption(const char* name, const char* help, long long lo, long long hi, T Settings::*field) {
    return {name, "N", help, [=](Settings& s, const std::string& v, std::string& err) {
                long long x;
                if (!ParseInt(v, lo, hi, x)) {
                    // For port this reads "--port needs a whole number from 0 to 65535". The
                    // dashes appear even when the value came from a configuration file.
                    err = std::string("--") + name + " needs a whole number from " + std::to_string(lo) +
                          " to " + std::to_string(hi);
                    return false;
                }
                s.*field = static_cast<T>(x);
                return true;
            }};
}

Option RealOption(const char* name, const char* help, double lo, double hi, double Settings::*field) {
    return {name, "S", help, [=](Settings& s, const std::string& v, std::string& err) {
                double x;
                if (!ParseReal(v, lo, hi, x)) {
                    // std::to_string prints six decimals, so a lower bound of 0.05 is shown as
                    // 0.050000.
                    err = std::string("--") + name + " needs a number of seconds from " + std::to_string(lo) +
                          " to " + std::to_string(hi);
                    return false;
                }
                s.*field = x;
                return true;
            }};
}

// Checks the length only, 1 to 256 bytes; whether the text is a usable address, key or folder is
// not decided here. As empty text is refused, it cannot be used to clear a setting.
Option TextOption(const char* name, const char* valueHelp, const char* help, std::string Settings::*field) {
    return {name, valueHelp, help, [=](Settings& s, const std::string& v, std::string& err) {
                if (v.empty() || v.size() > 256) {
                    err = std::string("--") + name + " needs a value";
                    return false;
                }
                s.*field = v;
                return true;
            }};
}

// The value is a path, and the field receives the file's content. The file is read during parsing,
// so an unreadable one fails at once. The trim keeps a final newline from becoming part of the
// secret.
Option SecretFileOption(const char* name, const char* help, std::string Settings::*field) {
    return {name, "FILE", help, [=](Settings& s, const std::string& v, std::string& err) {
                std::string content;
                if (!ReadSmallFile(v, kMaxSecretFileBytes, content, err)) return false;
                s.*field = TrimLineEnd(std::move(content));
                return true;
            }};
}

// Built on first use and kept until exit, so pointers into it stay valid. Row order is the order
// in the help text, and each row is also accepted as a configuration key. Defaults quoted in the
// help are only words; changing one in Settings means editing it here too. ticket-key and
// ticket-key-file write the same field, so the one applied last wins.
const std::vector<Option>& Options() {
    static const std::vector<Option> kOptions = {
        IntOption("port", "UDP port to listen on; 0 picks a free one, named in the start line (default 7777)",
                  0, 65535, &Settings::port),
        TextOption("bind", "ADDR", "address to listen on (default 0.0.0.0)", &Settings::bindAddress),
        IntOption("max-players", "logged-in players at most (default 1000)", 1, 4000, &Settings::maxPlayers),
        IntOption("max-rooms", "rooms at most (default 200)", 1, 100000, &Settings::maxRooms),
        IntOption("max-room-players", "largest room capacity accepted (default 16)", 1, 64,
                  &Settings::maxRoomPlayers),
        SecretFileOption("password-file", "file holding the connection password (default: none)",
                         &Settings::password),
        TextOption("ticket-key", "HEX", "the web backend's ticket key (default: none, everyone is a guest)",
                   &Settings::ticketKey),
        SecretFileOption("ticket-key-file", "file holding the ticket key", &Settings::ticketKey),
        IntOption("coin-rate", "coin rate announced at login (default 1)", 1, 100, &Settings::coinRate),
        IntOption("admin-privilege", "lowest privilege that may change the coin rate (default 45)", 1,
                  1000000, &Settings::adminPrivilege),
        RealOption("gadget-interval", "seconds between gadget spawns in gadget rooms (default 15)", 0.05,
                   3600, &Settings::gadgetIntervalSeconds),
        IntOption("max-gadgets", "gadgets alive at once per room (default 3)", 0, 32, &Settings::maxGadgets),
        RealOption("stats-interval", "seconds between counter lines, 0 for none (default 60)", 0, 86400,
                   &Settings::statsIntervalSeconds),
        TextOption("metrics-bind", "ADDR", "address of the metrics endpoint (default 127.0.0.1)",
                   &Settings::metricsBind),
        IntOption("metrics-port", "TCP port of the HTTP metrics endpoint, 0 for none (default 0)", 0, 65535,
                  &Settings::metricsPort),
        IntOption("peer-timeout-ms", "silence after which a client counts as lost (default 10000)", 500,
                  120000, &Settings::peerTimeoutMs),
        IntOption("login-timeout-ms", "time a connection has to log in (default 5000)", 200, 60000,
                  &Settings::loginTimeoutMs),
        IntOption("seed", "random seed for gadgets, 0 for a fresh one (default 0)", 0, 0x7fffffffffffffffLL,
                  &Settings::seed),
        IntOption("state-phases", "groups the state batches of a tick are spread over (default 25)", 1, 50,
                  &Settings::statePhases),
        IntOption("batch-chunk", "state batches sent between two services of the socket (default 64)", 1,
                  100000, &Settings::batchChunk),
        IntOption("service-gap-us", "least time between two services of the socket when busy (default 500)", 0,
                  20000, &Settings::serviceGapUs),
        TextOption("receipt-key-file", "FILE",
                   "key file that signs score receipts, created when missing (default: none, no receipts, "
                   "so no ranking scores)",
                   &Settings::receiptKeyFile),
        TextOption("game-data", "DIR",
                   "the game's data folder, whose maps, upgrades and characters the server enforces (default: "
                   "the built-in one)",
                   &Settings::gameData),
        TextOption("directory", "URL",
                   "http:// address of the web backend whose server directory lists this server, with "
                   "signed beats from --receipt-key-file (default: none, unlisted)",
                   &Settings::directoryUrl),
        TextOption("public-host", "HOST", "host players connect to, as listed (default: --bind unless 0.0.0.0)",
                   &Settings::publicHost),
        TextOption("server-name", "NAME", "name shown in the server directory (default \"arena HOST:PORT\")",
                   &Settings::serverName),
        TextOption("region", "TAG", "region tag in the server directory (default local)", &Settings::region),
        IntOption("beat-interval-ms", "time between two directory beats (default 3000; listed 9 s after the last)",
                  500, 4000, &Settings::beatIntervalMs),
        IntOption("rcvbuf", "socket receive buffer in bytes, 0 for the system's (default 4194304)", 0,
                  1LL << 30, &Settings::receiveBufferBytes),
    };
    return kOptions;
}

// Matches the whole name without its dashes, case-sensitively and with no abbreviations.
const Option* FindOption(std::string_view name) {
    for (const Option& o : Options())
        if (name == o.name) return &o;
    return nullptr;
}

// Settings are stored as the walk goes, so those applied before a bad entry remain in s when this
// returns false.
bool ApplyConfigFile(const std::string& path, Settings& s, std::string& error) {
    std::string text;
    if (!ReadSmallFile(path, kMaxConfigFileBytes, text, error)) return false;
    // The last argument turns exceptions off; malformed text gives a discarded value, tested next.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = path + ": not a JSON object";
        return false;
    }
    // The library's default object is sorted by key, so the order in the file does not count:
    // ticket-key is applied before ticket-key-file, and the latter wins.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const Option* o = FindOption(it.key());
        // The table has no "config" row, so a configuration file cannot pull in another one.
        if (!o || it.key() == "config") {
            error = path + ": unknown setting \"" + it.key() + "\"";
            return false;
        }
        std::string value;
        // Every accepted value becomes text and passes the same checks as an argument, so 7777 and
        // "7777" are equal. Fractions get six decimals: 0.25 turns into "0.250000", and 3.0 into
        // "3.000000", which a whole-number option refuses at the dot. Booleans, null, arrays and
        // nested objects are rejected.
        if (it->is_string())
            value = it->get<std::string>();
        else if (it->is_number_integer())
            value = std::to_string(it->get<long long>());
        else if (it->is_number())
            value = std::to_string(it->get<double>());
        else {
            error = path + ": setting \"" + it.key() + "\" must be a string or a number";
            return false;
        }
        if (!o->apply(s, value, error)) {
            error = path + ": " + error;
            return false;
        }
    }
    return true;
}

}  // namespace

// Expects the arguments without the program name, since each element is parsed. An empty error
// means success; otherwise the settings may be partly filled. The help, version and key flags are
// only recorded, so a bad argument after them is still reported.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    // The configuration file comes first so that the command line overrides it.
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Only the two-argument form is known; "--config=FILE" is refused as unknown in the second
        // pass. With several files, a later one overrides an earlier one.
        if (args[i] == "--config") {
            if (i + 1 >= args.size()) {
                cl.error = "--config needs a file";
                return cl;
            }
            if (!ApplyConfigFile(args[i + 1], cl.settings, cl.error)) return cl;
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            cl.help = true;
            continue;
        }
        if (a == "--version") {
            cl.version = true;
            continue;
        }
        if (a == "--print-receipt-key") {
            cl.printReceiptKey = true;
            continue;
        }
        if (a == "--config") {
            // Steps over the file name. The first pass has already made sure that it exists.
            ++i;
            continue;
        }
        std::string name, value;
        bool hasValue = false;
        // For "--port=7000" the first '=' is at index 6, so the name is the 4 characters from
        // index 2 and the value is "7000". Any further '=' belongs to the value. An argument
        // without leading dashes, or a bare "--", leaves the name empty and is refused below.
        if (a.rfind("--", 0) == 0) {
            const std::size_t eq = a.find('=');
            name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            if (eq != std::string::npos) {
                value = a.substr(eq + 1);
                hasValue = true;
            }
        }
        const Option* o = name.empty() ? nullptr : FindOption(name);
        if (!o) {
            cl.error = "unknown argument " + a;
            return cl;
        }
        // "--name=" counts as having a value, an empty one, and does not reach for the next
        // argument.
        if (!hasValue) {
            if (i + 1 >= args.size()) {
                cl.error = "--" + name + " needs a value";
                return cl;
            }
            // The next argument is taken as it is, even if it starts with dashes, and the
            // increment keeps the loop from parsing it again.
            value = args[++i];
        }
        if (!o->apply(cl.settings, value, cl.error)) return cl;
    }
    return cl;
}

std::string HelpText() {
    std::string out =
        "Usage: arena-server [--port P] [--max-players N] [--max-rooms N] [options]\n"
        "The game server: logins, room lists, rooms, fighters, relayed actions and state, kills,\n"
        "chat and gadgets. Logs one line per event on standard output; stops on SIGINT or SIGTERM.\n\n"
        "Options:\n";
    for (const Option& o : Options()) {
        std::string head = std::string("  --") + o.name + " " + o.valueHelp;
        // Pads to 28 columns: "  --port N" has 10 characters and gains 18 spaces. A longer head is
        // kept whole and pushes its help text to the right.
        if (head.size() < 28) head.resize(28, ' ');
        out += head + " " + o.help + "\n";
    }
    // These flags are handled outside the table, so their lines are written by hand and aligned to
    // the same column.
    out +=
        "  --config FILE              JSON object of the settings above (keys without --);\n"
        "                             command-line settings override it\n"
        "  --print-receipt-key        print the public key of --receipt-key-file (for the web\n"
        "                             backend's --receipt-key) and stop\n"
        "  --help                     this text\n"
        "  --version                  version and protocol number\n";
    return out;
}

std::string ServerVersion() { return ARENA_SERVER_VERSION; }

std::string VersionText() {
    char table[16];
    // Zero padding gives 0x2a as "0000002a"; eight digits and the terminator take 9 of the 16
    // bytes.
    std::snprintf(table, sizeof table, "%08x", engine::net::CallNames(wire::kCallNames).Digest());
    return std::string("arena-server ") + ARENA_SERVER_VERSION + " (protocol " +
           std::to_string(engine::net::kProtocolVersion) + ", call table " + table + ")\n";
}

}  // namespace arena::server
