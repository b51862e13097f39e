/*
 * Turns the argument list into checked options and derives from them how bots are spread over
 * rooms and threads. ParseBotCommandLine reads the arguments in order, passes each value through a
 * small reader that enforces its range, and stops at the first error; rules that involve two
 * options are checked once all are read. The derived counts are computed on demand from the stored
 * options, where zero means that the program chooses. Loading the customisation catalogue is a
 * separate step that falls back to empty bounds instead of failing.
 */
#include "bots/BotOptions.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>

#ifndef ARENA_BOTS_VERSION
// Used only when the build does not define a version itself.
#define ARENA_BOTS_VERSION "0.0.0"
#endif

namespace arena::bots {
namespace {
constexpr int kMaxCount = 20000;
constexpr double kMaxSeconds = 86400.0;
constexpr int kMaxThreads = 256;
constexpr int kDefaultRoomPlayers = 10;

// Accepts the text only if all of it is one decimal number in lo..hi: "12x", an empty string, a
// leading space and a plus sign are refused. The out value may already be overwritten when a
// number is out of range, so callers use it only after a true result.
bool ReadInt(const std::string& text, long long lo, long long hi, long long& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= lo && out <= hi;
}

bool ReadSeconds(const std::string& text, double& out) {
    std::istringstream in(text);
    in >> out;
    // Reaching the end of the text proves nothing follows the number: "30" passes, while "30s" and
    // "30 " do not. Zero and negative durations are refused here as well.
    return in && in.eof() && out > 0.0 && out <= kMaxSeconds;
}

bool PlainWord(const std::string& s, std::size_t maxLen) {
    if (s.empty() || s.size() > maxLen) return false;
    // The unsigned char parameter matters: isalnum is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}
}  // namespace

// A requested number is capped at the bot count, so no room is left without a bot to create it.
// Otherwise the division rounds up: 25 bots give (25 + 9) / 10 = 3 rooms.
int BotOptions::RoomCount() const {
    if (rooms > 0) return std::min(rooms, count);
    return std::max(1, (count + kDefaultRoomPlayers - 1) / kDefaultRoomPlayers);
}

// The seats asked for can raise the capacity but not push it below what the bots need. With 25
// bots in 3 rooms the fullest needs 27 / 3 = 9 seats, so --seats 4 still gives 9 and --seats 16
// gives 16.
int BotOptions::RoomCapacity() const {
    const int r = RoomCount();
    return std::max(roomCapacity, (count + r - 1) / r);
}

// Rounds up so that all bots find a place: 25 bots in 3 rooms make 9 per room, filling them with
// 9, 9 and 7.
int BotOptions::BotsPerRoom() const {
    const int r = RoomCount();
    return (count + r - 1) / r;
}

// An explicit --threads is capped by the bot count only; the automatic choice is also held to the
// hardware's threads and to 16.
int BotOptions::ThreadCount() const {
    if (threads > 0) return std::min(threads, count);
    // hardware_concurrency may return 0 when the number is unknown; the floor of 1 also keeps the
    // clamp's upper bound from falling below its lower one.
    const int hw = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Light bots are cheap: about 128 on a thread; full clients a few per thread.
    const int perThread = light ? 128 : 4;
    // Rounds up: 300 light bots give (300 + 127) / 128 = 3 threads, if the machine has that many.
    return std::clamp((count + perThread - 1) / perThread, 1, std::min(hw, 16));
}

// Writes host and port only after both have passed, so a failed call leaves the caller's values as
// they were and sets just the error.
bool ParseServerAddress(const std::string& text, std::string& host, std::uint16_t& port, std::string& error) {
    // The last colon splits the text. An address with several colons leaves some in the host part,
    // where the character test refuses it, so IPv6 forms are not accepted.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
        error = "--server wants HOST:PORT, got \"" + text + "\"";
        return false;
    }
    const std::string h = text.substr(0, colon);
    const bool hostOk = h.size() <= 253 && std::all_of(h.begin(), h.end(), [](unsigned char c) {
                            return std::isalnum(c) || c == '.' || c == '-' || c == '_';
                        });
    if (!hostOk) {
        error = "--server host \"" + h + "\" is not a host name or IPv4 address";
        return false;
    }
    long long p = 0;
    if (!ReadInt(text.substr(colon + 1), 1, 65535, p)) {
        error = "--server port must be 1..65535, got \"" + text.substr(colon + 1) + "\"";
        return false;
    }
    host = h;
    // The range check above guarantees that the port fits in 16 bits.
    port = static_cast<std::uint16_t>(p);
    return true;
}

// Options may come in any order, and a repeated one overrides its earlier value. Help and version
// only set flags and do not end the loop, so a bad argument after --help still sets the error.
BotCommandLine ParseBotCommandLine(const std::vector<std::string>& args) {
    BotCommandLine cl;
    BotOptions& o = cl.options;
    // Stores the reason and returns a copy of the result so far, which lets each check leave the
    // parser in one statement. On an error the options may be half filled, so callers have to look
    // at the error first.
    auto fail = [&cl](std::string why) {
        cl.error = std::move(why);
        return cl;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves the loop index on to the next argument and takes it whatever it looks like: in
        // "--server --light" the second word becomes the address and is refused for lacking a
        // colon. Returns false when the list ends first.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else if (a == "--light") {
            o.light = true;
        } else if (a == "--report") {
            o.report = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--server") {
            if (!value(v)) return fail("--server needs HOST:PORT");
            std::string error;
            if (!ParseServerAddress(v, o.host, o.port, error)) return fail(error);
        } else if (a == "--directory") {
            if (!value(v) || v.empty()) return fail("--directory needs the web backend's http:// address");
            o.directory = v;
        } else if (a == "--count") {
            if (!value(v) || !ReadInt(v, 1, kMaxCount, n))
                return fail("--count needs a number of bots from 1 to " + std::to_string(kMaxCount));
            o.count = static_cast<int>(n);
        } else if (a == "--rooms") {
            if (!value(v) || !ReadInt(v, 1, kMaxCount, n))
                return fail("--rooms needs a number of rooms from 1 to " + std::to_string(kMaxCount));
            o.rooms = static_cast<int>(n);
        } else if (a == "--seconds") {
            if (!value(v) || !ReadSeconds(v, o.seconds)) return fail("--seconds needs a duration above 0, at most 86400");
        } else if (a == "--warmup") {
            if (!value(v) || !ReadSeconds(v, o.warmup)) return fail("--warmup needs a duration above 0, at most 86400");
        } else if (a == "--threads") {
            if (!value(v) || !ReadInt(v, 1, kMaxThreads, n))
                return fail("--threads needs a number from 1 to " + std::to_string(kMaxThreads));
            o.threads = static_cast<int>(n);
        } else if (a == "--seed") {
            // The upper bound of 2 to the 62nd fits in a long long, and with negatives excluded
            // the conversion to unsigned keeps the value. Zero is accepted and leaves the choice
            // to the system.
            if (!value(v) || !ReadInt(v, 0, (1LL << 62), n)) return fail("--seed needs a non-negative number");
            o.seed = static_cast<std::uint64_t>(n);
        } else if (a == "--map") {
            if (!value(v) || !ReadInt(v, 0, 255, n)) return fail("--map needs a map index from 0 to 255");
            o.map = static_cast<int>(n);
        } else if (a == "--character") {
            if (!value(v) || !PlainWord(v, 32)) return fail("--character needs a character id (letters, digits, _ or -)");
            o.character = v;
        } else if (a == "--seats") {
            if (!value(v) || !ReadInt(v, 1, 16, n)) return fail("--seats needs a number of seats from 1 to 16");
            o.roomCapacity = static_cast<int>(n);
        } else if (a == "--custom") {
            o.custom = true;
        } else if (a == "--password-file") {
            if (!value(v)) return fail("--password-file needs a path");
            // Binary mode leaves line endings untouched on every platform, so a file with Windows
            // line ends still has a carriage return after getline. It is removed below, as it
            // would otherwise become part of the password. An empty file gives an empty password.
            std::ifstream in(v, std::ios::binary);
            if (!in) return fail("cannot read the password file " + v);
            std::getline(in, o.password);
            if (!o.password.empty() && o.password.back() == '\r') o.password.pop_back();
            if (o.password.size() > 64) return fail("the password in " + v + " is longer than 64 bytes");
        } else {
            return fail("unknown argument \"" + a + "\"");
        }
    }
    // Checked after the loop because either option may come first and the defaults take part:
    // --warmup 40 alone is refused against the default run of 30 seconds.
    if (o.warmup >= o.seconds)
        return fail("--warmup must be shorter than --seconds, or nothing would be measured");
    // The default count takes part here too, so --rooms 2 without --count is refused, as one bot
    // cannot open two rooms.
    if (o.rooms > o.count) return fail("--rooms (" + std::to_string(o.rooms) + ") is more than --count (" +
                                       std::to_string(o.count) + ")");
    return cl;
}

// The limits and defaults in this text are written out by hand, so a change to a constant such as
// kMaxCount or to a default in BotOptions has to be repeated here.
std::string BotHelpText() {
    return "usage: arena-bots [--server HOST:PORT] [--count N] [--rooms R] [--seconds S] [--light] [--report]\n"
           "                  [--warmup W] [--threads T] [--seed X] [--character ID] [--map N] [--custom] [--seats S]\n"
           "                  [--password-file PATH] [--verbose]\n"
           "\n"
           "Runs N computer-controlled clients against one game server, each logging in, joining a room,\n"
           "entering its arena and fighting until S seconds have passed; then they leave and disconnect.\n"
           "By default each bot is a whole headless game client (one per thread, at most 64) played by the\n"
           "bot brain through the arena's controls; --light runs protocol-level clients instead.\n"
           "\n"
           "  --server HOST:PORT   the game server (default 127.0.0.1:7777); nothing else is contacted\n"
           "  --directory URL      instead: the fastest of the servers the web backend's server directory\n"
           "                       lists (http://), measured the way the game's server choice does\n"
           "  --count N            bot clients (default 1, at most 20000)\n"
           "  --rooms R            rooms to spread them over; the first bot of each creates it\n"
           "                       (default: rooms of up to 10 players)\n"
           "  --seconds S          run time, joining included (default 30)\n"
           "  --light              protocol-level clients: log in, join, respawn, stream state and send\n"
           "                       actions without simulating an arena, for loads beyond full clients\n"
           "  --report             print one JSON object at the end: clients, rooms, kills, deaths,\n"
           "                       respawns, callsSent, callsReceived, bytesUpPerClientPerSecond,\n"
           "                       bytesDownPerClientPerSecond, errors; also mode, seconds (measured),\n"
           "                       stateUpdates, statesSent, batchesReceived and, for light bots, the\n"
           "                       call relay delay they saw (callRelayMs: sender to another member).\n"
           "                       Full bots count every message but states and batches as calls.\n"
           "  --warmup W           leave the first W seconds out of the byte rates and the relay delays\n"
           "                       (the counts of kills, calls and errors cover the whole run)\n"
           "  --threads T          worker threads of light bots, several bots on each (default: from N)\n"
           "  --seed X             random seed of the bots' decisions (default: from the system)\n"
           "  --character ID       character id the light bots fight as (default 00)\n"
           "  --map N              map index of the rooms the bots create (default 0)\n"
           "  --seats S            seats of each room, so that players can join the bots (default: the bots')\n"
           "  --custom             rooms for customised fighters: each bot wears items, colours and\n"
           "                       techniques drawn at random from the customisation catalogue\n"
           "  --password-file PATH first line: the server's connection password\n"
           "  --verbose            connection diagnostics on standard error\n"
           "  --help, --version\n"
           "\n"
           "Exit status: 0 when every bot ran without error, 1 when some failed, 2 for bad arguments.\n";
}

// Reads the whole file into memory and hands it to the catalogue reader. A failure is reported but
// does not stop the program: the caller gets default-constructed bounds and cannot tell them from
// a loaded result except by their content.
custom::CatalogueBounds LoadBotCustomisation(const BotOptions& options) {
    std::ifstream in(options.customisationFile, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading through stream buffer iterators does not set the stream's end-of-file state, so this
    // test still tells whether the file could be opened. A file that did not open yields empty
    // text.
    std::string why = in ? std::string() : "cannot be read";
    std::optional<custom::CatalogueBounds> bounds;
    // Parsing is skipped for an unreadable file, so the reason set above is the one printed;
    // otherwise the reader supplies its own.
    if (why.empty()) bounds = custom::ReadCatalogueBounds(text, why);
    if (!bounds) {
        std::fprintf(stderr, "arena-bots: customisation catalogue %s: %s; the bots come undressed\n",
                     options.customisationFile.c_str(), why.c_str());
        return {};
    }
    return *bounds;
}

// The line break is included, so the text can be printed as it is.
std::string BotVersionText() {
    return std::string("arena-bots ") + ARENA_BOTS_VERSION + "\n";
}

}  // namespace arena::bots
