/*
 * Pairs each request id with a stored callback and matches it to the reply that later lands in
 * finished_. Start stores the callback, then either settles the request itself through FinishNow
 * or passes it to the worker, which is created on demand and reports through OnFinished. Both ways
 * meet in finished_, so a callback runs from DeliverEvents and not from inside Get or PostForm.
 * finishedMutex_ guards finished_ alone; callbacks_ stays on the engine's thread and decides
 * whether a reply still has a taker.
 */
#include "platform/http/HttpClient.hpp"

#include <exception>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/http/HttpWorker.hpp"

namespace engine {

HttpClient::HttpClient(HttpSettings settings) : settings_(std::move(settings)) {}

HttpClient::~HttpClient() {
    worker_.reset();  // joins the thread: no report can arrive afterwards
}

HttpClient& HttpClient::Of(Engine& engine) {
    if (HttpClient* client = engine.Get<HttpClient>()) return *client;
    return engine.AddSubsystem(std::make_unique<HttpClient>());
}

HttpClient& HttpClient::Install(Engine& engine, const HttpSettings& settings) {
    if (HttpClient* client = engine.Get<HttpClient>()) {
        client->SetSettings(settings);
        return *client;
    }
    return engine.AddSubsystem(std::make_unique<HttpClient>(settings));
}

HttpRequestId HttpClient::Get(const std::string& url, Callback done) {
    return Start(url, false, {}, std::move(done));
}

HttpRequestId HttpClient::PostForm(const std::string& url, const HttpForm& form, Callback done) {
    return Start(url, true, EncodeForm(form), std::move(done));
}

HttpRequestId HttpClient::Start(const std::string& url, bool post, std::string body, Callback done) {
    const HttpRequestId id = nextId_++;
    // Counted before this request is added: with maxPending at 64, the 64th pending request sees
    // 63 entries and passes, while the next sees 64 and is refused. The callback is stored even
    // then, because DeliverEvents needs it to report the refusal.
    const bool full = callbacks_.size() >= settings_.maxPending;
    callbacks_.emplace(id, std::move(done));
    if (full) {
        FinishNow(id, HttpOutcome::Refused, "too many requests pending");
        return id;
    }
    if (!IsHttpAddress(url)) {
        FinishNow(id, HttpOutcome::InvalidAddress, "not an http or https address");
        return id;
    }
    try {
        if (!worker_)
            worker_ = std::make_unique<http_detail::Worker>(
                [this](HttpRequestId finishedId, HttpReply reply) { OnFinished({finishedId, std::move(reply)}); },
                settings_.maxConnectionsPerHost);
        worker_->Submit({id, url, post, std::move(body), settings_});
    } catch (const std::exception& e) {
        Debug::LogError(std::string("HTTP client unavailable: ") + e.what());
        FinishNow(id, HttpOutcome::Failed, e.what());
    }
    return id;
}

void HttpClient::FinishNow(HttpRequestId id, HttpOutcome outcome, std::string error) {
    HttpReply reply;
    reply.outcome = outcome;
    reply.error = std::move(error);
    OnFinished({id, std::move(reply)});
}

void HttpClient::OnFinished(Finished finished) {
    std::lock_guard lock(finishedMutex_);
    finished_.push_back(std::move(finished));
}

void HttpClient::Cancel(HttpRequestId id) {
    // Erasing the callback is what silences the request, even when its reply already waits in
    // finished_.
    if (callbacks_.erase(id) == 0) return;
    if (worker_) worker_->Cancel(id);
}

void HttpClient::DeliverEvents() {
    std::vector<Finished> ready;
    {
        std::lock_guard lock(finishedMutex_);
        // Swapping the list out lets handlers run without the lock, which FinishNow takes again
        // when a handler starts a request that is refused.
        ready.swap(finished_);
    }
    for (Finished& f : ready) {
        auto it = callbacks_.find(f.id);
        if (it == callbacks_.end()) continue;  // cancelled
        // Moved out and erased before the call, since a handler may add or cancel requests and so
        // invalidate the iterator.
        Callback done = std::move(it->second);
        callbacks_.erase(it);
        if (!done) continue;
        try {
            done(f.reply);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("HTTP reply handler failed: ") + e.what());
        }
    }
}

}  // namespace engine
