#pragma once
// The lobby chat object of the game server.
#include <string>

#include "network/INetworkBehaviour.hpp"
#include "platform/core/Component.hpp"

namespace arena {

/// The chat object on the network (a NetworkView with the built-in chat view id on the same
/// object): sends "Message" lines and builds the lines it receives, which it shows nowhere.
class ChatServer : public engine::Component, public INetworkBehaviour {
public:
    /// Sends "Message" with the line (the colour is not sent).
    void ChatMessage(const std::string& message, int messageColor);
    /// The last line built from a received "Message".
    const std::string& LastMessage() const { return lastMessage_; }

    /// Key B sends the diagnostic "CheckMessage".
    void Update() override;
    engine::net::DispatchResult OnNetworkCall(std::string_view method, const engine::net::Values& args,
                                              std::string& why) override;

private:
    std::string lastMessage_;
};

}  // namespace arena
