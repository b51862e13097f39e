#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace arena::backend {

/// Ranking replies kept for a short time. When a reply grows old, one reader recomputes it while
/// the others keep getting the old one, so that a busy table costs one query per time-to-live
/// rather than a burst of them. Uploads through this process drop the affected boards at once;
/// uploads through other processes sharing the database show after the time-to-live.
class RankingCache {
public:
    /// What Get found.
    struct Lookup {
        std::optional<std::string> body;  ///< the reply to send; none: compute it and Put it
        std::uint64_t generation = 0;     ///< hand this to Put
    };

    /// A ttl of zero disables caching.
    explicit RankingCache(std::chrono::milliseconds ttl, std::size_t maxEntries = 4096);

    /// The cached reply of a board, period and period start, or the duty to compute it.
    Lookup Get(const std::string& board, const std::string& period, std::int64_t start);
    /// Keeps a reply computed after a Get that gave generation; ignored when an upload
    /// happened meanwhile.
    void Put(const std::string& board, const std::string& period, std::int64_t start, std::string body,
             std::uint64_t generation);
    /// Drops every cached reply of a board.
    void Invalidate(const std::string& board);

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        std::string board;
        std::string body;
        Clock::time_point expires;
        Clock::time_point refreshing{};  ///< when a reader set out to recompute it; zero if none
    };
    static std::string Key(const std::string& board, const std::string& period, std::int64_t start);

    std::chrono::milliseconds ttl_;
    std::size_t maxEntries_;
    std::shared_mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    std::atomic<std::uint64_t> generation_{0};
};

}  // namespace arena::backend
