/*
 * Keeps match scores in guarded preferences until the backend settles them. A visit is stored
 * under the open key while it is played, then goes through Enqueue into a JSON queue, which
 * UploadQueued posts for one user id; a settling reply removes the entry. Queue changes read the
 * whole list, edit it and write it back, so no second copy has to be kept in step. Sending times
 * live only in memory behind a mutex, so after a restart a visit may be posted again at once.
 */
#include "web/PendingScores.hpp"

#include <chrono>
#include <map>
#include <mutex>

#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/signin/Encoding.hpp"
#include "web/PHPInterpreter.hpp"

namespace arena {
namespace {

constexpr const char* kOpenKey = "rankingOpenVisit";
constexpr const char* kQueueKey = "rankingQueue";
constexpr auto kResendAfter = std::chrono::seconds(30);

engine::Json ToJson(const PendingScore& v) {
    engine::Json j = engine::Json::object();
    j["character"] = v.character;
    j["score"] = v.score;
    j["receipt"] = v.receipt;
    return j;
}

// A missing, mistyped or out-of-range member rejects the whole entry. An empty receipt passes,
// since an open visit may not have one yet.
std::optional<PendingScore> FromJson(const engine::Json& j) {
    if (!j.is_object()) return std::nullopt;
    auto c = j.find("character"), s = j.find("score"), r = j.find("receipt");
    if (c == j.end() || !c->is_string() || s == j.end() || !s->is_number_integer() || r == j.end() ||
        !r->is_string())
        return std::nullopt;
    PendingScore v;
    v.character = c->get<std::string>();
    // Read as 64 bits so the range test comes before the narrowing: 5000000000 is rejected here
    // instead of being cut down to some other int.
    const auto score = s->get<std::int64_t>();
    if (score < 0 || score > 1'000'000) return std::nullopt;
    v.score = static_cast<int>(score);
    v.receipt = r->get<std::string>();
    if (v.receipt.size() > PendingScores::kMaxReceiptBytes || v.character.size() > 64) return std::nullopt;
    return v;
}

std::vector<PendingScore> ReadQueue() {
    std::vector<PendingScore> out;
    const std::string text = engine::GuardedPrefs::GetString(kQueueKey);
    if (text.empty()) return out;
    auto doc = engine::ParseJson(text);
    if (!doc || !doc->is_array()) {
        engine::Debug::LogWarning("pending ranking scores unreadable; they are dropped");
        return out;
    }
    // One bad entry is skipped alone and the others survive; the next WriteQueue then drops it
    // from the preferences.
    for (const auto& e : *doc)
        if (auto v = FromJson(e)) out.push_back(std::move(*v));
    return out;
}

void WriteQueue(const std::vector<PendingScore>& queue) {
    engine::Json a = engine::Json::array();
    for (const auto& v : queue) a.push_back(ToJson(v));
    if (!engine::GuardedPrefs::SetString(kQueueKey, engine::ToJsonText(a)))
        engine::Debug::LogError("pending ranking scores not stored");
}

// Uploads sent and not yet answered in this run, so that one visit is not posted over and over.
std::mutex g_sentMutex;
std::map<std::string, std::chrono::steady_clock::time_point> g_sent;

}  // namespace

void PendingScores::SetOpen(const PendingScore& visit) {
    if (!engine::GuardedPrefs::SetString(kOpenKey, engine::ToJsonText(ToJson(visit))))
        engine::Debug::LogError("the visit's ranking score was not stored");
}

std::optional<PendingScore> PendingScores::Open() {
    const std::string text = engine::GuardedPrefs::GetString(kOpenKey);
    if (text.empty()) return std::nullopt;
    auto doc = engine::ParseJson(text);
    return doc ? FromJson(*doc) : std::nullopt;
}

void PendingScores::ClearOpen() { engine::GuardedPrefs::DeleteKey(kOpenKey); }

bool PendingScores::Enqueue(const PendingScore& visit, int minimum) {
    if (visit.score < minimum || visit.receipt.empty() || visit.receipt.size() > kMaxReceiptBytes) {
        // Only a score that would have qualified is worth a warning. With a minimum of 10 and no
        // receipt, a score of 4 is turned away silently and 12 is logged.
        if (visit.score >= minimum)
            engine::Debug::LogWarning("ranking score of " + std::to_string(visit.score) +
                                      " not uploaded: the game server gave no receipt of the visit");
        return false;
    }
    std::vector<PendingScore> queue = ReadQueue();
    const std::string id = ReceiptVisit(visit.receipt);
    // A visit queued before is replaced where it stands, keeping its place in the order.
    // Unreadable receipts all give an empty id, so without the test for empty they would count as
    // one visit; they match by their full text only.
    for (auto& q : queue)
        if (q.receipt == visit.receipt || (!id.empty() && ReceiptVisit(q.receipt) == id)) {
            q = visit;
            WriteQueue(queue);
            return true;
        }
    // New visits go to the end, so the front is the oldest: with 32 queued, a 33rd pushes out the
    // first.
    queue.push_back(visit);
    while (queue.size() > kMaxQueued) queue.erase(queue.begin());
    WriteQueue(queue);
    return true;
}

void PendingScores::CloseLeftOpen(int minimum) {
    if (auto open = Open()) {
        engine::Debug::Log("a ranking score of " + std::to_string(open->score) + " was left by an earlier run");
        Enqueue(*open, minimum);
    }
    // Cleared last and whether or not it was queued. If the run ends between the two steps, the
    // next one queues the same receipt again, which replaces the entry instead of doubling it.
    ClearOpen();
}

std::vector<PendingScore> PendingScores::Queued() { return ReadQueue(); }

void PendingScores::Remove(const std::string& receipt) {
    std::vector<PendingScore> queue = ReadQueue();
    // Matches the exact text, so an entry whose receipt was renewed during an upload stays queued
    // when the older receipt's reply arrives.
    std::erase_if(queue, [&](const PendingScore& v) { return v.receipt == receipt; });
    WriteQueue(queue);
}

namespace {
std::string ReceiptField(const std::string& receipt, const char* key) {
    if (receipt.size() > PendingScores::kMaxReceiptBytes) return {};
    // The part before the first dot is hex of a JSON object; without a dot the whole text is
    // taken. For example, "7b7d.ab" yields "7b7d", which decodes to "{}" and so gives an empty
    // field.
    const auto payload = engine::signin::FromHex(std::string_view(receipt).substr(0, receipt.find('.')));
    if (!payload) return {};
    auto doc = engine::ParseJson(*payload);
    if (!doc || !doc->is_object()) return {};
    auto it = doc->find(key);
    return it != doc->end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

std::string PendingScores::ReceiptUser(const std::string& receipt) { return ReceiptField(receipt, "uid"); }

std::string PendingScores::ReceiptVisit(const std::string& receipt) { return ReceiptField(receipt, "visit"); }

void PendingScores::UpdateQueuedReceipt(const std::string& receipt) {
    const std::string visit = ReceiptVisit(receipt);
    if (visit.empty()) return;
    std::vector<PendingScore> queue = ReadQueue();
    // Only the receipt changes; score and character stay. The first match ends the search, as
    // Enqueue keeps one entry per readable visit id.
    for (auto& q : queue)
        if (ReceiptVisit(q.receipt) == visit && q.receipt != receipt) {
            q.receipt = receipt;
            WriteQueue(queue);
            return;
        }
}

bool PendingScores::Settles(const std::string& reply) {
    auto doc = engine::ParseJson(reply);
    if (!doc || !doc->is_object()) return false;  // no answer: try again later
    auto sucess = doc->find("sucess"), code = doc->find("code");
    // 2 is PHPMessageType::Sucess. A reply with "sucess" 1 and "code" 3 also settles the visit
    // below, while "code" 4 leaves it queued.
    if (sucess != doc->end() && sucess->is_number_integer() && sucess->get<int>() == 2) return true;
    // Refused for good: the receipt or the score is not acceptable (used up, forged, another
    // player's) or the account is gone. Anything else (busy, signature window) is tried again.
    return code != doc->end() && code->is_number_integer() && (code->get<int>() == 3 || code->get<int>() == 5);
}

void PendingScores::UploadQueued(PHPInterpreter& php, PHPForm form, const std::string& url,
                                 const std::string& operation, const std::string& userId) {
    if (userId.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    // The loop walks its own copy of the queue, so replies that remove entries cannot disturb it.
    for (const PendingScore& v : ReadQueue()) {
        if (ReceiptUser(v.receipt) != userId) continue;  // another account's visit waits for it
        {
            std::lock_guard lock(g_sentMutex);
            auto it = g_sent.find(v.receipt);
            // Sent 10 seconds ago means skipped; at 30 seconds or more it is posted again. The
            // steady clock keeps this independent of changes to the system time.
            if (it != g_sent.end() && now - it->second < kResendAfter) continue;
            // Stamped before the post. The lock ends with this block, because the reply callback
            // takes the same non-recursive mutex.
            g_sent[v.receipt] = now;
        }
        // One form is refilled for each visit; the request task holds its own copy, so a post
        // already started keeps its values.
        form.OverrideValue("score", std::to_string(v.score));
        form.OverrideValue("userId", userId);
        form.OverrideValue("uniqueId", v.character);
        form.OverrideValue("receipt", v.receipt);
        const std::string receipt = v.receipt;
        // Captures only the receipt text and calls static methods, so it needs nothing of the
        // caller when the reply comes.
        php.ExecuteSigned(url, form, operation, [receipt](const std::string& reply) {
            if (!Settles(reply)) {
                // Kept, with its time of sending: the next try waits its turn.
                engine::Debug::LogWarning("ranking score upload not answered; it is tried again later");
                return;
            }
            {
                std::lock_guard lock(g_sentMutex);
                // Erased once settled, so the map does not grow with finished visits.
                g_sent.erase(receipt);
            }
            PendingScores::Remove(receipt);
        });
    }
}

}  // namespace arena
