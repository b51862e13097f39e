#pragma once
// The worker thread behind one HttpClient: runs every transfer of the client with one libcurl
// multi handle. Internal to the HTTP client.
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/HttpTypes.hpp"

namespace engine::http_detail {

/// One request handed to the worker.
struct Job {
    HttpRequestId id = 0;    ///< the client's id of the request
    std::string url;         ///< the address, already checked
    bool post = false;       ///< POST `body` (URL-encoded form) instead of GET
    std::string body;        ///< the encoded form of a POST
    HttpSettings settings;   ///< time-outs and limits in force when the request started
};

/// Runs transfers on its own thread and reports each finished one through `sink` (called on the
/// worker thread).
class Worker {
public:
    using Sink = std::function<void(HttpRequestId, HttpReply)>;

    /// `maxConnectionsPerHost` limits the connections open to one host at once.
    Worker(Sink sink, long maxConnectionsPerHost);
    /// Aborts every transfer still running and joins the thread; no report follows.
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    /// Queues a request (thread-safe).
    void Submit(Job job);
    /// Aborts a request if it is still queued or running; it is not reported (thread-safe).
    void Cancel(HttpRequestId id);

private:
    void Run();

    Sink sink_;
    std::mutex mutex_;
    std::vector<Job> submitted_;
    std::vector<HttpRequestId> cancelled_;
    bool stop_ = false;
    void* multi_ = nullptr;  // CURLM*: used by the thread only, apart from the thread-safe wake-up
    std::thread thread_;
};

}  // namespace engine::http_detail
