/*
 * Each thread writes to its own sink, which stores the entry first and then echoes it to standard
 * error unless the thread or the process is muted.
 */
#include "platform/core/Log.hpp"

#include <atomic>
#include <cstdio>

namespace engine {
namespace {
std::atomic<bool> g_echoDefault{true};
std::mutex g_stderrMutex;
}  // namespace

void SetLogEchoDefault(bool echo) { g_echoDefault = echo; }

LogSink& LogSink::Current() {
    thread_local LogSink sink;
    return sink;
}

void LogSink::Write(LogLevel level, std::string_view text) {
    if (captureLimit_ > 0) {
        // Dropping half at once avoids shifting the vector on every write: at the default limit,
        // 10000 stored entries lose the oldest 5000, leaving 5001 after the push.
        if (entries_.size() >= captureLimit_) entries_.erase(entries_.begin(), entries_.begin() + captureLimit_ / 2);
        entries_.push_back({level, std::string(text)});
    }
    if (!echo_ || !g_echoDefault) return;
    static const char* const kLevel[] = {"info", "warning", "error"};
    // Sinks are per thread, but standard error is shared.
    std::lock_guard lock(g_stderrMutex);
    std::fprintf(stderr, "%s[%s] %.*s\n", prefix_.c_str(), kLevel[static_cast<int>(level)],
                 static_cast<int>(text.size()), text.data());
}

bool LogSink::Contains(std::string_view needle) const {
    for (const auto& e : entries_)
        if (e.text.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace engine
