/*
 * Turns stop signals into one process-wide atomic flag that ordinary code polls.
 */
#include "platform/process/StopSignals.hpp"

#include <csignal>

namespace engine {
namespace {

std::atomic<bool> g_stop{false};
// A lock inside the handler could deadlock if the signal interrupted its holder.
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is raised from a signal handler");

extern "C" void OnStopSignal(int) {
    g_stop.store(true);
}

}  // namespace

void InstallStopSignals() {
    // Flags stay zero, without SA_RESTART, so blocking calls can return EINTR.
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

std::atomic<bool>& StopFlag() {
    return g_stop;
}

bool StopRequested() {
    return g_stop.load();
}

}  // namespace engine
