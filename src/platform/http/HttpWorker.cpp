/*
 * Runs a client's transfers on one background thread that owns a libcurl multi handle. Submit and
 * Cancel only append to lists under the mutex and wake the thread. Run swaps those lists out,
 * turns each job into a Transfer, drives the running ones together and passes each finished reply
 * to the sink with the mutex released. Everything else about a transfer is touched by that thread
 * alone, so the lists and the stop flag are the only state that needs the lock.
 */
#include "platform/http/HttpWorker.hpp"

#include "platform/http/CurlLibrary.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace engine::http_detail {
namespace {

// Loopback traffic (the embedded backend, tests) never goes through a configured proxy.
constexpr const char* kNoProxy = "localhost,127.0.0.1,::1";

// A throw leaves the once flag unset, so the next Worker tries the initialisation again.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (Curl().global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl could not be initialised");
    });
}

/// One running transfer and the buffers libcurl writes into.
struct Transfer {
    Job job;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    // The easy handle goes first because it still refers to the header list. Run detaches the
    // handle from the multi handle before a Transfer is destroyed.
    ~Transfer() {
        if (easy) Curl().easy_cleanup(easy);
        if (headers) Curl().slist_free_all(headers);
    }
};

// libcurl calls this for each piece of the body; returning any count other than the one offered
// ends the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    // The inner min keeps the unsigned subtraction from wrapping. With a limit of 1000 and 900
    // bytes held, 100 more are accepted and 101 are refused.
    if (length > t->job.settings.maxReplyBytes - std::min(t->body.size(), t->job.settings.maxReplyBytes)) {
        t->tooLarge = true;
        return 0;  // makes libcurl end the transfer with a write error
    }
    t->body.append(data, length);
    return length;
}

// Stops setting options at the first failure. libcurl keeps raw pointers to the Transfer, its
// error buffer and its body, so the object must not move afterwards; Run holds it by unique_ptr
// for that reason.
bool Configure(Transfer& t) {
    CURL* e = t.easy;
    const HttpSettings& s = t.job.settings;
    bool ok = Curl().easy_setopt(e, CURLOPT_URL, t.job.url.c_str()) == CURLE_OK;
    ok = ok && Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && Curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, s.maxRedirects > 0 ? 1L : 0L) == CURLE_OK;
    ok = ok && Curl().easy_setopt(e, CURLOPT_MAXREDIRS, s.maxRedirects) == CURLE_OK;
    // Keeps libcurl from using signals for time-outs, which would be unsuitable off the main
    // thread.
    ok = ok && Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && Curl().easy_setopt(e, CURLOPT_FORBID_REUSE, s.keepAlive ? 0L : 1L) == CURLE_OK;
    ok = ok && Curl().easy_setopt(e, CURLOPT_NOPROXY, kNoProxy) == CURLE_OK;
    // libcurl reads 0 as its default connect time-out, and as no limit at all for the whole
    // request, so zero and negative settings become 1 ms.
    ok = ok && Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, s.connectTimeoutMs)) == CURLE_OK;
    ok = ok && Curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, std::max(1L, s.requestTimeoutMs)) == CURLE_OK;
    // Refuses a reply whose announced length is too large before its body is read; WriteBody
    // catches those that announce none.
    ok = ok && Curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.maxReplyBytes)) == CURLE_OK;
    ok = ok && Curl().easy_setopt(e, CURLOPT_USERAGENT, s.userAgent.c_str()) == CURLE_OK;
    ok = ok && Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody) == CURLE_OK;
    ok = ok && Curl().easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK;
    ok = ok && Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText) == CURLE_OK;
    ok = ok && Curl().easy_setopt(e, CURLOPT_PRIVATE, &t) == CURLE_OK;
    if (t.job.post) {
        // No "Expect: 100-continue" round trip before the body.
        t.headers = Curl().slist_append(t.headers, "Expect:");
        t.headers = Curl().slist_append(t.headers, "Content-Type: application/x-www-form-urlencoded");
        ok = ok && t.headers != nullptr;
        ok = ok && Curl().easy_setopt(e, CURLOPT_HTTPHEADER, t.headers) == CURLE_OK;
        // The explicit size spares libcurl a strlen, so a body holding a zero byte is sent whole.
        // The next option also turns the request into a POST and does not copy the text.
        ok = ok && Curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.job.body.size())) == CURLE_OK;
        ok = ok && Curl().easy_setopt(e, CURLOPT_POSTFIELDS, t.job.body.c_str()) == CURLE_OK;
    } else {
        ok = ok && Curl().easy_setopt(e, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    }
    return ok;
}

// Moves the body out of the Transfer, so it can be called once per transfer. A redirect that is
// not followed still counts as a reply: 302 gives HttpError with its body.
HttpReply ReplyOf(Transfer& t, CURLcode code) {
    HttpReply reply;
    if (code == CURLE_OK) {
        long status = 0;
        Curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        reply.status = static_cast<int>(status);
        reply.outcome = status >= 200 && status < 300 ? HttpOutcome::Ok : HttpOutcome::HttpError;
        reply.body = std::move(t.body);
        return reply;
    }
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT: reply.outcome = HttpOutcome::Timeout; break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT: reply.outcome = HttpOutcome::ConnectFailed; break;
        case CURLE_FILESIZE_EXCEEDED: reply.outcome = HttpOutcome::TooLarge; break;
        // A write error alone does not tell why WriteBody stopped; the flag separates an oversized
        // reply from other failures.
        case CURLE_WRITE_ERROR: reply.outcome = t.tooLarge ? HttpOutcome::TooLarge : HttpOutcome::Failed; break;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: reply.outcome = HttpOutcome::InvalidAddress; break;
        default: reply.outcome = HttpOutcome::Failed; break;
    }
    reply.error = t.errorText[0] ? std::string(t.errorText) : std::string(Curl().easy_strerror(code));
    return reply;
}

}  // namespace

// The thread starts last, since Run uses multi_ at once.
Worker::Worker(Sink sink, long maxConnectionsPerHost) : sink_(std::move(sink)) {
    GlobalInit();
    multi_ = Curl().multi_init();
    if (!multi_) throw std::runtime_error("libcurl multi handle could not be created");
    Curl().multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, std::max(1L, maxConnectionsPerHost));
    thread_ = std::thread([this] { Run(); });
}

// The wake-up cuts short a poll that could last a second, and the multi handle is freed only after
// the join. The sink must not destroy the Worker, because a thread cannot join itself.
Worker::~Worker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    Curl().multi_wakeup(static_cast<CURLM*>(multi_));
    if (thread_.joinable()) thread_.join();
    Curl().multi_cleanup(static_cast<CURLM*>(multi_));
}

// A wake-up sent while the thread is not polling is remembered and ends its next poll at once, so
// a job queued in mid-pass does not wait.
void Worker::Submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        submitted_.push_back(std::move(job));
    }
    Curl().multi_wakeup(static_cast<CURLM*>(multi_));
}

void Worker::Cancel(HttpRequestId id) {
    {
        std::lock_guard lock(mutex_);
        cancelled_.push_back(id);
    }
    Curl().multi_wakeup(static_cast<CURLM*>(multi_));
}

void Worker::Run() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> active;
    // Detaches the handle before the erase destroys it. Unknown ids are ignored, so cancelling a
    // finished request does nothing.
    auto drop = [&](HttpRequestId id) {
        auto it = active.find(id);
        if (it == active.end()) return;
        Curl().multi_remove_handle(multi, it->second->easy);
        active.erase(it);
    };
    for (;;) {
        std::vector<Job> jobs;
        std::vector<HttpRequestId> cancels;
        {
            std::lock_guard lock(mutex_);
            // Jobs still queued at this point are discarded without a report.
            if (stop_) break;
            jobs.swap(submitted_);
            cancels.swap(cancelled_);
        }
        for (Job& job : jobs) {
            auto t = std::make_unique<Transfer>();
            t->job = std::move(job);
            t->easy = Curl().easy_init();
            const HttpRequestId id = t->job.id;
            if (!t->easy || !Configure(*t) || Curl().multi_add_handle(multi, t->easy) != CURLM_OK) {
                HttpReply reply;
                reply.outcome = HttpOutcome::Failed;
                reply.error = "the request could not be set up";
                sink_(id, std::move(reply));
                continue;
            }
            active.emplace(id, std::move(t));
        }
        // Cancels run after the new jobs are added. In the other order, a job submitted and
        // cancelled within one pass would not be found here and would run on.
        for (HttpRequestId id : cancels) drop(id);

        int running = 0;
        Curl().multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = Curl().multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            Curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            if (!t) continue;
            const CURLcode code = msg->data.result;
            const HttpRequestId id = t->job.id;
            // The reply is built before drop, which destroys the Transfer and its error text. The
            // message is also invalid once its handle is removed, hence the copied result code.
            HttpReply reply = ReplyOf(*t, code);
            drop(id);
            sink_(id, std::move(reply));
        }
        // Sleeps until a socket is ready, a wake-up comes or a second passes; libcurl shortens the
        // wait for its own timers.
        Curl().multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [id, t] : active) Curl().multi_remove_handle(multi, t->easy);
    active.clear();
}

}  // namespace engine::http_detail
