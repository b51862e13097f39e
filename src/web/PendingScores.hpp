#pragma once
// The ranking scores the web backend has not yet taken, kept in the guarded preferences as they
// grow, so that no way out of a match (the pause menu, the defeat screen, a lost connection, a
// quit, a crash) loses one. Each entry carries the game server's latest receipt of its visit.
#include <optional>
#include <string>
#include <vector>

namespace arena {

class PHPForm;
class PHPInterpreter;

/// One visit's score waiting for the backend.
struct PendingScore {
    std::string character;  ///< the character played
    int score = 0;          ///< the count claimed
    std::string receipt;    ///< the game server's newest receipt of the visit (empty: none yet)
};

/// The preference-backed list of scores to upload.
class PendingScores {
public:
    /// Most finished visits kept (the oldest go first).
    static constexpr std::size_t kMaxQueued = 32;
    /// Longest receipt kept.
    static constexpr std::size_t kMaxReceiptBytes = 1024;

    /// The visit being played, written at once.
    static void SetOpen(const PendingScore& visit);
    /// The visit being played, if one is recorded.
    static std::optional<PendingScore> Open();
    /// Forgets the visit being played.
    static void ClearOpen();
    /// Queues a finished visit for upload (only one worth uploading: at least minimum and with a
    /// receipt); false when it was not queued.
    static bool Enqueue(const PendingScore& visit, int minimum);
    /// Moves a visit left open by an earlier run (a crash, a kill) to the queue.
    static void CloseLeftOpen(int minimum);
    /// The finished visits waiting for upload, oldest first.
    static std::vector<PendingScore> Queued();
    /// Replaces the receipt of a queued visit by a newer one of the same visit (no-op otherwise).
    static void UpdateQueuedReceipt(const std::string& receipt);
    /// Drops a queued visit (by its receipt).
    static void Remove(const std::string& receipt);

    /// Posts every queued visit of userId through php (a request at most every 30 s per visit); a
    /// visit leaves the queue once the backend has answered for it (taken, or refused for good).
    static void UploadQueued(PHPInterpreter& php, PHPForm form, const std::string& url, const std::string& operation,
                             const std::string& userId);
    /// The user id a receipt names (read without checking its signature), empty when unreadable.
    static std::string ReceiptUser(const std::string& receipt);
    /// The visit id a receipt names, the same way.
    static std::string ReceiptVisit(const std::string& receipt);
    /// Whether a reply of the score upload settles the visit (taken, or refused for good).
    static bool Settles(const std::string& reply);
};

}  // namespace arena
