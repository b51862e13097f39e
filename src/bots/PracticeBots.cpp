/*
 * Runs the practice room's bots on a background thread against the embedded game server. Start
 * turns the settings and the endpoint into bot options and launches the runner. Stop raises the
 * flag the run watches and waits for the thread to end.
 */
#include "bots/PracticeBots.hpp"

#include <cstdio>

#include "bots/FullRun.hpp"
#include "bots/LightRun.hpp"
#include "arena/ArenaData.hpp"
#include "core/GameData.hpp"

namespace arena::bots {
namespace {
constexpr double kLongestRunSeconds = 86400.0;
}

PracticeBots::~PracticeBots() {
    // Destroying a joinable std::thread terminates the program, and the runner still uses this
    // object's members.
    Stop();
}

bool PracticeBots::Start(const EmbeddedEndpoints& endpoints, std::string& error) {
    // Stays true even after the run has ended by itself, so Stop must come before another Start.
    if (runner_.joinable()) {
        error = "the practice room's bots already run";
        return false;
    }
    if (endpoints.gameServer.port <= 0 || endpoints.gameServer.ipToConnect.empty()) {
        error = "no game server runs for the practice room";
        return false;
    }
    options_ = BotOptions{};
    options_.host = endpoints.gameServer.ipToConnect;
    options_.port = static_cast<std::uint16_t>(endpoints.gameServer.port);
    options_.count = std::max(1, settings_.count);
    options_.rooms = 1;
    options_.roomCapacity = settings_.seats;
    options_.map = settings_.map;
    options_.roomName = settings_.roomName;
    options_.light = settings_.light;
    options_.seconds = kLongestRunSeconds;
    // Stop leaves the flag set, so it must be cleared before the new thread reads it.
    stop_ = false;
    runner_ = std::thread([this] {
        BotReport report;
        std::string why;
        if (options_.light)
            report = RunLightBots(options_, stop_);
        else if (!RunFullBots(options_, stop_, report, why))
            std::fprintf(stderr, "arena: the practice room's bots stopped: %s\n", why.c_str());
    });
    return true;
}

void PracticeBots::Stop() {
    stop_ = true;
    if (runner_.joinable()) runner_.join();
}

PracticeBotSettings PracticeRoomFor(const GameData& data) {
    PracticeBotSettings settings;
    const Map* map = data.arena ? data.arena->maps.GetData(settings.map) : nullptr;
    // The bots must fit: a map for 2 players with 3 bots gets 3 seats. Without arena data or the
    // map, the default seats stay.
    if (map) settings.seats = std::max(map->playerQuantity, settings.count);
    return settings;
}

std::unique_ptr<IEmbeddedCompanion> MakePracticeBots(const GameData& data) {
    return std::make_unique<PracticeBots>(PracticeRoomFor(data));
}

}  // namespace arena::bots
