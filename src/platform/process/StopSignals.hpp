#pragma once
// The polite stop of a long-running program: SIGINT and SIGTERM raise a flag its main loop polls.
#include <atomic>

namespace engine {

/// Makes SIGINT and SIGTERM raise the stop flag, and ignores SIGPIPE (a peer that went away is an
/// error to handle where it happens, not a reason to die).
void InstallStopSignals();

/// The process's stop flag (raised by the signals above; a loop may also raise it itself).
std::atomic<bool>& StopFlag();

/// True once a stop was asked for.
bool StopRequested();

}  // namespace engine
