/*
 * Creates and starts the one registry of long-lived services. Instance builds it from the template
 * on first use, Awake publishes it and keeps it across scene changes, and Start settles the
 * installation key before running the loading steps, the first of which needs it.
 */
#include "core/StaticComponents.hpp"

#include "core/GameData.hpp"
#include "core/SoundManager.hpp"
#include "core/UserData.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/prefs/Prefs.hpp"

namespace arena {
namespace {
constexpr const char* kKey = "key";
}

StaticComponents* StaticComponents::Instance() {
    if (instance) return instance;
    engine::Engine& e = engine::Engine::Current();
    engine::GameObject* root = e.Instantiate(kTemplateName, {0, 0});
    if (!root) return nullptr;
    root->SetName(kTemplateName);
    // Sets `instance` even if Awake has not done so yet; when the object has no such component,
    // the result stays null.
    if (StaticComponents* sc = root->GetComponent<StaticComponents>()) instance = sc;
    return instance;
}

void StaticComponents::Awake() {
    instance = this;
    engine().DontDestroyOnLoad(&gameObject());
    if (soundManager) soundManager->Initialize();
}

void StaticComponents::Start() {
    // The install key is drawn once per installation and never changes afterwards.
    if (engine::GuardedPrefs::HasKey(kKey)) {
        key = engine::GuardedPrefs::GetString(kKey);
    } else {
        int lo = gameData ? gameData->settings.installKeyMin : 1;
        int hi = gameData ? gameData->settings.installKeyMax : 99999;
        // Range leaves out its upper bound, so hi + 1 lets hi itself be drawn: the defaults 1 and
        // 99999 call Range(1, 100000).
        key = std::to_string(engine::Random::Range(lo, hi + 1));
        engine::GuardedPrefs::SetString(kKey, key);
        engine::Debug::Log("new installation key created");
    }
    engine::TimeState& t = engine().time();
    t.vSyncCount = 0;
    t.targetFrameRate = 60;
    if (loadCurrencies) loadCurrencies(key);
    if (UserData) UserData->Init();
    if (loadMissions) loadMissions();
}

}  // namespace arena
