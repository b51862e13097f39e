#include "network/NetworkServerChoice.hpp"

#include "core/StaticComponents.hpp"
#include "network/AliveCallback.hpp"
#include "network/NetworkClient.hpp"
#include "platform/core/Log.hpp"

namespace arena {

NetworkClient* NetworkServerChoice::Client() const {
    if (client) return client;
    StaticComponents* s = StaticComponents::instance;
    return s ? s->networkClient : nullptr;
}

void NetworkServerChoice::Start() {
    NetworkClient* c = Client();
    if (c && c->IsConnected()) OnConnect(true);
}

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
    if (c->IsConnected()) {
        c->DisconnectFromServer();
        OnConnect(false);
        return;
    }
    if (hostConfig.size() == 1) {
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
}

void NetworkServerChoice::ChooseServer(int index) {
    if (index < 0 || static_cast<size_t>(index) >= hostConfig.size()) return;
    const HostConfig& entry = hostConfig[static_cast<size_t>(index)];
    if (entry.hostList.size() != 1) return;
    NetworkClient* c = Client();
    if (!c) return;
    feedback.Set("Connecting..");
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

void NetworkServerChoice::ConnectOnFirstServer(std::function<void()> onConnect) {
    if (!notice) return;
    auto fail = [this] {
        notice->ConfigureTittle("Error");
        notice->Configure("Failed to connect to server, try again later", [this] { notice->Close({}); }, {});
    };
    notice->ConfigureTittle("Connecting");
    notice->Configure("Connecting on server, please wait...", {}, {});
    notice->Open([this, onConnect = std::move(onConnect), fail] {
        NetworkClient* c = Client();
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
