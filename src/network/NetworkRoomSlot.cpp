/*
 * Fills one room slot's bindings and images from a room record, or blanks them. Both paths set the
 * texts, opacities and button flag first and call onImagesChanged last, so the view redraws from
 * finished values.
 */
#include "network/NetworkRoomSlot.hpp"

#include "arena/Map.hpp"
#include "network/NetworkNames.hpp"
#include "network/MatchLog.hpp"

namespace arena {

void NetworkRoomSlot::Configure(const NetworkRoomData& data) {
    const RoomProps& r = data.room;
    name_text.Set(PlayerText(r.roomName));
    nameColor.Set(r.roomMatch == wire::kFreeForAll ? "red" : "green");
    count_text.Set(std::to_string(r.roomCurrentPlayers) + "/" + std::to_string(r.roomMaxPlayers));
    roomType_text.Set(r.roomGameMode == "O"   ? "Open"
                      : r.roomGameMode == "B" ? "Beginner"
                      : r.roomGameMode == "G" ? "Gods"
                                              : "");
    // A record without a map gives an empty sprite name, while the icon's opacity is still set to
    // full.
    icon_image = {data.map ? data.map->roomBackground : std::string(), 1.0f};
    gadget_image.alpha = r.roomGadgets ? 1.0f : 0.4f;
    fly_image.alpha = r.roomCanFly ? 1.0f : 0.4f;
    button.Set(true);
    if (onImagesChanged) onImagesChanged(*this);
}

void NetworkRoomSlot::Empty() {
    name_text.Set("");
    nameColor.Set("");
    count_text.Set("");
    roomType_text.Set("");
    // Hiding works through opacity alone; the sprite names keep their values.
    icon_image.alpha = 0.0f;
    gadget_image.alpha = 0.0f;
    fly_image.alpha = 0.0f;
    button.Set(false);
    if (onImagesChanged) onImagesChanged(*this);
}

}  // namespace arena
