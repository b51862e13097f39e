#pragma once
// One game client: its engine, its player's saved data and the authored data, started as the game
// starts. The program, the tests and the bots all build clients through this.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Engine.hpp"

namespace engine {
class PrefsDatabase;
}

namespace arena {

struct GameData;
class StaticComponents;

/// What a client needs to start.
struct GameClientConfig {
    std::filesystem::path userDir;  ///< empty: the default user data folder
    std::filesystem::path dataDir;  ///< empty: the built-in data folder
    std::string backendAddress;     ///< empty: the authored web backend address
    /// Pictures and sounds (data/art, data/audio.json): a client that shows and plays nothing
    /// (arena --status) starts without reading them.
    bool presentation = true;

    /// A configuration with these folders and everything else as authored.
    static GameClientConfig For(std::filesystem::path user, std::filesystem::path data) {
        GameClientConfig c;
        c.userDir = std::move(user);
        c.dataDir = std::move(data);
        return c;
    }
};

/// A client: engine, preferences and data bound to the calling thread.
class GameClient {
public:
    /// Opens the user's saved data and loads the authored data. Returns null with a one-line
    /// reason in `error` when either cannot be used (nothing is created or changed then).
    static std::unique_ptr<GameClient> Create(const GameClientConfig& config, std::string& error);
    ~GameClient();

    engine::Engine& engine() { return *engine_; }
    const GameData& data() const { return *data_; }
    engine::PrefsDatabase& prefs() { return *prefs_; }
    const std::filesystem::path& userDir() const { return userDir_; }

    /// Creates the registry as the game's first scene does and runs its first frame
    /// (install key, frame rate, currencies, profile, missions). Returns the registry.
    StaticComponents* StartRegistry();
    /// Binds this client's engine and preferences to the calling thread.
    void MakeCurrent();

private:
    GameClient() = default;
    std::filesystem::path userDir_;
    std::shared_ptr<const GameData> data_;
    std::unique_ptr<engine::PrefsDatabase> prefs_;
    std::unique_ptr<engine::Engine> engine_;
};

/// The data folder used when none is given: next to the program, else the source tree's.
std::filesystem::path DefaultDataDir();

}  // namespace arena
