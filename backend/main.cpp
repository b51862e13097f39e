// arena-backend: the game's web backend and its administrative commands.

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <thread>

#include "AdminCommands.hpp"
#include "BackendService.hpp"
#include "CommandLine.hpp"
#include "OpenStore.hpp"
#include "SigningKeyFile.hpp"
#include "Validation.hpp"

#ifndef ARENA_BACKEND_VERSION
// Fallback for builds that don't define the version themselves; a definition passed by the build
// wins, and PrintVersion prints the result.
#define ARENA_BACKEND_VERSION "0.0.0"
#endif

namespace arena::backend {
namespace {

// Exit status for a command line that can't be used. Status 1 is kept for commands that were
// understood but failed while running, so scripts can tell the two apart.
constexpr int kUsageError = 2;

// The event loops also run the operations, which may wait on the database; several loops per
// core keep the processor busy while some of them wait.
int DefaultThreads() {
    // hardware_concurrency() may return 0 when the core count is unknown; the lower bound below
    // turns that into 16 threads as well.
    const unsigned threads = 4 * std::thread::hardware_concurrency();
    // Clamps to 16..256: 2 cores give 8, raised to 16; 8 cores give 32; 128 cores give 512, cut to
    // 256.
    return static_cast<int>(threads < 16 ? 16 : threads > 256 ? 256 : threads);
}

// Serve looks these options up by name, so a name changed here must change there too. The defaults
// quoted in the texts are only words for the reader: the values in force come from DefaultThreads,
// from Serve's locals and from the initial values of BackendConfig, and have to be kept in step by
// hand.
CommandSpec ServeSpec() {
    return {"arena-backend serve --port PORT [--db URL] [options]",
            "Runs the web backend until SIGINT or SIGTERM.",
            {DatabaseOption(),
             {"port", "PORT", "TCP port to listen on (0 picks a free one; default 8080)"},
             {"bind", "ADDRESS", "address to listen on (default 127.0.0.1; 0.0.0.0 for all)"},
             {"threads", "N", "event loops, which also run the operations (default: 4 per core, 16 to 256)"},
             {"db-connections", "N", "most PostgreSQL connections of this process (default 16)"},
             {"keep-alive", "SECONDS", "idle time before a kept-alive connection is closed (default 2)"},
             {"request-timeout", "SECONDS",
              "a request must arrive whole within this from its first byte (default 5; else 408)"},
             {"max-connections", "N", "open connections in total (default 4096; more get 503)"},
             {"connections-per-address", "N",
              "open connections of one client address, 0 for no limit (default 64; more get 429)"},
             {"signing-key", "FILE",
              "ticket-signing key file, created (mode 0600) when absent (default: "
              "$ARENA_BACKEND_SIGNING_KEY, $ARENA_BACKEND_SIGNING_KEY_FILE, then "
              "~/.local/share/arena/backend-signing.key)"},
             {"game-id", "N", "the gameId clients send (default 1)"},
             {"max-body", "BYTES", "largest request body (default 8192)"},
             {"rate", "N", "requests per second per client address, 0 for no limit (default 20)"},
             {"burst", "N", "requests a client may send at once (default 40)"},
             {"signature-window", "SECONDS", "accepted clock difference of signed requests (default 300)"},
             {"ticket-lifetime", "SECONDS", "validity of session tickets (default 43200)"},
             {"ranking-size", "N", "rows in a ranking reply (default 50)"},
             {"ranking-cache-ms", "MS", "how long ranking replies are reused, 0 for never (default 1000)"},
             {"max-score", "N", "largest score of one upload (default 1000)"},
             {"directory-key", "HEX[,HEX...]",
              "public keys of the game servers that may list themselves in the server directory "
              "(arena-server --print-receipt-key; default $ARENA_BACKEND_DIRECTORY_KEY; without one the list stays empty)"},
             {"receipt-key", "HEX[,HEX...]",
              "public keys of the game servers whose score receipts count (arena-server "
              "--print-receipt-key; default $ARENA_BACKEND_RECEIPT_KEY; without one no score is accepted)"},
             {"log-file", "FILE", "append log lines to FILE instead of standard error"},
             {"ready-file", "FILE", "write the bound port to FILE once listening"},
             {"test-clock", "FILE", "read the current Unix time from FILE (for tests only)"}},
            0,
            0};
}

CommandSpec PublicKeySpec() {
    return {"arena-backend public-key [--signing-key FILE]",
            "Prints the public half of the ticket-signing key (the game server's setting), "
            "creating the key file when absent.",
            {{"signing-key", "FILE", "ticket-signing key file (same default as serve)"}},
            0,
            0};
}

std::string ProgramHelp() {
    std::string text =
        "usage: arena-backend COMMAND [options]\n\n"
        "The web backend of the arena game: version check, accounts, nicknames, daily rewards,\n"
        "redeem codes, rankings and clans. Every command takes --help.\n\ncommands:\n"
        "  serve                     run the backend\n"
        "  public-key                print the ticket-signing public key\n";
    // Administrative commands come from their own table, so a new entry there shows up here
    // without an edit. Each name is padded to 26 columns to line up with the two fixed rows above;
    // a longer name would be cut.
    for (const auto& command : AdminCommands()) {
        std::string words = command.words;
        words.resize(26, ' ');
        // Keeps the summary up to and including its first full stop. Without one, find gives npos,
        // npos + 1 wraps to 0 and the description comes out empty, so each summary needs a full
        // stop, and none earlier than the end of its first sentence.
        text += "  " + words + command.spec.summary.substr(0, command.spec.summary.find('.') + 1) + "\n";
    }
    text +=
        "\n  --version                 print the program version\n"
        "  --help                    show this help\n";
    return text;
}

// Reads the number given for --name into *out. An absent option counts as success and leaves *out
// alone, which is how defaults set beforehand survive. The result is cast to T unchecked, so the
// caller's min and max must fit T.
template <typename T>
bool ReadNumber(const ParsedArgs& args, const char* name, std::int64_t min, std::int64_t max, T* out) {
    const auto text = args.Get(name);
    if (!text) return true;
    const auto value = ParseInteger(*text, min, max);
    if (!value) {
        std::cerr << "arena-backend: --" << name << " wants a whole number from " << min << " to " << max
                  << "\n";
        return false;
    }
    *out = static_cast<T>(*value);
    return true;
}

/// Reads --NAME (or the environment variable env): comma-separated public keys.
bool ReadKeyList(const ParsedArgs& args, const char* name, const char* env,
                 std::vector<engine::signin::PublicKey>* out) {
    // An option given with an empty value is treated like an absent one, so the environment
    // variable applies then too.
    std::string text = args.Get(name).value_or("");
    if (text.empty())
        if (const char* value = std::getenv(env)) text = value;
    std::size_t at = 0;
    while (at < text.size()) {
        // With no further comma, find returns npos and min turns it into the end of the text, so
        // the last key needs no special case. For two 64-digit keys the commas fall at 64 and then
        // at the end, 129; the position becomes 130 and the loop stops. A single trailing comma is
        // therefore accepted.
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string hex = text.substr(at, comma - at);
        auto key = engine::signin::PublicKey::FromHex(hex);
        if (!key) {
            std::cerr << "arena-backend: --" << name
                      << " wants public keys of 64 hexadecimal digits, separated by commas\n";
            // Keys read before the bad one stay in *out, so the caller must drop the list on
            // false; Serve does so by exiting.
            return false;
        }
        out->push_back(*key);
        at = comma + 1;
    }
    return true;
}

/// Waits for SIGINT or SIGTERM on its own thread (the signals are blocked everywhere else) and
/// stops the service; ends when told the service has stopped.
class SignalWatcher {
public:
    // The thread keeps references to service and log, so both must outlive this object. It starts
    // in the constructor's body, when done_ is already initialised.
    explicit SignalWatcher(BackendService& service, RequestLog& log) {
        thread_ = std::thread([this, &service, &log] {
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, SIGINT);
            sigaddset(&set, SIGTERM);
            // Longest wait for a signal, 200 ms, before done_ is looked at again; it also bounds
            // how long the destructor usually waits in join.
            const timespec tick{0, 200'000'000};
            while (!done_.load()) {
                // Takes a pending signal instead of running a handler, so the code below may lock
                // and allocate freely. This relies on main having blocked both signals in every
                // thread. A timeout returns -1, which matches neither signal, and the loop goes
                // round.
                const int sig = sigtimedwait(&set, nullptr, &tick);
                if (sig == SIGINT || sig == SIGTERM) {
                    log.Line(LogTimestamp() + " received " + (sig == SIGINT ? "SIGINT" : "SIGTERM") +
                             ", shutting down");
                    service.Stop();
                    // Only the first signal is acted on. The signals remain blocked, so a later
                    // one stays pending and doesn't interrupt the shutdown.
                    return;
                }
            }
        });
    }
    ~SignalWatcher() {
        // The flag must be set before join, or a thread that saw no signal would loop for ever. If
        // it has already returned after a signal, join still has to be called, because destroying
        // a joinable std::thread terminates the program.
        done_.store(true);
        thread_.join();
    }

private:
    // Atomic because the destructor's thread writes it while the watcher reads it.
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Fills the configuration, opens the log, then runs the service on the calling thread until it
// stops. Returns 0 after a clean run, 1 when something failed to open, bind or run, and 2 for a
// bad option.
int Serve(const ParsedArgs& args) {
    BackendConfig config;
    config.database = DatabaseFrom(args);
    // Must precede the ReadNumber calls, which overwrite it only when --threads is given.
    config.server.threads = DefaultThreads();
    if (auto bind = args.Get("bind")) config.server.bind = *bind;
    config.signingKeyPath = args.Get("signing-key").value_or("");
    config.testClockFile = args.Get("test-clock").value_or("");
    config.readyFile = args.Get("ready-file").value_or("");
    // Read as whole numbers and converted below, since the server's fields are floating point
    // while ReadNumber parses integers.
    std::int64_t rate = 20, burst = 40;
    // The && chain stops at the first bad option, so one message is printed per run.
    const bool ok = ReadNumber(args, "port", 0, 65535, &config.server.port) &&
                    ReadNumber(args, "threads", 1, 1024, &config.server.threads) &&
                    ReadNumber(args, "db-connections", 1, 1024, &config.databaseConnections) &&
                    ReadNumber(args, "keep-alive", 1, 300, &config.server.keepAliveSeconds) &&
                    ReadNumber(args, "request-timeout", 1, 300, &config.server.readTimeoutSeconds) &&
                    ReadNumber(args, "max-connections", 1, 1'000'000, &config.server.maxConnections) &&
                    ReadNumber(args, "connections-per-address", 0, 1'000'000,
                               &config.server.maxConnectionsPerAddress) &&
                    ReadNumber(args, "game-id", 0, INT32_MAX, &config.api.gameId) &&
                    ReadNumber(args, "max-body", 256, 1 << 24, &config.server.maxBodyBytes) &&
                    ReadNumber(args, "rate", 0, 1'000'000'000, &rate) &&
                    ReadNumber(args, "burst", 1, 1'000'000'000, &burst) &&
                    ReadNumber(args, "signature-window", 1, 86400, &config.api.signatureWindow) &&
                    ReadNumber(args, "ticket-lifetime", 60, 30 * 86400, &config.api.ticketLifetime) &&
                    ReadNumber(args, "ranking-size", 1, 1000, &config.api.rankingSize) &&
                    ReadNumber(args, "ranking-cache-ms", 0, 3'600'000, &config.rankingCacheMs) &&
                    ReadNumber(args, "max-score", 1, 1'000'000'000, &config.api.maxScorePerUpload);
    if (!ok) return kUsageError;
    if (!ReadKeyList(args, "receipt-key", "ARENA_BACKEND_RECEIPT_KEY", &config.api.receiptKeys)) return kUsageError;
    if (!ReadKeyList(args, "directory-key", "ARENA_BACKEND_DIRECTORY_KEY", &config.api.directoryKeys))
        return kUsageError;
    config.server.ratePerSecond = static_cast<double>(rate);
    config.server.rateBurst = static_cast<double>(burst);

    std::FILE* logFile = stderr;
    if (auto path = args.Get("log-file")) {
        logFile = std::fopen(path->c_str(), "a");
        if (!logFile) {
            std::cerr << "arena-backend: cannot open log file " << *path << "\n";
            return 1;
        }
    }
    // Declared outside the block so that it survives it. The block makes sure the service and the
    // log are destroyed before the file they write to is closed.
    int status = 0;
    {
        RequestLog log(logFile);
        try {
            // Opening the store or building the service may throw; log is declared outside the try
            // so that the handler can still record the reason.
            BackendService service(config, OpenStore(config.database, config.databaseConnections), log);
            if (!service.Bind()) {
                status = 1;
            } else {
                // Declared after service and therefore destroyed first: its thread is joined while
                // service and log still exist. This also ends the watcher when Run returns without
                // any signal.
                SignalWatcher watcher(service, log);
                status = service.Run() ? 0 : 1;
            }
        } catch (const std::exception& error) {
            // Printable escapes control bytes, which keeps the message on one log line, and cuts
            // it to 400.
            log.Line(LogTimestamp() + " cannot start: " + Printable(error.what(), 400));
            status = 1;
        }
    }
    // Only a file opened here is closed; standard error belongs to the process.
    if (logFile != stderr) std::fclose(logFile);
    return status;
}

int PublicKey(const ParsedArgs& args) {
    try {
        const SigningKey key = ResolveSigningKey(args.Get("signing-key").value_or(""));
        // The notice goes to standard error so that standard output holds nothing but the key and
        // can be captured by a script.
        if (key.created) std::cerr << "arena-backend: created a new key (" << key.origin << ")\n";
        std::cout << key.key.Public().Hex() << "\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "arena-backend: " << error.what() << "\n";
        return 1;
    }
}

int PrintVersion() {
    std::cout << "arena-backend " << ARENA_BACKEND_VERSION << "\n";
    return 0;
}

int RunAdmin(const AdminCommand& command, const std::vector<std::string>& rest) {
    std::string error;
    const auto args = ParseArgs(command.spec, rest, &error);
    if (!args) {
        std::cerr << "arena-backend " << command.words << ": " << error << "\n";
        return kUsageError;
    }
    // Help and version are answered before the store is opened, so they work without a reachable
    // database and change nothing in it.
    if (args->help) {
        std::cout << HelpText(command.spec);
        return 0;
    }
    if (args->version) return PrintVersion();
    try {
        // One connection is enough, as the command makes its calls and exits. Opening a store also
        // runs its schema migrations, so even a command that only reads may upgrade the database.
        auto store = OpenStore(DatabaseFrom(*args), 1);
        return command.run(*args, *store, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "arena-backend " << command.words << ": " << Printable(e.what(), 400) << "\n";
        return 1;
    }
}

// Picks the command from the arguments without the program name, so argv[0] is the command word.
// Exact matches are tried first; only then is the word taken as the name of a group.
int Main(const std::vector<std::string>& argv) {
    if (argv.empty()) {
        std::cerr << ProgramHelp();
        return kUsageError;
    }
    if (argv[0] == "--help" || argv[0] == "-h" || argv[0] == "help") {
        std::cout << ProgramHelp();
        return 0;
    }
    if (argv[0] == "--version") return PrintVersion();
    const std::vector<std::string> rest1(argv.begin() + 1, argv.end());
    if (argv[0] == "serve" || argv[0] == "public-key") {
        const CommandSpec spec = argv[0] == "serve" ? ServeSpec() : PublicKeySpec();
        std::string error;
        const auto args = ParseArgs(spec, rest1, &error);
        if (!args) {
            std::cerr << "arena-backend " << argv[0] << ": " << error << "\n";
            return kUsageError;
        }
        if (args->help) {
            std::cout << HelpText(spec);
            return 0;
        }
        if (args->version) return PrintVersion();
        return argv[0] == "serve" ? Serve(*args) : PublicKey(*args);
    }
    // Admin commands are one word ("migrate") or two ("codes create").
    for (const auto& command : AdminCommands()) {
        const bool twoWords = command.words.find(' ') != std::string::npos;
        if (!twoWords && command.words == argv[0]) return RunAdmin(command, rest1);
        // The size test must come before argv[1] is read. For "codes create X" the two words are
        // joined to match the table, and only X is passed on.
        if (twoWords && argv.size() >= 2 && command.words == argv[0] + " " + argv[1]) {
            return RunAdmin(command, std::vector<std::string>(argv.begin() + 2, argv.end()));
        }
    }
    // A known group without (or with an unknown) second word: list its commands.
    std::string group;
    for (const auto& command : AdminCommands()) {
        // rfind with position 0 tests for a prefix. The added space makes it match whole words:
        // "codes" finds "codes create", but "code" does not.
        if (command.words.rfind(argv[0] + " ", 0) == 0) group += "  " + command.spec.usage + "\n";
    }
    if (!group.empty()) {
        // Asking for help is a success on standard output; a missing or unknown second word prints
        // the same list to standard error and fails.
        const bool help = argv.size() >= 2 && (argv[1] == "--help" || argv[1] == "-h");
        (help ? std::cout : std::cerr) << "arena-backend " << argv[0] << " commands:\n" << group;
        return help ? 0 : kUsageError;
    }
    std::cerr << "arena-backend: unknown command " << Printable(argv[0], 60)
              << " (see arena-backend --help)\n";
    return kUsageError;
}

}  // namespace
}  // namespace arena::backend

int main(int argc, char** argv) {
    // SIGINT and SIGTERM are taken by the signal watcher thread; block them before any thread
    // starts so that every thread inherits the mask. A peer closing its socket must not kill us.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // With the signal ignored, writing to a closed connection fails with EPIPE, an error the
    // writer can handle.
    signal(SIGPIPE, SIG_IGN);
    // Skips the program name, so Main sees an empty list when no command was given.
    return arena::backend::Main(std::vector<std::string>(argv + 1, argv + argc));
}
