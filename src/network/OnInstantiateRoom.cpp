/*
 * Takes the room id from the first creation value; when it cannot be read, roomId keeps the value
 * it had.
 */
#include "network/OnInstantiateRoom.hpp"

#include "platform/core/Log.hpp"

namespace arena {

void OnInstantiateRoom::OnNetworkInstantiate(NetworkView&, const engine::net::Values& initialData) {
    engine::net::ValueReader in(initialData);
    const int id = in.ReadInt();
    if (!in.Ok()) {
        engine::Debug::LogWarning("room object without a room id in its creation data");
        return;
    }
    roomId = id;
}

}  // namespace arena
