/*
 * Runs a web backend and, if asked, a game server inside the client's process, each on its own
 * thread and bound to loopback. Start works in a fixed order: folder and logs, receipt key, stored
 * settings, backend, then game server, because the game server checks tickets with the public key
 * the running backend supplies. The resulting addresses and key are collected in endpoints_, which
 * companions and the client's server list read. Stop takes everything down in the reverse
 * direction, and it also cleans up after a Start that gave up halfway, through the destructor.
 */
#include "scenes/EmbeddedServers.hpp"

#include "ReceiptSigner.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include "Api.hpp"
#include "BackendService.hpp"
#include "EventLog.hpp"
#include "GameServer.hpp"
#include "OpenStore.hpp"
#include "Options.hpp"
#include "TicketVerifier.hpp"

namespace arena {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
/// Longest wait of the game server's loop for input, in milliseconds (also how soon it sees Stop).
constexpr int kServerWaitMs = 20;

// Opens a log in the user folder for appending. A symbolic link or anything but a plain file
// there is refused: following it would let whoever placed it have the game write elsewhere.
std::FILE* OpenLog(const std::filesystem::path& file, std::string& error) {
    // O_NOFOLLOW makes a symbolic link as the last path component fail with ELOOP, which the
    // message below singles out. O_NONBLOCK keeps the open from hanging on a named pipe that
    // nobody reads; it has no effect on plain files. A newly created log is readable and writable
    // by its owner alone.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        error = "cannot write the log file " + file.string() +
                (errno == ELOOP ? " (it is a symbolic link)" : ": " + std::string(std::strerror(errno)));
        return nullptr;
    }
    struct stat info {};
    // The check asks the open descriptor, not the path, so it concerns the very file that will be
    // written even if the name is changed meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "cannot write the log file " + file.string() + " (not a plain file)";
        return nullptr;
    }
    // On success the stream owns the descriptor and fclose closes both. On failure the descriptor
    // is still ours and must be closed here.
    std::FILE* f = ::fdopen(fd, "a");
    if (!f) {
        ::close(fd);
        error = "cannot write the log file " + file.string();
    }
    return f;
}

}  // namespace

std::vector<HostConfig> ServerListWith(const HostConfig& first, const std::vector<HostConfig>& authored) {
    std::vector<HostConfig> out;
    const bool hasFirst = !first.hostList.empty() && !first.hostList.front().ipToConnect.empty();
    if (hasFirst) out.push_back(first);
    for (const HostConfig& entry : authored) {
        if (hasFirst && !entry.hostList.empty() && entry.hostList.front().ipToConnect == first.hostList.front().ipToConnect &&
            entry.hostList.front().port == first.hostList.front().port)
            continue;
        out.push_back(entry);
    }
    return out;
}

// Each early return destroys `s`, and its destructor calls Stop, so whatever has been started up
// to then is joined and closed. Every resource must therefore be stored in `s` as soon as it
// exists.
std::unique_ptr<EmbeddedServers> EmbeddedServers::Start(const EmbeddedSettings& settings, std::string& error) {
    std::unique_ptr<EmbeddedServers> s(new EmbeddedServers());
    std::error_code ec;
    std::filesystem::create_directories(settings.folder, ec);
    if (ec) {
        error = "cannot create the embedded servers' folder " + settings.folder.string() + ": " + ec.message();
        return nullptr;
    }
    // Also narrows a folder that existed before, since it holds the database and the signing keys.
    std::filesystem::permissions(settings.folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 ec);
    std::FILE* backendOut = settings.log;
    std::FILE* serverOut = settings.log;
    if (!settings.log) {
        // Stored in the owned members at once, so that Stop closes the files even if a later step
        // fails. A stream passed in through settings.log stays the caller's and is not closed
        // here.
        if (!(s->ownedBackendLog_ = backendOut = OpenLog(settings.folder / "backend.log", error))) return nullptr;
        if (!(s->ownedServerLog_ = serverOut = OpenLog(settings.folder / "server.log", error))) return nullptr;
    }

    // The web backend: its database and ticket key beside the player's saved data, publishing
    // this client's version number.
    backend::BackendConfig config;
    config.database = "sqlite:" + (settings.folder / "backend.db").string();
    config.databaseConnections = 2;
    config.signingKeyPath = (settings.folder / "backend-signing.key").string();
    config.server.bind = kLoopback;
    // Port 0 lets the system pick a free port; the real number is known only after Bind and is
    // read back with Port().
    config.server.port = 0;
    config.server.threads = 2;
    config.api.gameId = settings.gameId;
    if (!settings.testClockFile.empty()) config.testClockFile = settings.testClockFile.string();
    if (settings.signatureWindow > 0) config.api.signatureWindow = settings.signatureWindow;
    // The game server's score-receipt key, made on first use beside the backend's; the backend
    // trusts receipts signed with it, so that ranking scores can be uploaded.
    const std::string receiptKeyFile = (settings.folder / "server-receipt.key").string();
    if (settings.gameServer) {
        // This signer serves only to make sure the key file exists and to read its public half,
        // which the backend's configuration needs before the backend is built. The game server
        // later receives the path of the same file.
        server::ReceiptSigner receipts;
        bool created = false;
        if (!receipts.Open(receiptKeyFile, created, error)) {
            error = "the embedded game server's receipt key: " + error;
            return nullptr;
        }
        auto key = engine::signin::PublicKey::FromHex(receipts.PublicHex());
        if (key) config.api.receiptKeys.push_back(*key);
    }
    try {
        {
            // The inner block releases this store before the backend opens its own on the same
            // database.
            auto store = backend::OpenSqliteStore(config.database);
            // Written at each start, so a database kept from an earlier run publishes the current
            // version, and a redirect stored in it is removed.
            store->SetSetting(backend::setting::kVersion, std::to_string(settings.version));
            store->ClearSetting(backend::setting::kRedirect);
            if (!settings.dailyPacks.empty()) {
                std::string packs;
                for (const std::string& p : settings.dailyPacks) packs += (packs.empty() ? "" : ",") + p;
                store->SetSetting(backend::setting::kDailyPacks, packs);
            }
            for (const EmbeddedSettings::Code& c : settings.codes) {
                backend::RedeemCode code;
                code.code = c.code;
                // The character id alone decides the kind: a code with an id rewards a character
                // even if it also names an amount.
                code.kind = c.characterId.empty() ? backend::RewardKind::kMoney : backend::RewardKind::kCharacter;
                code.coinType = c.coinType;
                code.amount = c.amount;
                code.characterId = c.characterId;
                code.createdAt = static_cast<std::int64_t>(std::time(nullptr));
                store->CreateCode(code);  // false: it exists already (its uses are kept)
            }
        }
        s->backendLog_ = std::make_unique<backend::RequestLog>(backendOut);
        s->backend_ = std::make_unique<backend::BackendService>(config, backend::OpenSqliteStore(config.database),
                                                                 *s->backendLog_);
    } catch (const std::exception& e) {
        error = std::string("the embedded web backend cannot start: ") + e.what();
        return nullptr;
    }
    // Binding happens on the calling thread, so that a failure can be reported through `error` and
    // the port is known before the endpoints are filled in.
    if (!s->backend_->Bind()) {
        error = "the embedded web backend cannot listen on " + std::string(kLoopback);
        return nullptr;
    }
    s->endpoints_.backendBase = "http://" + std::string(kLoopback) + ":" + std::to_string(s->backend_->Port());
    s->endpoints_.ticketKeyHex = s->backend_->PublicKeyHex();
    // The thread uses a bare pointer, so backend_ may be reset only after this thread has been
    // joined, as Stop does.
    s->backendThread_ = std::thread([b = s->backend_.get()] { b->Run(); });

    if (!settings.gameServer) return s;

    // The game server, trusting the tickets of the backend above.
    server::Settings game;
    game.bindAddress = kLoopback;
    game.port = 0;
    game.ticketKey = s->endpoints_.ticketKeyHex;
    game.statsIntervalSeconds = 0;
    game.receiptKeyFile = receiptKeyFile;
    if (!settings.dataDir.empty()) game.gameData = settings.dataDir.string();
    std::unique_ptr<server::TicketVerifier> verifier = server::MakeTicketVerifier(game.ticketKey, error);
    if (!verifier) {
        error = "the embedded game server cannot check tickets: " + error;
        return nullptr;
    }
    s->serverLog_ = std::make_unique<server::EventLog>(serverOut);
    // Held locally until it has started, so server_, and with it HasGameServer(), never stands for
    // a server that failed to start.
    auto gameServer = std::make_unique<server::GameServer>(game, *s->serverLog_, std::move(verifier));
    std::string why;
    if (!gameServer->Start(why)) {
        error = "the embedded game server cannot start: " + why;
        return nullptr;
    }
    s->server_ = std::move(gameServer);
    s->endpoints_.gameServer = Host{kLoopback, static_cast<int>(s->server_->Port())};
    // The stop flag is a member of the heap object, whose address stays the same when the owning
    // pointer is returned. Relaxed loads suffice because the flag carries no other data; the join
    // in Stop does the synchronising. The loop ends at the latest one RunOnce after the flag is
    // set.
    s->serverThread_ = std::thread([server = s->server_.get(), stop = &s->stopServer_] {
        while (!stop->load(std::memory_order_relaxed)) server->RunOnce(kServerWaitMs);
    });
    return s;
}

EmbeddedServers::~EmbeddedServers() { Stop(); }

// Without a game server the entry has an empty host list, which ServerListWith treats as no first
// entry.
HostConfig EmbeddedServers::ServerEntry() const {
    HostConfig entry;
    entry.country = kServerLabel;
    entry.icon = kServerIcon;
    if (HasGameServer()) entry.hostList.push_back(endpoints_.gameServer);
    return entry;
}

// A companion whose Start fails is destroyed without a call to Stop, so Start must clean up after
// itself before it returns false.
bool EmbeddedServers::AddCompanion(std::unique_ptr<IEmbeddedCompanion> companion, std::string& error) {
    if (!companion) {
        error = "no companion given";
        return false;
    }
    if (!HasGameServer() || stopped_) {
        error = "no embedded game server runs";
        return false;
    }
    if (!companion->Start(endpoints_, error)) return false;
    companions_.push_back(std::move(companion));
    return true;
}

// Setting stopped_ first turns a second call, such as the destructor's, into a no-op. The flag is
// a plain bool, so calls must come from one thread. Companions go first, latest added first, while
// the servers they talk to still run.
void EmbeddedServers::Stop() {
    if (stopped_) return;
    stopped_ = true;
    for (auto it = companions_.rbegin(); it != companions_.rend(); ++it) (*it)->Stop();
    companions_.clear();
    if (serverThread_.joinable()) {
        stopServer_ = true;
        serverThread_.join();
    }
    // Comes after the join, so Shutdown never overlaps a RunOnce on the server thread.
    if (server_) server_->Shutdown();
    server_.reset();
    if (backend_) backend_->Stop();
    if (backendThread_.joinable()) backendThread_.join();
    backend_.reset();
    // The servers were built with references to these logs, and the logs write to the files closed
    // below; hence servers, logs, files in this order.
    backendLog_.reset();
    serverLog_.reset();
    if (ownedBackendLog_) std::fclose(ownedBackendLog_);
    if (ownedServerLog_) std::fclose(ownedServerLog_);
    ownedBackendLog_ = ownedServerLog_ = nullptr;
}

}  // namespace arena
