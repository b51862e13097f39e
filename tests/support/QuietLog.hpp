#pragma once

#include <string_view>

#include "platform/core/Log.hpp"

namespace test_support {

/// Silences the log echo for a test and clears this thread's capture before and after.
class QuietLog {
public:
    QuietLog() {
        engine::LogSink::Current().SetEcho(false);
        engine::LogSink::Current().Clear();
    }
    ~QuietLog() {
        engine::LogSink::Current().SetEcho(true);
        engine::LogSink::Current().Clear();
    }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

    /// Whether a line captured since the start (or the last Clear) contains text.
    bool Contains(std::string_view text) const { return engine::LogSink::Current().Contains(text); }
    /// Forgets what was captured so far.
    void Clear() const { engine::LogSink::Current().Clear(); }
};

}  // namespace test_support
