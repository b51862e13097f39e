/*
 * Hands out stored ranking replies and decides which reader must recompute one. A caller asks Get
 * first; when the lookup has no body, it computes the reply and passes it to Put with the
 * generation Get gave. Invalidate raises that generation, so a result computed from data read
 * before an upload is refused.
 */
#include "RankingCache.hpp"

#include <mutex>

namespace arena::backend {
namespace {

// How long a reader may take to recompute an old reply before another reader tries.
constexpr auto kRefreshGrace = std::chrono::seconds(2);

}  // namespace

RankingCache::RankingCache(std::chrono::milliseconds ttl, std::size_t maxEntries)
    : ttl_(ttl), maxEntries_(maxEntries) {}

std::string RankingCache::Key(const std::string& board, const std::string& period, std::int64_t start) {
    // The newlines keep neighbouring parts apart: "ab" with "c" and "a" with "bc" give different
    // keys.
    return board + '\n' + period + '\n' + std::to_string(start);
}

RankingCache::Lookup RankingCache::Get(const std::string& board, const std::string& period,
                                       std::int64_t start) {
    Lookup lookup;
    lookup.generation = generation_.load();
    if (ttl_.count() <= 0) return lookup;
    const std::string key = Key(board, period, start);
    const auto now = Clock::now();
    {
        std::shared_lock lock(mutex_);
        const auto it = entries_.find(key);
        if (it == entries_.end()) return lookup;
        if (now < it->second.expires) {
            lookup.body = it->second.body;
            return lookup;
        }
    }
    // A shared lock can't be upgraded, so the entry may have been replaced or erased in between;
    // look it up afresh.
    std::unique_lock lock(mutex_);
    lookup.generation = generation_.load();
    const auto it = entries_.find(key);
    if (it == entries_.end()) return lookup;
    Entry& entry = it->second;
    if (now < entry.expires) {
        lookup.body = entry.body;
    } else if (entry.refreshing != Clock::time_point{} && now - entry.refreshing < kRefreshGrace) {
        lookup.body = entry.body;  // someone is recomputing it: the old reply will do meanwhile
    } else {
        entry.refreshing = now;  // this reader recomputes it
    }
    return lookup;
}

void RankingCache::Put(const std::string& board, const std::string& period, std::int64_t start,
                       std::string body, std::uint64_t generation) {
    if (ttl_.count() <= 0) return;
    std::unique_lock lock(mutex_);
    // The generation is shared by all boards, so invalidating another board also discards this
    // body. Checking under the exclusive lock keeps Invalidate from slipping in before the insert.
    if (generation != generation_.load()) return;
    if (entries_.size() >= maxEntries_) entries_.clear();
    entries_[Key(board, period, start)] = Entry{board, std::move(body), Clock::now() + ttl_, {}};
}

void RankingCache::Invalidate(const std::string& board) {
    std::unique_lock lock(mutex_);
    generation_.fetch_add(1);
    for (auto it = entries_.begin(); it != entries_.end();) {
        it = it->second.board == board ? entries_.erase(it) : std::next(it);
    }
}

}  // namespace arena::backend
