/*
 * Runs posts and GETs as coroutine tasks over the engine's HTTP client and supplies the game id
 * from a source kept per thread. Each task shares a small state object with the client's callback,
 * waits until it is marked done, and then calls onFinish itself.
 */
#include "web/WebRequests.hpp"

#include <memory>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/http/HttpClient.hpp"
#include "platform/signin/SignInService.hpp"
#include "web/PHPForm.hpp"

namespace arena {
namespace {

thread_local std::function<int()> t_gameIdSource;

// Held by shared_ptr on both sides, so the client's callback still has a place to write when the
// task was stopped first.
struct ReplyState {
    bool done = false;
    std::string text;
};

struct GetState {
    bool done = false;
    engine::HttpReply reply;
};

}  // namespace

std::optional<std::string> GameIdText() {
    if (!t_gameIdSource) return std::nullopt;
    return std::to_string(t_gameIdSource());
}

void SetGameIdSource(std::function<int()> source) { t_gameIdSource = std::move(source); }

void ApplyGameId(PHPForm& form) {
    if (auto id = GameIdText()) form.OverrideValue("gameId", *id);
}

// The parameters are taken by value because the coroutine outlives the caller's statement. Callers
// set their fields beforehand, since the form is signed as it arrives.
engine::Task PostFormTask(std::string url, engine::HttpForm form, std::string signOperation, ReplyCallback onFinish) {
    auto state = std::make_shared<ReplyState>();
    engine::Engine& engine = engine::Engine::Current();
    bool send = true;
    if (!signOperation.empty() && !engine::signin::SignInService::Of(engine).Sign(form, signOperation)) {
        engine::Debug::LogWarning("web request not sent: it cannot be signed (not signed in) for " + signOperation);
        send = false;
        // Nothing will call back for an unsent form, so the wait below would not end without this.
        state->done = true;
    }
    if (send)
        engine::HttpClient::Of(engine).PostForm(url, form, [state](const engine::HttpReply& reply) {
            state->text = reply.Arrived() ? reply.body : std::string();
            state->done = true;
        });
    // A named awaiter: g++ 12 mishandles temporaries with destructors inside co_await expressions.
    engine::WaitUntil replied([state] { return state->done; });
    co_await replied;
    if (onFinish) onFinish(state->text);
}

engine::Task GetTask(std::string url, std::function<void(const engine::HttpReply&)> onFinish) {
    auto state = std::make_shared<GetState>();
    engine::HttpClient::Of(engine::Engine::Current()).Get(url, [state](const engine::HttpReply& reply) {
        state->reply = reply;
        state->done = true;
    });
    engine::WaitUntil replied([state] { return state->done; });
    co_await replied;
    if (onFinish) onFinish(state->reply);
}

}  // namespace arena
