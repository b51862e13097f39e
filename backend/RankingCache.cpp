#include "RankingCache.hpp"

#include <mutex>

namespace arena::backend {

RankingCache::RankingCache(std::chrono::milliseconds ttl, std::size_t maxEntries)
    : ttl_(ttl), maxEntries_(maxEntries) {}

std::string RankingCache::Key(const std::string& board, const std::string& period,
                              std::int64_t start) {
  return board + '\n' + period + '\n' + std::to_string(start);
}

std::optional<std::string> RankingCache::Get(const std::string& board, const std::string& period,
                                             std::int64_t start) const {
  if (ttl_.count() <= 0) return std::nullopt;
  std::shared_lock lock(mutex_);
  const auto it = entries_.find(Key(board, period, start));
  if (it == entries_.end() || std::chrono::steady_clock::now() >= it->second.expires) {
    return std::nullopt;
  }
  return it->second.body;
}

void RankingCache::Put(const std::string& board, const std::string& period, std::int64_t start,
                       std::string body, std::uint64_t generation) {
  if (ttl_.count() <= 0) return;
  std::unique_lock lock(mutex_);
  if (generation != generation_.load()) return;
  if (entries_.size() >= maxEntries_) entries_.clear();
  entries_[Key(board, period, start)] =
      Entry{board, std::move(body), std::chrono::steady_clock::now() + ttl_};
}

void RankingCache::Invalidate(const std::string& board) {
  std::unique_lock lock(mutex_);
  generation_.fetch_add(1);
  for (auto it = entries_.begin(); it != entries_.end();) {
    it = it->second.board == board ? entries_.erase(it) : std::next(it);
  }
}

}  // namespace arena::backend
