#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace arena::backend {

/// Ranking replies kept for a short time. Uploads through this process drop the affected
/// boards at once; uploads through other processes sharing the database show after the
/// time-to-live.
class RankingCache {
 public:
  /// A ttl of zero disables caching.
  RankingCache(std::chrono::milliseconds ttl, std::size_t maxEntries = 4096);

  /// The generation to hand to Put for a reply computed from now on.
  std::uint64_t Generation() const { return generation_.load(); }
  /// The cached reply of a board, period and period start, when fresh.
  std::optional<std::string> Get(const std::string& board, const std::string& period,
                                 std::int64_t start) const;
  /// Keeps a reply computed at generation; ignored when an upload happened meanwhile.
  void Put(const std::string& board, const std::string& period, std::int64_t start,
           std::string body, std::uint64_t generation);
  /// Drops every cached reply of a board.
  void Invalidate(const std::string& board);

 private:
  struct Entry {
    std::string board;
    std::string body;
    std::chrono::steady_clock::time_point expires;
  };
  static std::string Key(const std::string& board, const std::string& period, std::int64_t start);

  std::chrono::milliseconds ttl_;
  std::size_t maxEntries_;
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
  std::atomic<std::uint64_t> generation_{0};
};

}  // namespace arena::backend
