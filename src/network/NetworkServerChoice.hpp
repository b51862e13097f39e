#pragma once
// The menu dialog that picks a game server and connects, and the connection on demand of the
// room list and the room-creation dialog.
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "network/HostConfig.hpp"
#include "network/ServerDirectory.hpp"
#include "platform/core/Component.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

class NetworkClient;

/// The server choice dialog. Its view draws `menuTitle`, one entry per `hostConfig` element
/// (label and icon), the feedback line and the buttons' flags, and calls Open, ChooseServer and
/// Close; the notice and the window are the menu toolkit's.
class NetworkServerChoice : public engine::Component {
public:
    /// The reachable servers (authored list; the embedded server may be put first at start).
    std::vector<HostConfig> hostConfig;
    /// The notice window and the dialog's window (set by the scene).
    INotice* notice = nullptr;
    IWindow* window = nullptr;
    /// The session (null: the registry's).
    NetworkClient* client = nullptr;
    /// The web backend whose server directory adds live servers (empty: the authored list only).
    std::string directoryAddress;
    /// The entries shown, in `hostConfig`'s order, with what the directory and the pings told.
    std::vector<ServerEntry> entries;
    /// Called when `entries` (and `hostConfig`) changed, so the view shows them again.
    std::function<void()> entriesChanged;
    /// Longest wait for the servers' answers to a ping.
    int pingTimeoutMs = 1500;

    /// The choice menu: title, feedback line, interactable flags of its entries and close button.
    TextBinding menuTitle;
    TextBinding feedback;
    FlagBinding menuButtons;
    FlagBinding closeButton;
    /// The connect button's label ("connect" or "disconnect").
    TextBinding connectButtonText{};
    /// The buttons that need a connection.
    std::vector<FlagBinding*> onlinebutton;

    /// The connect button: disconnects when connected, else connects (directly with a single
    /// server entry, through the list otherwise).
    void Open();
    /// The menu's choice of entry `index`.
    void ChooseServer(int index);
    /// Closes the dialog window.
    void Close();
    /// Connects to the first host of the first entry behind a "Connecting" notice, then runs `onConnect`.
    void ConnectOnFirstServer(std::function<void()> onConnect);
    /// Shows the connected (true) or disconnected state on the buttons.
    void OnConnect(bool arg);

    /// Asks the directory for the live servers, then measures every entry's round trip and
    /// sorts them, fastest first (the list shows each step as it comes).
    void RefreshServers();

    void Start() override;
    void Update() override;

private:
    NetworkClient* Client() const;
    void ShowEntries(std::vector<ServerEntry> list);
    void StartPings();

    std::vector<HostConfig> authored_;
    bool authoredKept_ = false;
    std::uint64_t refresh_ = 0;  // the newest refresh; older replies are ignored
    std::future<std::vector<int>> pings_;
    std::uint64_t pingsOf_ = 0;
};

}  // namespace arena
