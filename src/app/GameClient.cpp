/*
 * Assembles a game client from game data, user folder, saved preferences, engine and game
 * templates, in that order, giving up with an error text and no client as soon as one of the first
 * three fails. The engine and the preferences are reached through a shared current instance, so
 * MakeCurrent runs before the templates are registered, before the registry starts and again
 * before teardown.
 */
#include "app/GameClient.hpp"

#include <unistd.h>

#include "core/GameData.hpp"
#include "core/StaticComponents.hpp"
#include "platform/json/Json.hpp"
#include "platform/prefs/PrefsDatabase.hpp"
#include "platform/prefs/UserDataFolder.hpp"
#include "scenes/GameTemplates.hpp"

#ifndef ARENA_DEFAULT_DATA_DIR
#define ARENA_DEFAULT_DATA_DIR "data"
#endif

namespace arena {

std::filesystem::path DefaultDataDir() {
    std::error_code ec;
    // An executable at /opt/arena/bin/arena tries /opt/arena/bin/data, then
    // /opt/arena/share/arena/data; a folder counts only if it holds settings.json. Because an
    // error code is passed, a failed lookup moves on instead of throwing.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (auto candidate : {exe.parent_path() / "data", exe.parent_path().parent_path() / "share/arena/data"})
            if (std::filesystem::exists(candidate / "settings.json", ec)) return candidate;
    }
    return ARENA_DEFAULT_DATA_DIR;
}

std::unique_ptr<GameClient> GameClient::Create(const GameClientConfig& config, std::string& error) {
    std::unique_ptr<GameClient> c(new GameClient());
    std::filesystem::path dataDir = config.dataDir.empty() ? DefaultDataDir() : config.dataDir;
    try {
        c->data_ = GameData::Load(dataDir);
    } catch (const engine::DataError& e) {
        error = std::string("broken game data: ") + e.what();
        return nullptr;
    }
    std::string folderError;
    c->userDir_ = engine::UserDataFolder(config.userDir, &folderError);
    if (c->userDir_.empty()) {
        error = "cannot use the user data folder: " + folderError;
        return nullptr;
    }
    auto opened = engine::PrefsDatabase::Open(c->userDir_);
    if (!opened.database) {
        error = "cannot open the saved data in " + c->userDir_.string() + ": " + opened.error;
        return nullptr;
    }
    c->prefs_ = std::move(opened.database);
    c->engine_ = std::make_unique<engine::Engine>();
    c->MakeCurrent();
    RegisterGameTemplates(*c->engine_, c->data_);
    return c;
}

GameClient::~GameClient() {
    // Create can give up before the engine exists, and MakeCurrent would then dereference a null
    // engine_.
    if (engine_) {
        MakeCurrent();
        engine_.reset();  // components may still write preferences while they are torn down
    }
    // prefs_ is still null in a client that Create gave up on, so another client's current
    // database is left alone.
    if (engine::PrefsDatabase::Current() == prefs_.get()) engine::PrefsDatabase::SetCurrent(nullptr);
}

void GameClient::MakeCurrent() {
    engine_->MakeCurrent();
    engine::PrefsDatabase::SetCurrent(prefs_.get());
}

StaticComponents* GameClient::StartRegistry() {
    MakeCurrent();
    StaticComponents* sc = StaticComponents::Instance();
    if (sc) sc->CreateInstance();
    // Without a registry the frame still runs, and null is returned.
    engine_->Tick(0.0);  // the registry's first frame
    return sc;
}

}  // namespace arena
