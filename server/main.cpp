// arena-server: the game server daemon.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DirectoryBeat.hpp"
#include "EventLog.hpp"
#include "GameServer.hpp"
#include "Options.hpp"
#include "ReceiptSigner.hpp"
#include "TicketVerifier.hpp"
#include "platform/process/StopSignals.hpp"

namespace {

/// The directory beat asked for by the settings of a started server; null with no error when the
/// server is unlisted, null with an error when the settings cannot be used.
std::unique_ptr<arena::server::DirectoryBeat> MakeDirectoryBeat(const arena::server::Settings& s, std::uint16_t port,
                                                                arena::server::EventLog& log, std::string& error) {
    using namespace arena::server;
    // Leaves error as it came in, so the caller must pass it empty: main reads a null result with
    // text in error as a failure, and one without as an unlisted server.
    if (s.directoryUrl.empty()) return nullptr;
    DirectoryUrl url;
    if (!ParseDirectoryUrl(s.directoryUrl, url, error)) return nullptr;
    if (s.receiptKeyFile.empty()) {
        error = "--directory needs --receipt-key-file: the key that signs the server's beats";
        return nullptr;
    }
    ReceiptSigner signer;
    bool created = false;
    if (!signer.Open(s.receiptKeyFile, created, error)) return nullptr;
    BeatIdentity identity;
    identity.host = !s.publicHost.empty() ? s.publicHost : s.bindAddress;
    // A wildcard address tells a server where to listen but gives players nothing to connect to,
    // so a listing needs a real host. The test runs on the chosen host, so a wildcard given as the
    // public host is refused too.
    if (identity.host == "0.0.0.0" || identity.host == "::") {
        error = "--directory needs --public-host when listening on every address (--bind " + s.bindAddress + ")";
        return nullptr;
    }
    identity.port = port;
    identity.region = s.region;
    identity.version = ServerVersion();
    // The fallback name joins host and port: host myhost and port 5000 give "arena myhost:5000".
    // With a five-digit port the fixed parts take 12 bytes, which leaves the host 36 of the 48
    // allowed below.
    identity.name = !s.serverName.empty() ? s.serverName : "arena " + identity.host + ":" + std::to_string(port);
    // The same values go through the shared field check before a beat exists, so settings that
    // cannot be listed end the start-up.
    engine::signin::ServerBeat sample;
    sample.name = identity.name;
    sample.region = identity.region;
    sample.host = identity.host;
    sample.port = identity.port;
    sample.version = identity.version;
    if (!engine::signin::BeatFieldsValid(sample)) {
        error = "--server-name (1-48 bytes, no control characters), --region (1-16 of A-Z a-z 0-9 - _) or "
                "--public-host (a host name or address) cannot be listed";
        return nullptr;
    }
    return std::make_unique<DirectoryBeat>(identity, *signer.Key(), s.beatIntervalMs, log,
                                           DirectoryBeat::HttpPoster(url));
}

}  // namespace

int main(int argc, char** argv) {
    using namespace arena::server;
    const CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!cl.error.empty()) {
        std::fprintf(stderr, "arena-server: %s\n(try --help)\n", cl.error.c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    }
    std::string error;
    // Handled before the verifier and the server are made, so printing the key needs neither a
    // usable ticket key nor a free port.
    if (cl.printReceiptKey) {
        ReceiptSigner signer;
        bool created = false;
        if (cl.settings.receiptKeyFile.empty() || !signer.Open(cl.settings.receiptKeyFile, created, error)) {
            std::fprintf(stderr, "arena-server: %s\n",
                         cl.settings.receiptKeyFile.empty() ? "--print-receipt-key needs --receipt-key-file"
                                                            : error.c_str());
            return 2;
        }
        std::printf("%s\n", signer.PublicHex().c_str());
        return 0;
    }
    std::unique_ptr<TicketVerifier> verifier = MakeTicketVerifier(cl.settings.ticketKey, error);
    if (!verifier) {
        std::fprintf(stderr, "arena-server: %s\n", error.c_str());
        return 2;
    }
    engine::InstallStopSignals();
    EventLog log(stdout);
    GameServer server(cl.settings, log, std::move(verifier));
    if (!server.Start(error)) {
        log.Error("start-failed").Text("reason", error);
        return 1;
    }
    // Made after Start because the beat announces the port of the running server. That is also why
    // a failure here must shut the server down before leaving.
    std::unique_ptr<DirectoryBeat> beat = MakeDirectoryBeat(cl.settings, server.Port(), log, error);
    if (!beat && !error.empty()) {
        log.Error("start-failed").Text("reason", error);
        server.Shutdown();
        return 2;
    }
    if (beat) beat->Start();
    // Due at once, so the first pass of the loop already hands the beat its figures.
    auto nextFigures = std::chrono::steady_clock::now();
    while (!engine::StopRequested()) {
        server.RunOnce(200);
        if (beat && std::chrono::steady_clock::now() >= nextFigures) {
            const MetricsSnapshot m = server.Snapshot();
            beat->Update(static_cast<int>(m.players), static_cast<int>(m.rooms));
            // Counted from now and not from the last due time, so a slow pass causes no burst of
            // updates. With passes 200 ms apart, an update at 200 makes the next due at 700: the
            // passes at 400 and 600 skip it and the one at 800 makes it.
            nextFigures = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        }
    }
    log.Info("signal").Word("action", "shutdown");
    if (beat) beat->Stop();
    server.Shutdown();
    return 0;
}
