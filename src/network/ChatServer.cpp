/*
 * Sends chat lines and a diagnostic call on the chat view, and turns each valid line received into
 * one stored string.
 */
#include "network/ChatServer.hpp"

#include "network/ChatText.hpp"
#include "network/INetworkEndpoint.hpp"
#include "network/MatchLog.hpp"
#include "network/NetworkNames.hpp"
#include "platform/core/Input.hpp"

namespace arena {
namespace {
using engine::net::Value;
using engine::net::ValueType;

// Without a connected session the call is dropped and the caller is not told.
void SendOnChat(std::string_view method, const engine::net::Values& args) {
    INetworkSession* s = INetworkEndpoint::defaultSession;
    if (s && s->IsConnected()) s->SendCall(engine::net::kChatView, std::string(method), args);
}
}  // namespace

void ChatServer::ChatMessage(const std::string& message, int /*messageColor*/) {
    const std::string line = OutgoingChatText(message);
    // Text that is empty once prepared, such as spaces alone, is not sent.
    if (!line.empty()) SendOnChat(wire::kMessage, {Value(line)});
}

void ChatServer::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::B)) SendOnChat(wire::kCheckMessage, {Value("aa")});
}

engine::net::DispatchResult ChatServer::OnNetworkCall(std::string_view method, const engine::net::Values& args,
                                                      std::string& why) {
    if (method != wire::kMessage) return engine::net::DispatchResult::UnknownMethod;
    const engine::net::Signature signature{{ValueType::String}, {ValueType::String}, {ValueType::String}, {ValueType::Int}};
    // The check must come before args is indexed, as it ensures the three strings and the integer
    // are there.
    why = signature.Check(args);
    if (!why.empty()) return engine::net::DispatchResult::BadArguments;
    // The integer arrives last but is passed third, so arguments 2 and 3 change places.
    lastMessage_ = MatchLog::Lobby(args[0].AsString(), args[1].AsString(), args[3].AsInt(), args[2].AsString());
    return engine::net::DispatchResult::Handled;
}

}  // namespace arena
