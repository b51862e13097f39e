#pragma once
// A full headless bot: a whole game client (engine, saved data, authored data, the game's scenes)
// that joins its room through the client's own session, enters the arena scene "Multiplayer",
// respawns through the arena's screens and fights with a BotDriver on the arena's controls.
// One per thread: the game's registries are per thread.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "bots/BotOptions.hpp"
#include "bots/BotReport.hpp"
#include "bots/LightBot.hpp"

namespace arena {
class GameClient;
class NetworkClient;
class PlayerInstance;
}  // namespace arena

namespace arena::bots {

class BotDriver;

/// One full bot client.
class FullBot {
public:
    /// Bot `index` of room `room` (its leader creates it), keeping its saved data in `userDir`.
    FullBot(int index, int room, bool leader, const BotOptions& options, LightShared& shared,
            std::filesystem::path userDir, std::uint64_t seed);
    ~FullBot();

    /// Creates the client on the calling thread and starts connecting; false (counted as an
    /// error) when the client cannot start.
    bool Start(double nowMs);
    /// Runs one frame of the client and the bot's part in it.
    void Step(double nowMs);
    /// Leaves the match and disconnects (Finished once closed, or after a short grace).
    void Stop(double nowMs);
    /// True once the bot has stopped for good.
    bool Finished() const { return phase_ == Phase::Done || phase_ == Phase::Failed; }
    /// Its counters so far.
    BotTally Tally() const;
    /// True once it entered its room's arena.
    bool EnteredArena() const { return enteredArena_; }
    /// Its room's index.
    int Room() const { return room_; }

private:
    enum class Phase { Idle, Connecting, Lobby, Joining, Arena, Leaving, Done, Failed };
    void Fail(const std::string& why);
    void Arena(double nowMs);

    int index_;
    int room_;
    bool leader_;
    const BotOptions& options_;
    LightShared& shared_;
    std::filesystem::path userDir_;
    /// In a custom room: wears items, colours and techniques drawn from the catalogue.
    void DressAtRandom();
    // Takes the catalogue character (and skin) of the bot's number, so computer players differ.
    void PickFighter();

    std::mt19937_64 rng_;
    std::unique_ptr<arena::GameClient> client_;
    arena::NetworkClient* session_ = nullptr;
    Phase phase_ = Phase::Idle;
    double deadline_ = 0;
    double lastFrameMs_ = 0;
    double respawnAt_ = 0;
    bool connectFailed_ = false;
    bool enteredArena_ = false;
    bool stopping_ = false;
    const void* arenaSeen_ = nullptr;  // the arena registry the driver was made for
    BotDriver* driver_ = nullptr;
    arena::PlayerInstance* fighter_ = nullptr;
    bool fighterDead_ = false;
    bool defeatSeen_ = false;  // the defeat screen was up at the last step
    int killsAtArena_ = 0;
    BotTally tally_;
};

}  // namespace arena::bots
