#pragma once
// The debug log: one line per entry on standard error, and a capture that tests can read.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Severity of a log entry.
enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

/// One captured log entry.
struct LogEntry {
    LogLevel level;
    std::string text;
};

/// Where log entries go: standard error (unless muted) and an in-memory capture per thread.
class LogSink {
public:
    /// The sink of the calling thread (each engine thread has its own capture).
    static LogSink& Current();

    /// Writes one entry.
    void Write(LogLevel level, std::string_view text);
    /// Everything written on this thread since the last Clear().
    const std::vector<LogEntry>& Entries() const { return entries_; }
    /// True when some entry's text contains `needle`.
    bool Contains(std::string_view needle) const;
    /// Forgets the captured entries.
    void Clear() { entries_.clear(); }
    /// Turns the copy to standard error on or off for this thread (the capture always runs).
    void SetEcho(bool echo) { echo_ = echo; }
    /// A prefix put before every echoed line of this thread (for example the client's name).
    void SetPrefix(std::string prefix) { prefix_ = std::move(prefix); }
    /// Keeps at most this many captured entries (oldest dropped first); 0 keeps none.
    void SetCaptureLimit(size_t limit) { captureLimit_ = limit; }

private:
    std::vector<LogEntry> entries_;
    std::string prefix_;
    bool echo_ = true;
    size_t captureLimit_ = 10000;
};

/// The game-facing log calls, in the style of an engine's debug log.
struct Debug {
    /// Logs an informational line.
    static void Log(std::string_view text) { LogSink::Current().Write(LogLevel::Info, text); }
    /// Logs a warning line.
    static void LogWarning(std::string_view text) { LogSink::Current().Write(LogLevel::Warning, text); }
    /// Logs an error line.
    static void LogError(std::string_view text) { LogSink::Current().Write(LogLevel::Error, text); }
};

/// Whether echoed log lines go to standard error at all (process-wide; tests may silence it).
void SetLogEchoDefault(bool echo);

}  // namespace engine
