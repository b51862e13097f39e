/*
 * Connects the session to a game server, either directly through a notice or by a choice from a
 * list, and switches the online buttons to match. The list is built in stages: RefreshServers
 * fetches the directory and merges it with the authored servers, StartPings measures them on
 * another thread, and Update collects the times and sorts. Each stage publishes through
 * ShowEntries, which keeps entries and hostConfig in the same order. The counter refresh_ ties
 * answers and ping results to the latest refresh, and older ones are dropped.
 */
#include "network/NetworkServerChoice.hpp"

#include <chrono>

#include "core/StaticComponents.hpp"
#include "network/AliveCallback.hpp"
#include "network/NetworkClient.hpp"
#include "platform/core/Log.hpp"
#include "platform/http/HttpClient.hpp"
#include "platform/net/ServerPing.hpp"

namespace arena {

NetworkClient* NetworkServerChoice::Client() const {
    if (client) return client;
    StaticComponents* s = StaticComponents::instance;
    return s ? s->networkClient : nullptr;
}

// The session may already be connected when this component starts, so the buttons are brought in
// line with it.
void NetworkServerChoice::Start() {
    NetworkClient* c = Client();
    if (c && c->IsConnected()) OnConnect(true);
}

// Changes only the label and the flags; connecting and disconnecting are done by the callers.
void NetworkServerChoice::OnConnect(bool arg) {
    connectButtonText.Set(arg ? "disconnect" : "connect");
    for (FlagBinding* b : onlinebutton)
        if (b) b->Set(arg);
}

void NetworkServerChoice::Open() {
    NetworkClient* c = Client();
    if (!c) {
        engine::Debug::LogWarning("server choice without a session");
        return;
    }
    // The same button connects and disconnects: on a live session Open only ends it, and the next
    // press starts a new choice.
    if (c->IsConnected()) {
        c->DisconnectFromServer();
        OnConnect(false);
        return;
    }
    // With one authored server and no directory there is nothing to choose, so the server window
    // is skipped.
    if (hostConfig.size() == 1 && directoryAddress.empty()) {
        if (!notice) return;
        notice->ConfigureTittle("Connecting");
        notice->Configure("Connecting to server, please wait..", {}, {});
        const Host host = hostConfig[0].hostList[0];
        notice->Open([this, host] {
            NetworkClient* c = Client();
            if (!c) return;
            c->Connect(
                host,
                IfAlive(this,
                        [](NetworkServerChoice& self) {
                            if (self.notice) self.notice->Close([&self] { self.OnConnect(true); });
                        }),
                IfAlive(this, [](NetworkServerChoice& self) {
                    if (!self.notice) return;
                    self.notice->Configure("Fail on connecting server, try again later",
                                           [&self] { self.notice->Close({}); }, {});
                }));
        });
        return;
    }
    // The game servers to choose from (the rooms come in the next window, titled "Rooms").
    menuTitle.Set("Servers");
    feedback.Set("");
    closeButton.Set(true);
    menuButtons.Set(true);
    if (window) window->Open({});
    // The window is already open with the current entries; the directory's answer and the pings
    // update it later.
    if (!directoryAddress.empty()) RefreshServers();
}

void NetworkServerChoice::ShowEntries(std::vector<ServerEntry> list) {
    entries = std::move(list);
    // Rebuilt in step with entries, so an index into the displayed list also fits hostConfig in
    // ChooseServer.
    hostConfig.clear();
    for (const ServerEntry& e : entries) hostConfig.push_back(e.config);
    if (entriesChanged) entriesChanged();
}

void NetworkServerChoice::RefreshServers() {
    // Saved once, before ShowEntries first overwrites hostConfig with a merged list. Otherwise a
    // second refresh would take servers of an earlier directory answer for authored ones.
    if (!authoredKept_) {
        authored_ = hostConfig;
        authoredKept_ = true;
    }
    // Marks this request. If refresh 2 starts before the answer to refresh 1 arrives, that answer
    // carries 1, finds refresh_ at 2 and is dropped.
    const std::uint64_t mine = ++refresh_;
    feedback.Set("Looking for servers..");
    // Trailing slashes are cut so that adding "/servers" leaves a single slash between the two.
    std::string url = directoryAddress;
    while (!url.empty() && url.back() == '/') url.pop_back();
    engine::HttpClient::Of(engine()).Get(
        url + "/servers", [handle = engine::Handle<NetworkServerChoice>(this), mine](const engine::HttpReply& reply) {
            NetworkServerChoice* alive = handle.get();
            if (!alive || mine != alive->refresh_) return;
            NetworkServerChoice& self = *alive;
            std::vector<ServerEntry> live;
            // A failed request is only logged: live stays empty, and the merge and the pings go on
            // with the authored servers.
            if (!reply.Succeeded()) {
                engine::Debug::LogWarning("server directory " + self.directoryAddress + ": " +
                                          std::string(engine::Describe(reply.outcome)) +
                                          (reply.status ? " (status " + std::to_string(reply.status) + ")" : ""));
            } else {
                int skipped = 0;
                live = ReadDirectoryList(reply.body, skipped);
                // A negative count means the body was no server list at all; a positive one is the
                // number of entries left out.
                if (skipped < 0)
                    engine::Debug::LogWarning("server directory " + self.directoryAddress + ": not a server list");
                else if (skipped > 0)
                    engine::Debug::LogWarning("server directory: " + std::to_string(skipped) + " entries skipped");
            }
            self.ShowEntries(MergeServers(self.authored_, live));
            self.StartPings();
        });
}

// Makes one target per entry, an empty one where there is no host, so that result i belongs to
// entry i.
void NetworkServerChoice::StartPings() {
    std::vector<engine::net::PingTarget> targets;
    for (const ServerEntry& e : entries)
        targets.push_back(e.config.hostList.empty()
                              ? engine::net::PingTarget{}
                              : engine::net::PingTarget{e.config.hostList[0].ipToConnect, e.config.hostList[0].port});
    pingsOf_ = refresh_;
    // The targets and the timeout are copied into the task, so the worker thread reads no member
    // of this component.
    const int timeout = pingTimeoutMs;
    pings_ = std::async(std::launch::async, [targets, timeout] { return engine::net::PingServers(targets, timeout); });
}

void NetworkServerChoice::Update() {
    // A wait of zero seconds polls without holding up the frame. get() then leaves the future
    // invalid, so each result is handled once.
    if (!pings_.valid() || pings_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    const std::vector<int> ms = pings_.get();
    // Times from before a newer refresh, or of another length than the list, cannot be matched to
    // entries by index.
    if (pingsOf_ != refresh_ || ms.size() != entries.size()) return;
    // The times are filled in before sorting, because the indices of ms match only the order in
    // which the targets were sent.
    std::vector<ServerEntry> list = entries;
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].pingMs = ms[i];
        list[i].pinged = true;
    }
    SortByPing(list);
    feedback.Set("");
    ShowEntries(std::move(list));
}

void NetworkServerChoice::ChooseServer(int index) {
    if (index < 0 || static_cast<size_t>(index) >= hostConfig.size()) return;
    const HostConfig& entry = hostConfig[static_cast<size_t>(index)];
    // Only an entry with exactly one host can be chosen; for others the press does nothing.
    if (entry.hostList.size() != 1) return;
    NetworkClient* c = Client();
    if (!c) return;
    feedback.Set("Connecting..");
    // Locked while the attempt runs. A failure unlocks both here; after a success the window
    // closes, and Open sets them again when it next shows the list.
    closeButton.Set(false);
    menuButtons.Set(false);
    c->Connect(entry.hostList[0], IfAlive(this,
                                          [](NetworkServerChoice& self) {
                                              self.OnConnect(true);
                                              self.feedback.Set("");
                                              self.Close();
                                          }),
               IfAlive(this, [](NetworkServerChoice& self) {
                   self.feedback.Set("Fail to connect..");
                   self.closeButton.Set(true);
                   self.menuButtons.Set(true);
               }));
}

void NetworkServerChoice::Close() {
    if (window) window->Close({});
}

// Connects to the first entry of the current order, which after a ping round is the one SortByPing
// put first. The success callback runs once the notice has closed and the buttons are switched, so
// the caller can open its own window.
void NetworkServerChoice::ConnectOnFirstServer(std::function<void()> onConnect) {
    if (!notice) return;
    // Shared by both failures: no server or session to use, and a refused connection. It rewrites
    // the notice that is already open.
    auto fail = [this] {
        notice->ConfigureTittle("Error");
        notice->Configure("Failed to connect to server, try again later", [this] { notice->Close({}); }, {});
    };
    notice->ConfigureTittle("Connecting");
    notice->Configure("Connecting on server, please wait...", {}, {});
    notice->Open([this, onConnect = std::move(onConnect), fail] {
        NetworkClient* c = Client();
        // Tested when the notice has opened rather than at the call, since ShowEntries may have
        // replaced hostConfig in between.
        if (!c || hostConfig.empty() || hostConfig[0].hostList.empty()) {
            fail();
            return;
        }
        c->Connect(hostConfig[0].hostList[0],
                   IfAlive(this,
                           [onConnect](NetworkServerChoice& self) {
                               self.notice->Close([&self, onConnect] {
                                   self.OnConnect(true);
                                   if (onConnect) onConnect();
                               });
                           }),
                   IfAlive(this, [fail](NetworkServerChoice&) { fail(); }));
    });
}

}  // namespace arena
