#pragma once

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace arena::backend {

/// The backend's log: whole lines, written from any thread, batched and flushed at least every
/// quarter second so that a busy server does not pay one write per request.
class RequestLog {
public:
    /// Writes to out (not owned; stdout or stderr or an opened file).
    explicit RequestLog(std::FILE* out);
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;
    /// Flushes what is left.
    ~RequestLog();

    /// Adds one line (a newline is appended); the text must already be printable.
    void Line(const std::string& text);
    /// Writes out every buffered line now.
    void Flush();

private:
    void FlushLocked();

    std::FILE* out_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string buffer_;
    bool stopping_ = false;
    std::thread flusher_;
};

/// Current UTC time as "2024-05-29T12:00:00.123Z", for log lines.
std::string LogTimestamp();

}  // namespace arena::backend
