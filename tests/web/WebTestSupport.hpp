#pragma once
// Shared fixtures of the web tests: a client (engine, saved data, registry with the social
// profile), a programmable in-process backend that records what it was sent, and a notice window
// double that behaves like the game's notice.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <set>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "LoopbackServer.hpp"
#include "ScratchFolder.hpp"
#include "core/StaticComponents.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/http/HttpClient.hpp"
#include "platform/prefs/PrefsDatabase.hpp"
#include "platform/signin/Encoding.hpp"
#include "platform/signin/FormSigning.hpp"
#include "platform/signin/SignInService.hpp"
#include "web/LoginManager.hpp"
#include "web/PHPInterpreter.hpp"
#include "web/SocialManager.hpp"
#include "ui/UiSeams.hpp"
#include "web/WebText.hpp"

namespace web_test {
namespace fs = std::filesystem;

using test_support::ScratchFolder;

/// One request the fake backend received.
struct Received {
    std::string method;
    std::string path;
    std::string body;
    engine::signin::Form form;  // the decoded form of a POST

    /// The value of a field, or "<absent>".
    std::string Field(const std::string& name) const {
        const std::string* v = engine::signin::FindField(form, name);
        return v ? *v : "<absent>";
    }
    /// Whether the form carries a valid signature for `operation` (checked at `now`).
    bool SignedFor(std::string_view operation, std::int64_t now) const {
        return engine::signin::VerifyForm(form, operation, now, 300).status == engine::signin::FormCheck::kOk;
    }
};

/// A reply the fake backend gives.
struct Canned {
    int status = 200;
    std::string body;
};

/// An HTTP server on loopback answering every path with a programmable reply (404 when none is
/// set) and recording each request.
class FakeBackend {
public:
    ~FakeBackend() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.Stop();
    }
    FakeBackend() {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
        server_.server().Get(".*", handler);
        server_.server().Post(".*", handler);
        server_.Start();
    }
    /// Answers `path` with `body` (and `status`) from now on.
    void Reply(const std::string& path, std::string body, int status = 200) {
        std::lock_guard lock(mutex_);
        replies_[path] = {status, std::move(body)};
    }
    /// Answers the next request to `path` with this, before the standing reply.
    void ReplyOnce(const std::string& path, std::string body, int status = 200) {
        std::lock_guard lock(mutex_);
        once_[path].push_back({status, std::move(body)});
    }
    /// Makes requests to `path` wait (in the server) until Release.
    void Hold(const std::string& path) {
        std::lock_guard lock(mutex_);
        held_.insert(path);
    }
    /// Lets held requests to `path` be answered.
    void Release(const std::string& path) {
        {
            std::lock_guard lock(mutex_);
            held_.erase(path);
        }
        released_.notify_all();
    }
    /// Lets the held requests to `path` whose body contains `needle` be answered (others stay held).
    void ReleaseMatching(const std::string& path, const std::string& needle) {
        {
            std::lock_guard lock(mutex_);
            releasedBodies_.emplace_back(path, needle);
        }
        released_.notify_all();
    }
    /// Everything received so far.
    std::vector<Received> Requests() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    /// The requests to one path.
    std::vector<Received> RequestsTo(const std::string& path) const {
        std::vector<Received> out;
        for (const Received& r : Requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    std::string Url(const std::string& path) const { return server_.Url(path); }
    std::string Base() const { return server_.Url(""); }

private:
    void Handle(const httplib::Request& req, httplib::Response& res) {
        Received r{req.method, req.path, req.body, {}};
        if (req.method == "POST") r.form = engine::signin::ParseFormBody(req.body).value_or(engine::signin::Form{});
        std::unique_lock lock(mutex_);
        received_.push_back(r);
        released_.wait(lock, [&] {
            if (held_.count(req.path) == 0 || stopping_) return true;
            for (const auto& [path, needle] : releasedBodies_)
                if (path == req.path && req.body.find(needle) != std::string::npos) return true;
            return false;
        });
        Canned c{404, ""};
        if (auto it = once_.find(req.path); it != once_.end() && !it->second.empty()) {
            c = it->second.front();
            it->second.pop_front();
        } else if (auto st = replies_.find(req.path); st != replies_.end()) {
            c = st->second;
        }
        res.status = c.status;
        res.set_content(c.body, "text/plain");
    }

    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::set<std::string> held_;
    std::vector<std::pair<std::string, std::string>> releasedBodies_;
    bool stopping_ = false;
    std::map<std::string, Canned> replies_;
    std::map<std::string, std::deque<Canned>> once_;
    std::vector<Received> received_;
    http_test::LoopbackServer server_;  // last: its threads stop before the state above goes
};

/// The notice window as the game's notice behaves: it remembers its mode and buttons, enforces the
/// input limits on confirm, and runs the open and close actions at once.
class FakeNotice : public arena::INotice {
public:
    std::string title;
    std::string text;
    bool inputMode = false;
    bool isOpen = false;
    arena::CustomInputSettings limits;
    arena::Action onClose, onConfirm;
    std::function<void(const std::string&)> onFinishInput;
    std::vector<std::string> shown;  // "title|text" of every opening

    void ConfigureTittle(const std::string& t) override { title = t; }
    void Configure(const std::string& description, arena::Action close, arena::Action confirm) override {
        inputMode = false;
        text = description;
        onClose = std::move(close);
        onConfirm = std::move(confirm);
        onFinishInput = nullptr;
    }
    void ConfigureInput(const std::string& description, const arena::CustomInputSettings& settings, arena::Action close,
                        std::function<void(const std::string&)> finish) override {
        inputMode = true;
        text = description;
        limits = settings;
        onClose = std::move(close);
        onConfirm = nullptr;
        onFinishInput = std::move(finish);
    }
    void Open(arena::Action onOpen) override {
        isOpen = true;
        shown.push_back(title + "|" + text);
        if (onOpen) onOpen();
    }
    void Close(arena::Action closed) override {
        isOpen = false;
        if (closed) closed();
    }

    bool HasClose() const { return static_cast<bool>(onClose); }
    bool HasConfirm() const { return inputMode ? static_cast<bool>(onFinishInput) : static_cast<bool>(onConfirm); }
    /// The confirm button in message mode; false when there is none.
    bool PressConfirm() {
        if (inputMode || !onConfirm) return false;
        auto action = onConfirm;
        action();
        return true;
    }
    /// The close button; false when there is none.
    bool PressClose() {
        if (!onClose) return false;
        auto action = onClose;
        action();
        return true;
    }
    /// Types `name` and confirms; false when the confirm button is not usable for it.
    bool Enter(const std::string& name) {
        if (!inputMode || !onFinishInput || !arena::LengthWithin(name, limits.minLetters, limits.maxLetters)) return false;
        auto finish = onFinishInput;
        finish(name);
        return true;
    }
};

/// A window double that records what was asked of it.
class FakeWindow : public arena::IWindow {
public:
    int opened = 0, closed = 0;
    void Open(arena::Action onOpen) override {
        ++opened;
        if (onOpen) onOpen();
    }
    void Close(arena::Action onClose) override {
        ++closed;
        if (onClose) onClose();
    }
};

/// One game client for the web flows: engine, its own saved data, and the registry object with
/// the social profile service; the scenes "Cadastro" and "Game" exist (empty).
class WebClient {
public:
    explicit WebClient(const fs::path& folder, int version = 1) {
        engine::LogSink::Current().SetEcho(false);
        auto opened = engine::PrefsDatabase::Open(folder, engine::PrefsDurability::Normal);
        if (!opened.database) throw std::runtime_error(opened.error);
        db = std::move(opened.database);
        engine::PrefsDatabase::SetCurrent(db.get());
        engine.RegisterScene("Loader", 0, [](engine::Engine&) {});
        engine.RegisterScene("Cadastro", 1, [](engine::Engine&) {});
        engine.RegisterScene("Game", 2, [](engine::Engine&) {});
        engine::GameObject* root = engine.CreateObject(arena::StaticComponents::kTemplateName);
        {
            engine::Engine::BuildScope scope(engine);
            registry = root->AddComponent<arena::StaticComponents>();
            social = root->AddComponent<arena::SocialManager>();
            registry->socialManager = social;
            registry->version = version;
        }
        engine.Tick(1.0 / 60.0);
    }
    ~WebClient() {
        if (engine::PrefsDatabase::Current() == db.get()) engine::PrefsDatabase::SetCurrent(nullptr);
    }
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    /// Makes this client's engine, saved data and registry the calling thread's (several clients
    /// may share the test's thread; a real client has a thread of its own).
    void MakeCurrent() {
        engine.MakeCurrent();
        engine::PrefsDatabase::SetCurrent(db.get());
        arena::StaticComponents::instance = registry;
    }
    /// A scene object with a request runner.
    arena::PHPInterpreter* NewInterpreter() { return engine.CreateObject("php")->AddComponent<arena::PHPInterpreter>(); }
    /// Runs frames until `done` holds (false after a generous real-time bound).
    bool RunUntil(const std::function<bool()>& done) {
        MakeCurrent();
        return http_test::TickUntil(engine, done);
    }
    /// Runs a few frames (for things that must not happen).
    void Frames(int n = 10) {
        MakeCurrent();
        for (int i = 0; i < n; ++i) engine.Tick(1.0 / 60.0);
    }
    /// Signs in (activate and authenticate) and runs frames until the result arrived.
    bool SignIn() {
        MakeCurrent();
        auto& s = engine::signin::SignInService::Of(engine);
        s.Activate();
        std::optional<bool> ok;
        s.Authenticate([&](bool r) { ok = r; });
        RunUntil([&] { return ok.has_value(); });
        return ok.value_or(false);
    }
    engine::signin::SignInService& SignInService() { return engine::signin::SignInService::Of(engine); }
    /// The scene loaded last.
    std::string ActiveScene() const { return engine.activeScene().name; }

    std::unique_ptr<engine::PrefsDatabase> db;
    engine::Engine engine;
    arena::StaticComponents* registry = nullptr;
    arena::SocialManager* social = nullptr;
};

/// The current Unix time in seconds.
inline std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace web_test
