/*
 * Builds one text line per event and writes it out when the builder object dies. A Line starts
 * with time stamp, level and event name, its chained methods append to one string, and its
 * destructor hands that string to EventLog::Write, which counts and writes it under a lock.
 */
#include "EventLog.hpp"

#include <chrono>
#include <ctime>
#include <mutex>

#include "platform/net/Value.hpp"

namespace arena::server {
namespace {
// Shared by the whole process, so two EventLog objects on the same stream cannot mix their lines.
std::mutex g_writeMutex;

std::string Timestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    // Taken from the same clock reading as the seconds, so both parts belong to one moment; an
    // epoch count of 1700000000123 gives 123.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}
}  // namespace

std::string QuoteForLog(std::string_view text, std::size_t maxBytes) {
    return engine::net::QuoteText(text, maxBytes);
}

EventLog::Line::Line(EventLog& log, std::string_view level, std::string_view event) : log_(log) {
    text_ = Timestamp();
    text_ += ' ';
    text_ += level;
    text_ += " event=";
    text_ += event;
}

EventLog::Line& EventLog::Line::Text(std::string_view key, std::string_view value) {
    text_ += ' ';
    text_ += key;
    text_ += '=';
    text_ += QuoteForLog(value);
    return *this;
}

EventLog::Line& EventLog::Line::Num(std::string_view key, std::int64_t value) {
    text_ += ' ';
    text_ += key;
    text_ += '=';
    text_ += std::to_string(value);
    return *this;
}

EventLog::Line& EventLog::Line::Real(std::string_view key, double value) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.3f", value);
    text_ += ' ';
    text_ += key;
    text_ += '=';
    text_ += buf;
    return *this;
}

EventLog::Line& EventLog::Line::Word(std::string_view key, std::string_view value) {
    text_ += ' ';
    text_ += key;
    text_ += '=';
    text_ += value;
    return *this;
}

EventLog::Line& EventLog::Line::Fields(std::string_view fields) {
    text_ += ' ';
    text_ += fields;
    return *this;
}

// A chained temporary is written at the end of its statement, a named Line at the end of its
// scope.
EventLog::Line::~Line() {
    log_.Write(text_);
}

void EventLog::Write(const std::string& line) {
    std::lock_guard lock(g_writeMutex);
    // Counted before the null test, so a log without a stream still counts lines.
    ++lines_;
    if (!out_) return;
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

}  // namespace arena::server
