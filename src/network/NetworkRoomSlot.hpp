#pragma once
// One slot of the room list.
#include <functional>
#include <string>

#include "network/RoomProps.hpp"
#include "platform/core/Component.hpp"
#include "ui/UiSeams.hpp"

namespace arena {

struct Map;

/// A room record with its map, for display.
struct NetworkRoomData {
    RoomProps room;
    const Map* map = nullptr;
};

/// A picture of a slot: the art descriptor shown and its opacity.
struct SlotImage {
    std::string sprite;
    float alpha = 0.0f;
    bool operator==(const SlotImage&) const = default;
};

/// A room list slot: a button, three texts and three images, which its view draws.
class NetworkRoomSlot : public engine::Component {
public:
    FlagBinding button{false};
    /// The room name (made safe for rich text).
    TextBinding name_text;
    /// "red" for a free-for-all room, "green" otherwise ("" when empty).
    TextBinding nameColor;
    /// "Open", "Beginner", "Gods" or "".
    TextBinding roomType_text;
    /// Current and maximum players, "3/10".
    TextBinding count_text;
    SlotImage icon_image;
    SlotImage gadget_image;
    SlotImage fly_image;
    /// The view's redraw of the images (optional).
    std::function<void(const NetworkRoomSlot&)> onImagesChanged;

    /// Shows a room.
    void Configure(const NetworkRoomData& data);
    /// Shows nothing and cannot be pressed.
    void Empty();
};

}  // namespace arena
