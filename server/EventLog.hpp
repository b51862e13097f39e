#pragma once
// One line per event: UTC time stamp, event name, then key=value fields. Text values are quoted
// and escaped, so nothing a player writes can forge a line or a field.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace arena::server {

/// Writes event lines to a stream.
class EventLog {
public:
    /// A log writing to out (standard output by default).
    explicit EventLog(std::FILE* out = stdout) : out_(out) {}

    /// One line being built; it is written when the object goes away.
    class Line {
    public:
        /// Adds a text field (quoted, escaped, cut at 160 bytes).
        Line& Text(std::string_view key, std::string_view value);
        /// Adds a number field.
        Line& Num(std::string_view key, std::int64_t value);
        /// Adds a number field with decimals.
        Line& Real(std::string_view key, double value);
        /// Adds a bare word field (the caller vouches for its characters).
        Line& Word(std::string_view key, std::string_view value);
        /// Adds ready-made "key=value ..." fields (the caller vouches for their characters).
        Line& Fields(std::string_view fields);
        ~Line();
        Line(const Line&) = delete;
        Line& operator=(const Line&) = delete;

    private:
        friend class EventLog;
        Line(EventLog& log, std::string_view level, std::string_view event);
        EventLog& log_;
        std::string text_;
    };

    /// Starts an informational line for an event.
    Line Info(std::string_view event) { return Line(*this, "info", event); }
    /// Starts a warning line for an event.
    Line Warn(std::string_view event) { return Line(*this, "warn", event); }
    /// Starts an error line for an event.
    Line Error(std::string_view event) { return Line(*this, "error", event); }

    /// Lines written so far.
    std::uint64_t Lines() const { return lines_; }

private:
    void Write(const std::string& line);
    std::FILE* out_;
    std::uint64_t lines_ = 0;
};

/// Quotes and escapes text for a log field.
std::string QuoteForLog(std::string_view text, std::size_t maxBytes = 160);

}  // namespace arena::server
