// arena-server: the game server daemon.
#include <cstdio>
#include <string>
#include <vector>

#include "EventLog.hpp"
#include "GameServer.hpp"
#include "Options.hpp"
#include "ReceiptSigner.hpp"
#include "TicketVerifier.hpp"
#include "platform/process/StopSignals.hpp"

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
    while (!engine::StopRequested()) server.RunOnce(200);
    log.Info("signal").Word("action", "shutdown");
    server.Shutdown();
    return 0;
}
