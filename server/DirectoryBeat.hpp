#pragma once
// The game server's place in the web backend's server directory: a thread that posts a signed
// beat (name, region, public address, players, rooms, version) every few seconds, logs when the
// directory cannot be reached and when it can again, and says goodbye on shutdown. The game goes
// on serving whatever the directory does.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "EventLog.hpp"
#include "platform/signin/DeviceKey.hpp"
#include "platform/signin/ServerBeat.hpp"

namespace arena::server {

/// Who the server says it is in the directory.
struct BeatIdentity {
    std::string name;     ///< shown name
    std::string region;   ///< region tag
    std::string host;     ///< public host
    int port = 0;         ///< public UDP port
    std::string version;  ///< server version
};

/// What posting one beat gave.
struct BeatPostResult {
    bool ok = false;     ///< the directory recorded it
    std::string detail;  ///< why not (status and reason, or the transport's error)
};

/// The directory's address split for the HTTP client: "http://host:port" and a path prefix.
struct DirectoryUrl {
    std::string origin;  ///< scheme, host and port
    std::string prefix;  ///< path before /servers/beat, without a trailing slash (may be empty)
};

/// Parses a directory address (http:// only, no query or fragment); false with why not.
bool ParseDirectoryUrl(const std::string& url, DirectoryUrl& out, std::string& error);

class DirectoryBeat {
public:
    /// Posts one encoded beat; the default posts to the directory over HTTP.
    using Poster = std::function<BeatPostResult(const std::string& beatText)>;

    /// A beat for `identity` signed with `key`, every `intervalMs` through `poster`.
    DirectoryBeat(BeatIdentity identity, engine::signin::KeyPair key, int intervalMs, EventLog& log, Poster poster);
    /// Stops without the leaving beat when Stop was not called.
    ~DirectoryBeat();
    DirectoryBeat(const DirectoryBeat&) = delete;
    DirectoryBeat& operator=(const DirectoryBeat&) = delete;

    /// The HTTP poster for a parsed directory address (2 s to connect, 3 s for the reply).
    static Poster HttpPoster(const DirectoryUrl& url);

    /// Starts the beating thread; the first beat goes out at once.
    void Start();
    /// The figures the next beat reports (any thread).
    void Update(int players, int rooms);
    /// Stops the thread and posts a leaving beat (one try), so the server leaves the list at once.
    void Stop();

    /// The beat as it would be sent now (for the thread and for tests).
    engine::signin::ServerBeat NextBeat(bool leaving);
    /// Beats the directory recorded so far.
    std::uint64_t Recorded() const { return recorded_.load(); }

private:
    void Run();
    void PostOne(bool leaving);

    BeatIdentity identity_;
    engine::signin::KeyPair key_;
    int intervalMs_;
    EventLog& log_;
    Poster poster_;
    std::atomic<int> players_{0};
    std::atomic<int> rooms_{0};
    std::int64_t seq_ = 0;  // beating thread (and Stop, after the join)
    bool failing_ = false;
    std::uint64_t failures_ = 0;
    std::atomic<std::uint64_t> recorded_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace arena::server
