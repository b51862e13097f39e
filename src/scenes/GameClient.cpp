/*
 * Sets up one client: it loads the game data, opens the player's preferences and creates an engine
 * with its web services, sounds, templates and text translation. The engine and the preferences
 * database are each reached through a process-wide "current" pointer, so MakeCurrent has to run
 * before work is done for a given client. Pictures and sounds are shared between clients and
 * loaded under a lock. After Create, StartRegistry brings up the static components and runs the
 * first frame.
 */
#include "scenes/GameClient.hpp"

#include <unistd.h>

#include <mutex>

#include "catalogue/CatalogueData.hpp"
#include "core/IdiomaConfig.hpp"
#include "core/LocalisationLoader.hpp"
#include "platform/ui/TextLocaliser.hpp"
#include "core/GameData.hpp"
#include "scenes/GameDataLoader.hpp"
#include "core/StaticComponents.hpp"
#include "platform/json/Json.hpp"
#include "platform/prefs/PrefsDatabase.hpp"
#include "platform/prefs/UserDataFolder.hpp"
#include "platform/audio/AudioLibrary.hpp"
#include "platform/render/ArtLibrary.hpp"
#include "scenes/GameTemplates.hpp"
#include "techniques/NamedSound.hpp"
#include "web/WebConfig.hpp"

#ifndef ARENA_DEFAULT_DATA_DIR
#define ARENA_DEFAULT_DATA_DIR "data"
#endif

namespace arena {

// The presence of settings.json marks a usable folder. For /opt/x/bin/arena it tries
// /opt/x/bin/data, then /opt/x/share/arena/data, and at last the path fixed at build time, which
// is returned unchecked.
std::filesystem::path DefaultDataDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (auto candidate : {exe.parent_path() / "data", exe.parent_path().parent_path() / "share/arena/data"})
            if (std::filesystem::exists(candidate / "settings.json", ec)) return candidate;
    }
    return ARENA_DEFAULT_DATA_DIR;
}

namespace {

// Pictures and sounds are made once per process and data folder, and shared by every client.
void LoadSharedPresentation(const GameData& data) {
    static std::mutex mutex;
    static std::filesystem::path loaded;
    std::lock_guard lock(mutex);
    // Only the last folder is remembered, so clients that alternate between two folders load again
    // at each switch. The lock is held for the whole load, and a second client waits until it is
    // complete.
    if (loaded == data.dataDir) return;
    engine::ArtLibrary::LoadShared(data.dataDir / "art");
    engine::AudioLibrary::LoadShared(data.dataDir / "audio.json");
    // Each skin's descriptive words ("anim:<name>/<words>") colour the fighter drawn in the arena,
    // so that it matches the pictures of the store and the menus.
    for (const auto& db : data.catalogue->characterDatabases)
        for (const auto& group : db.database)
            for (const auto& ch : group.Data)
                for (size_t form = 0; form < ch.Data.size(); ++form)
                    for (size_t skin = 0; skin < ch.Data[form].skinData.size(); ++skin) {
                        // For "anim:knight/red cape" the look is "red cape" and the family
                        // "knight". A name without a slash registers neither.
                        const std::string& animator = ch.Data[form].skinData[skin].animator;
                        auto slash = animator.find('/');
                        if (slash == std::string::npos) continue;
                        engine::ArtLibrary::RegisterFighterLook(ch.id, static_cast<int>(form),
                                                                static_cast<int>(skin), animator.substr(slash + 1));
                        // "anim:<family>/…": the family's build and outfit dress the arena fighter.
                        constexpr std::string_view kAnim = "anim:";
                        // The slash must lie beyond the prefix's 5 characters, so "anim:/red"
                        // gives a look but no family.
                        if (animator.rfind(kAnim, 0) == 0 && slash > kAnim.size())
                            engine::ArtLibrary::RegisterFighterFamily(
                                ch.id, animator.substr(kAnim.size(), slash - kAnim.size()));
                    }
    // Set last, so that a load that throws is tried again by the next client.
    loaded = data.dataDir;
}

}  // namespace

std::unique_ptr<GameClient> GameClient::Create(const GameClientConfig& config, std::string& error) {
    std::unique_ptr<GameClient> c(new GameClient());
    std::filesystem::path dataDir = config.dataDir.empty() ? DefaultDataDir() : config.dataDir;
    try {
        c->data_ = LoadGameData(dataDir);
        if (config.presentation) LoadSharedPresentation(*c->data_);
    } catch (const engine::DataError& e) {
        error = std::string("broken game data: ") + e.what();
        return nullptr;
    } catch (const std::exception& e) {
        // A value a reader did not expect to fail on: still a fault of the data, never an abort.
        error = "broken game data in " + dataDir.string() + ": " + e.what();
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
    // From here on, the installers below and the engine's components find this client's engine and
    // preferences as the current ones.
    c->MakeCurrent();
    // A copy, so that the address override does not alter the loaded game data.
    WebConfig web = *c->data_->web;
    if (!config.backendAddress.empty()) web.baseAddress = config.backendAddress;
    InstallWebServices(*c->engine_, web);
    // The library is looked up at each request, not captured, so one loaded later is found too.
    // Without one, as when no presentation was loaded, the result is an empty clip.
    SetSoundClipResolver([](std::string_view name) {
        auto library = engine::AudioLibrary::Shared();
        return library ? library->Clip(name) : engine::AudioClipPtr();
    });
    RegisterGameTemplates(*c->engine_, c->data_);
    // The interface's own texts follow the stored language.
    if (auto tables = c->data_->localisation)
        c->engine_->AddSubsystem(std::make_unique<engine::TextLocaliser>(
            [tables](const std::string& source, engine::TextKind kind) {
                // Read at each lookup, so a changed language setting applies from the next text on
                // without installing a new localiser.
                const int language = IdiomaConfig::StoredLanguage();
                return kind == engine::TextKind::Message ? tables->Message(source, language) : tables->Text(source, language);
            }));
    return c;
}

// Another client may be current by now. This one is made current first, so that what its
// components write during teardown lands in its own database, and prefs_ must outlive the engine
// for the same reason.
GameClient::~GameClient() {
    if (engine_) {
        MakeCurrent();
        engine_.reset();  // components may still write preferences while they are torn down
    }
    // Cleared only if it still points to this client's database, which is about to be destroyed.
    if (engine::PrefsDatabase::Current() == prefs_.get()) engine::PrefsDatabase::SetCurrent(nullptr);
}

// Needs engine_ to exist; the destructor checks that for a client whose creation failed early.
void GameClient::MakeCurrent() {
    engine_->MakeCurrent();
    engine::PrefsDatabase::SetCurrent(prefs_.get());
}

// The tick of zero seconds runs a frame without advancing time. It happens even if there is no
// registry, in which case the result is null.
StaticComponents* GameClient::StartRegistry() {
    MakeCurrent();
    StaticComponents* sc = StaticComponents::Instance();
    if (sc) sc->CreateInstance();
    engine_->Tick(0.0);  // the registry's first frame
    return sc;
}

}  // namespace arena
