/*
 * While the component lives, a tamper report is logged, remembered in a flag and turned into a
 * quit request with its own exit status.
 */
#include "core/AntiTamper.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/TamperDetector.hpp"

namespace arena {

void AntiTamperHandler::Awake() {
    engine::Engine* e = &engine();
    engine::TamperDetector::SetHandler([this, e](const std::string& reason) {
        engine::Debug::LogError("tampering detected (" + reason + "); the game closes");
        detected_ = true;
        e->RequestQuit(kTamperExitCode);
    });
}

// The handler captures `this`, so it must not outlast the component.
void AntiTamperHandler::OnDestroy() { engine::TamperDetector::SetHandler({}); }

}  // namespace arena
