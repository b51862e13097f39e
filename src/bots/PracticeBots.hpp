#pragma once
// The computer players of the practice room: a few bots that open a room on the game server the
// game runs in its own process and fight there until the game stops, so a player who joins the
// room has opponents at once.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "bots/BotOptions.hpp"
#include "scenes/EmbeddedServers.hpp"

namespace arena {
struct GameData;
}

namespace arena::bots {

/// How the practice room is peopled.
struct PracticeBotSettings {
    int count = 3;                      ///< bots in the room
    int seats = 10;                     ///< the room's capacity (room left for players)
    int map = 0;                        ///< index of the room's map
    std::string roomName = "Practice";  ///< the room's name (its number follows)
    bool light = false;                 ///< protocol-level bots instead of full clients
};

/// Runs the practice room's bots beside the embedded servers.
class PracticeBots final : public IEmbeddedCompanion {
public:
    /// Bots as `settings` says.
    explicit PracticeBots(PracticeBotSettings settings = {}) : settings_(std::move(settings)) {}
    ~PracticeBots() override;

    /// Starts the bots against the embedded game server (in the background); false with a reason
    /// when there is no game server to play on.
    bool Start(const EmbeddedEndpoints& endpoints, std::string& error) override;
    /// Lets the bots leave and waits for them.
    void Stop() override;

private:
    PracticeBotSettings settings_;
    BotOptions options_;
    std::atomic<bool> stop_{false};
    std::thread runner_;
};

/// The practice room as the game's data has it: on the first map, with as many seats as that map
/// holds (the figure the room list shows after the "/", and the creation form's highest count).
PracticeBotSettings PracticeRoomFor(const GameData& data);

/// The practice room's bots for the game's default (embedded) play.
std::unique_ptr<IEmbeddedCompanion> MakePracticeBots(const GameData& data);

}  // namespace arena::bots
