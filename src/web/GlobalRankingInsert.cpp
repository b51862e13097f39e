/*
 * Keeps the count of one visit and hands it to PendingScores, so that it outlives this object.
 * Increase and SetReceipt store the running visit as open; SaveScore and OnDestroy turn it into a
 * queued entry and set the count to 0, so that the same count is not queued twice. SaveScore and
 * UploadLeftovers then send the queue with the form and address that Configure put in place.
 */
#include "web/GlobalRankingInsert.hpp"

#include "catalogue/Character.hpp"
#include "core/StaticComponents.hpp"
#include "core/UserData.hpp"
#include "platform/core/Log.hpp"
#include "web/PHPInterpreter.hpp"
#include "web/PendingScores.hpp"
#include "web/SocialManager.hpp"
#include "web/WebConfig.hpp"
#include "web/WebRequests.hpp"

namespace arena {
namespace {

std::string UserId() {
    const SocialManager* social = StaticComponents::instance ? StaticComponents::instance->socialManager : nullptr;
    return social ? social->UserId() : std::string();
}

std::string SelectedCharacterId() {
    const StaticComponents* s = StaticComponents::instance;
    const Character* c = s && s->UserData ? s->UserData->SelectedCharacter() : nullptr;
    return c ? c->id : std::string();
}

}  // namespace

void GlobalRankingInsert::Configure(PHPInterpreter* php, const WebConfig& web) {
    const WebRequestConfig& upload = web.Request("scoreUpload");
    _php = php;
    form = upload.form;
    url = web.Url(upload.path);
    signOperation = upload.operation;
    score = web.scoreStart;
    factor = web.scoreFactor;
}

// An empty id keeps the character stored earlier, so a selection that cannot be read does not wipe
// it.
void GlobalRankingInsert::StoreOpen(const std::string& character) {
    if (!character.empty()) character_ = character;
    PendingScores::SetOpen({character_, score.Value(), receipt_});
}

void GlobalRankingInsert::Increase() {
    score += factor.Value();
    StoreOpen(SelectedCharacterId());
}

void GlobalRankingInsert::SetReceipt(const std::string& receipt) {
    if (receipt.empty() || receipt.size() > PendingScores::kMaxReceiptBytes) {
        engine::Debug::LogWarning("score receipt dropped: empty or too long");
        return;
    }
    receipt_ = receipt;
    StoreOpen(SelectedCharacterId());
}

void GlobalRankingInsert::SaveScore(const Character& character) {
    const std::string userId = UserId();
    // A count of 1 or a missing user id returns with count and receipt untouched, so counting can
    // go on.
    if (score.Value() < kMinimumScore || userId.empty()) return;
    // Queued before the open record is cleared, so a stop between the two calls does not lose the
    // visit.
    PendingScores::Enqueue({character.id, score.Value(), receipt_}, kMinimumScore);
    PendingScores::ClearOpen();
    score = 0;
    receipt_.clear();
    if (!_php) {
        engine::Debug::LogError("GlobalRankingInsert: no request runner; the score waits for the next start");
        return;
    }
    ApplyGameId(form);
    PendingScores::UploadQueued(*_php, form, url, signOperation, userId);
}

void GlobalRankingInsert::UploadLeftovers() {
    // Comes first so that a visit left open joins the queue sent below.
    PendingScores::CloseLeftOpen(kMinimumScore);
    if (_php) {
        ApplyGameId(form);
        PendingScores::UploadQueued(*_php, form, url, signOperation, UserId());
    }
}

void GlobalRankingInsert::Start() { UploadLeftovers(); }

// Queues without sending. The character stored with the count is preferred, as SelectedCharacterId
// gives an empty id when the registry is gone.
void GlobalRankingInsert::OnDestroy() {
    if (score.Value() < kMinimumScore) return;
    // Leaving without the pause menu: keep the visit for the upload at the next start.
    PendingScores::Enqueue({character_.empty() ? SelectedCharacterId() : character_, score.Value(), receipt_},
                           kMinimumScore);
    PendingScores::ClearOpen();
    score = 0;
}

}  // namespace arena
