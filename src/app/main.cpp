// The game client program.
#include <csignal>
#include <cstdio>
#include <iostream>

#include "app/GameClient.hpp"
#include "app/Options.hpp"
#include "app/Status.hpp"
#include "core/StaticComponents.hpp"
#include "platform/core/Log.hpp"

#ifndef ARENA_VERSION
#define ARENA_VERSION "0.0.0"
#endif

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

int RunHeadless(arena::GameClient& client, const arena::ClientOptions& options) {
    engine::Engine& e = client.engine();
    const double frame = 1.0 / 60.0;
    double elapsed = 0;
    std::fprintf(stderr, "arena: running headless%s (Ctrl+C to stop)\n",
                 options.seconds > 0 ? (" for " + std::to_string(options.seconds) + " s").c_str() : "");
    while (!g_stop && !e.quitRequested() && (options.seconds <= 0 || elapsed < options.seconds)) {
        e.Tick(frame);
        elapsed += frame;
    }
    return e.quitRequested().value_or(0);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = arena::ParseClientOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "arena: %s\nTry 'arena --help'.\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(arena::ClientUsage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("arena %s\n", ARENA_VERSION);
        return 0;
    }
    if (options->status) engine::LogSink::Current().SetEcho(false);  // stdout carries only the JSON

    auto client = arena::GameClient::Create({options->userDir, options->dataDir}, error);
    if (!client) {
        std::fprintf(stderr, "arena: %s\n", error.c_str());
        return 1;
    }
    arena::StaticComponents* registry = client->StartRegistry();
    if (!registry) {
        std::fprintf(stderr, "arena: the service registry could not be created\n");
        return 1;
    }
    if (auto quit = client->engine().quitRequested()) return *quit;
    if (options->status) {
        std::cout << arena::CollectStatus(*registry).dump() << "\n";
        return 0;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    return RunHeadless(*client, *options);
}
