/*
 * Gathers log lines in one mutex-guarded buffer that is written out when a line brings it to 64
 * KiB, when the flusher thread wakes, or on request.
 */
#include "RequestLog.hpp"

#include <chrono>

#include "Periods.hpp"

namespace arena::backend {
namespace {

constexpr std::size_t kFlushThreshold = 64 * 1024;
constexpr auto kFlushInterval = std::chrono::milliseconds(250);

}  // namespace

RequestLog::RequestLog(std::FILE* out) : out_(out) {
    flusher_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            // No predicate is needed: a spurious wake only flushes sooner, and the loop tests
            // stopping_ again.
            wake_.wait_for(lock, kFlushInterval);
            FlushLocked();
        }
    });
}

RequestLog::~RequestLog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The thread must end before the members it uses are destroyed.
    flusher_.join();
    Flush();
}

void RequestLog::Line(const std::string& text) {
    std::lock_guard lock(mutex_);
    buffer_ += text;
    buffer_.push_back('\n');
    if (buffer_.size() >= kFlushThreshold) FlushLocked();
}

void RequestLog::Flush() {
    std::lock_guard lock(mutex_);
    FlushLocked();
}

void RequestLog::FlushLocked() {
    if (buffer_.empty()) return;
    std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
    std::fflush(out_);
    buffer_.clear();
}

std::string LogTimestamp() {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::string text = FormatUtc(ms / 1000);
    // Adding 1000 and dropping the first digit keeps leading zeros: 7 becomes 1007, then 007.
    const auto millis = std::to_string(1000 + ms % 1000).substr(1);
    text.insert(text.size() - 1, "." + millis);
    return text;
}

}  // namespace arena::backend
