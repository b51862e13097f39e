#pragma once
// The menu dialog that picks a game server and connects, and the connection on demand of the
// room list and the room-creation dialog.
#include <functional>
#include <string>
#include <vector>

#include "network/HostConfig.hpp"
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

    void Start() override;

private:
    NetworkClient* Client() const;
};

}  // namespace arena
