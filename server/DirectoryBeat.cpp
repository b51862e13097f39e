/*
 * Keeps the server listed in a web directory by posting signed beats from a thread of its own.
 * Start launches the thread, whose loop builds a beat, signs it, hands it to the poster and then
 * sleeps for the interval. Update only stores the player and room counts as atomics, and the next
 * beat picks them up. The sequence number and the failure state have no lock: they belong to the
 * thread until Stop has joined it and posts the leaving beat itself.
 */
#include "DirectoryBeat.hpp"

#include <httplib.h>

#include "ReceiptSigner.hpp"
#include "platform/signin/Encoding.hpp"

namespace arena::server {
namespace {

// While the directory stays unreachable, one reminder line every this many failed beats.
constexpr std::uint64_t kFailureReminderEvery = 20;

}  // namespace

// Writes to out only after every check has passed. A path of "/api/" gives the prefix "/api", and
// a lone "/" gives an empty one, so the beat path can be appended without a double slash.
bool ParseDirectoryUrl(const std::string& url, DirectoryUrl& out, std::string& error) {
    constexpr std::string_view kScheme = "http://";
    if (url.rfind(kScheme, 0) != 0) {
        error = "--directory wants an http:// address of the web backend (put TLS in front with a proxy)";
        return false;
    }
    if (url.find_first_of("?# \t\r\n") != std::string::npos) {
        error = "--directory wants an address without query, fragment or spaces";
        return false;
    }
    // The search starts behind the scheme, whose own slashes would otherwise be taken for the
    // start of the path.
    const std::size_t slash = url.find('/', kScheme.size());
    const std::string host = url.substr(kScheme.size(), slash == std::string::npos ? std::string::npos : slash - kScheme.size());
    if (host.empty()) {
        error = "--directory has no host";
        return false;
    }
    out.origin = std::string(kScheme) + host;
    out.prefix = slash == std::string::npos ? std::string() : url.substr(slash);
    while (!out.prefix.empty() && out.prefix.back() == '/') out.prefix.pop_back();
    return true;
}

DirectoryBeat::DirectoryBeat(BeatIdentity identity, engine::signin::KeyPair key, int intervalMs, EventLog& log,
                             Poster poster)
    : identity_(std::move(identity)),
      key_(std::move(key)),
      intervalMs_(intervalMs),
      log_(log),
      poster_(std::move(poster)) {}

DirectoryBeat::~DirectoryBeat() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that the thread cannot miss it between testing the flag and going
        // to sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

// The returned function holds its own copy of the address and opens a new client for each beat. It
// blocks for as long as the timeouts allow, so stopping may have to wait for a post in progress.
DirectoryBeat::Poster DirectoryBeat::HttpPoster(const DirectoryUrl& url) {
    return [url](const std::string& beatText) {
        httplib::Client client(url.origin);
        client.set_connection_timeout(2, 0);
        client.set_read_timeout(3, 0);
        client.set_write_timeout(3, 0);
        const std::string body = engine::signin::EncodeFormBody({{"beat", beatText}});
        const auto reply = client.Post(url.prefix + "/servers/beat", body, "application/x-www-form-urlencoded");
        BeatPostResult result;
        if (!reply) {
            result.detail = "no reply from " + url.origin + ": " + httplib::to_string(reply.error());
            return result;
        }
        // Only status 200 counts as recorded; any other status is reported as a failure, with the
        // reason header in brackets if there is one.
        result.ok = reply->status == 200;
        if (!result.ok) {
            const std::string reason = reply->get_header_value("X-Arena-Error");
            result.detail = "status " + std::to_string(reply->status) + (reason.empty() ? "" : " (" + reason + ")");
        }
        return result;
    };
}

// Each call uses up a sequence number, even if the beat is never posted.
engine::signin::ServerBeat DirectoryBeat::NextBeat(bool leaving) {
    engine::signin::ServerBeat beat;
    beat.name = identity_.name;
    beat.region = identity_.region;
    beat.host = identity_.host;
    beat.port = identity_.port;
    beat.players = players_.load();
    beat.rooms = rooms_.load();
    beat.version = identity_.version;
    beat.time = UnixSeconds();
    beat.seq = seq_;
    beat.leaving = leaving;
    // Starts again at 0 once the highest permitted number has been used.
    seq_ = seq_ >= engine::signin::kMaxBeatSeq ? 0 : seq_ + 1;
    return beat;
}

void DirectoryBeat::Update(int players, int rooms) {
    players_.store(players);
    rooms_.store(rooms);
}

void DirectoryBeat::Start() {
    log_.Info("directory")
        .Text("name", identity_.name)
        .Text("region", identity_.region)
        .Text("address", identity_.host + ":" + std::to_string(identity_.port))
        .Num("interval_ms", intervalMs_)
        .Word("key", key_.Public().Hex());
    // Start may be called only once: assigning to a std::thread that is still joinable ends the
    // process, and after Stop the flag stays set, so a new thread would post nothing.
    thread_ = std::thread([this] { Run(); });
}

void DirectoryBeat::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // The lock is released during the post so that Stop can set its flag without waiting for
        // the network. The interval therefore runs from the end of one post to the start of the
        // next.
        lock.unlock();
        PostOne(false);
        lock.lock();
        wake_.wait_for(lock, std::chrono::milliseconds(intervalMs_), [this] { return stopping_; });
    }
}

void DirectoryBeat::PostOne(bool leaving) {
    const engine::signin::ServerBeat beat = NextBeat(leaving);
    const BeatPostResult result = poster_(engine::signin::EncodeBeat(beat, key_));
    if (result.ok) {
        recorded_.fetch_add(1);
        // Success is logged for the first recorded beat, the first after a failure, and the
        // leaving beat; the rest stay quiet.
        if (failing_ || recorded_.load() == 1 || leaving)
            log_.Info("directory-beat").Word("state", leaving ? "left" : "listed").Num("players", beat.players);
        failing_ = false;
        failures_ = 0;
        return;
    }
    ++failures_;
    // The first failure in a row is logged, then every twentieth: failures 1, 20 and 40 give a
    // line, 2 to 19 do not.
    if (!failing_ || failures_ % kFailureReminderEvery == 0 || leaving)
        log_.Warn("directory-beat-failed")
            .Text("reason", result.detail)
            .Num("failures", static_cast<std::int64_t>(failures_))
            .Word("action", leaving ? "stopping" : "still-serving");
    failing_ = true;
}

void DirectoryBeat::Stop() {
    // Without a running thread there is nothing to say goodbye for, so a second call, or one
    // without Start, posts nothing.
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The join comes before the leaving beat because PostOne uses unlocked state, and because no
    // ordinary beat may follow the leaving one.
    thread_.join();
    PostOne(true);
}

}  // namespace arena::server
