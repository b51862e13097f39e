#pragma once
// The HTTP client of one engine: requests run on one worker thread of the engine, their replies
// are handed back on the engine's thread in frame step 1.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Subsystem.hpp"
#include "platform/http/HttpTypes.hpp"

namespace engine {

class Engine;

namespace http_detail {
class Worker;
}

/// GET and URL-encoded form POST over libcurl. Every call is made on the engine's thread, and
/// every callback runs there exactly once (unless the request is cancelled), in frame step 1.
class HttpClient final : public Subsystem {
public:
    /// Receives the outcome of one request.
    using Callback = std::function<void(const HttpReply&)>;

    explicit HttpClient(HttpSettings settings = {});
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// The client of `engine`, added with default settings when it has none yet.
    static HttpClient& Of(Engine& engine);
    /// Gives `engine` a client with `settings`, or changes the settings of the one it has (they
    /// apply to requests started afterwards).
    static HttpClient& Install(Engine& engine, const HttpSettings& settings);

    /// Starts a GET of `url`.
    HttpRequestId Get(const std::string& url, Callback done);
    /// Starts a POST of `form` to `url` as an application/x-www-form-urlencoded body.
    HttpRequestId PostForm(const std::string& url, const HttpForm& form, Callback done);
    /// Abandons a request: its callback will not run. Unknown or finished ids are ignored.
    void Cancel(HttpRequestId id);

    /// Requests started and not yet delivered.
    std::size_t Pending() const { return callbacks_.size(); }
    /// The settings new requests use.
    const HttpSettings& settings() const { return settings_; }
    /// Changes the settings for requests started afterwards.
    void SetSettings(const HttpSettings& settings) { settings_ = settings; }

    /// Runs the callbacks of the requests that finished since the last call.
    void DeliverEvents() override;

    /// One finished request as the worker hands it over (internal).
    struct Finished {
        HttpRequestId id = 0;
        HttpReply reply;
    };
    /// Called by the worker thread when a request ends (internal; thread-safe).
    void OnFinished(Finished finished);

private:
    HttpRequestId Start(const std::string& url, bool post, std::string body, Callback done);
    void FinishNow(HttpRequestId id, HttpOutcome outcome, std::string error);

    HttpSettings settings_;
    HttpRequestId nextId_ = 1;
    std::unordered_map<HttpRequestId, Callback> callbacks_;  // engine thread only
    std::mutex finishedMutex_;
    std::vector<Finished> finished_;  // filled by the worker, drained by DeliverEvents
    std::unique_ptr<http_detail::Worker> worker_;  // started with the first request
};

}  // namespace engine
