#include "platform/prefs/TamperDetector.hpp"

#include "platform/core/Log.hpp"

namespace engine {
namespace {
thread_local TamperDetector::Handler t_handler;
thread_local bool t_inHandler = false;
}  // namespace

void TamperDetector::SetHandler(Handler handler) {
    t_handler = std::move(handler);
}

void TamperDetector::Report(const std::string& reason) {
    // A handler that itself trips a check (for example by reading a guarded value) must not recurse.
    if (!t_handler || t_inHandler) {
        Debug::LogError("Tampering detected: " + reason);
        return;
    }
    struct Guard {
        Guard() { t_inHandler = true; }
        ~Guard() { t_inHandler = false; }
    } guard;
    Handler handler = t_handler;  // the handler may replace itself while it runs
    handler(reason);
}

}  // namespace engine
