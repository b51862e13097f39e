#pragma once
// Counting the local player's defeats of others during a visit and uploading the count, backed by
// the game server's receipt of the visit; nothing of it is lost on the way out of a match.
#include <string>

#include "platform/core/Component.hpp"
#include "web/EasyInt.hpp"
#include "web/PHPForm.hpp"

namespace arena {

class Character;
class PHPInterpreter;
struct WebConfig;

/// The arena's ranking score of this visit (the arena registry's `rankingInsert`). The menu holds
/// one too, to upload what an earlier match or run left.
class GlobalRankingInsert : public engine::Component {
public:
    /// Smallest count worth uploading.
    static constexpr int kMinimumScore = 2;

    /// The request runner.
    PHPInterpreter* _php = nullptr;
    /// The upload form (authored; "score", "userId", "uniqueId", "receipt", "gameId" set before the post).
    PHPForm form;
    /// The upload address (authored).
    std::string url;
    /// The count of this visit.
    EasyInt score;
    /// Added per defeat.
    EasyInt factor = 1;
    /// The operation the upload's signature is bound to (authored).
    std::string signOperation = "score";

    /// Takes the upload's form, address, operation and starting values from the web settings.
    void Configure(PHPInterpreter* php, const WebConfig& web);
    /// Counts one defeat of another player; the count is stored at once.
    void Increase();
    /// The game server's newest receipt of this visit; stored at once.
    void SetReceipt(const std::string& receipt);
    /// The receipt held (empty before the first).
    const std::string& Receipt() const { return receipt_; }
    /// Uploads the count for `character` when it is at least 2, the server gave a receipt and the
    /// profile has a user id; the count starts again from 0 afterwards, so a visit is never
    /// uploaded twice. An upload without an answer stays queued for the next start.
    void SaveScore(const Character& character);
    /// Uploads what earlier visits left (also a visit a crash left open).
    void UploadLeftovers();

    /// At start: what earlier runs left is uploaded.
    void Start() override;
    /// The scene ends (a lost connection, a quit): the count is queued for the next start.
    void OnDestroy() override;

private:
    void StoreOpen(const std::string& character);
    std::string receipt_;
    std::string character_;
};

}  // namespace arena
