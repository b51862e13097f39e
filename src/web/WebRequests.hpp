#pragma once
// The request tasks behind every web requester, the signing of requests that name a user id, and
// the game id every form carries.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Engine.hpp"  // Handle<T> is completed there
#include "platform/core/Task.hpp"
#include "platform/http/HttpTypes.hpp"

namespace arena {

class PHPForm;

/// Receives a reply body: empty when no reply arrived.
using ReplyCallback = std::function<void(const std::string& text)>;

/// The "gameId" the requesters send: the game configuration's id in decimal, or none while no
/// source is wired on this thread (the form's authored value is then sent).
std::optional<std::string> GameIdText();
/// Sets where GameIdText reads the game configuration's id on the calling thread (the registry
/// builder wires it); an empty source removes it.
void SetGameIdSource(std::function<int()> source);
/// Sets "gameId" of `form` from GameIdText when there is one.
void ApplyGameId(PHPForm& form);

/// Posts `form` to `url` and waits for the end: `onFinish` gets the reply body whatever the
/// status, or the empty text when no reply arrived. A non-empty `signOperation` signs the form
/// with the device key for that operation first; a form that cannot be signed (not
/// authenticated) is not sent and gets the empty text. Start it as a task of a component; when
/// the task is stopped the request still completes but `onFinish` never runs.
engine::Task PostFormTask(std::string url, engine::HttpForm form, std::string signOperation, ReplyCallback onFinish);

/// GETs `url` and waits for the end; `onFinish` gets the whole outcome.
engine::Task GetTask(std::string url, std::function<void(const engine::HttpReply&)> onFinish);

/// A reply callback that calls `method` on `self` only while `self` still exists.
template <class T>
ReplyCallback ReplyTo(T* self, void (T::*method)(const std::string&)) {
    return [handle = engine::Handle<T>(self), method](const std::string& text) {
        if (T* target = handle.get()) (target->*method)(text);
    };
}

/// A callback that runs `fn(self)` only while `self` still exists.
template <class T, class F>
std::function<void()> WhileAlive(T* self, F fn) {
    return [handle = engine::Handle<T>(self), fn = std::move(fn)]() {
        if (T* target = handle.get()) fn(*target);
    };
}

}  // namespace arena
