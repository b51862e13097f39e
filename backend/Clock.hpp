#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace arena::backend {

/// Source of the current time in Unix seconds (UTC) for every time-dependent decision.
class Clock {
public:
    virtual ~Clock() = default;
    /// The current Unix time in seconds.
    virtual std::int64_t Now() const = 0;
};

/// The system's real-time clock.
class SystemClock final : public Clock {
public:
    std::int64_t Now() const override;
};

/// A clock read from a file holding a decimal Unix time, re-read on every call; for tests that
/// need to move time (days, weeks, months). Keeps the last good value while the file is being
/// rewritten or unreadable; starts from the system time.
class FileClock final : public Clock {
public:
    explicit FileClock(std::string path);
    std::int64_t Now() const override;

private:
    std::string path_;
    mutable std::atomic<std::int64_t> last_;
};

}  // namespace arena::backend
