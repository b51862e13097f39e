/*
 * Turns the gathered form into the request's positional argument list and tells whether its assets
 * are all set.
 */
#include "network/CreateRoomData.hpp"

#include "arena/Map.hpp"
#include "arena/RuleAssets.hpp"

namespace arena {

bool CreateRoomData::Complete() const {
    return map && gameTypeProperty && gameModeProperty && matchProperty && characterProperty;
}

engine::net::Values CreateRoomData::Arguments() const {
    using engine::net::Value;
    // Generic because the asset types differ and share just the `properly` member; a null asset
    // gives an empty code.
    auto code = [](const auto* asset) { return asset ? asset->properly : std::string(); };
    // Values are matched by position, so their order must stay. A missing map sends id 0.
    return {Value(name),
            Value(password),
            Value(static_cast<std::int32_t>(map ? map->id : 0)),
            Value(static_cast<std::int32_t>(playerCount)),
            Value(code(gameModeProperty)),
            Value(code(matchProperty)),
            Value(code(characterProperty)),
            Value(canFly),
            Value(useGadget),
            Value(false),
            Value(static_cast<std::int32_t>(0)),
            Value(static_cast<std::int32_t>(0)),
            Value(code(gameTypeProperty))};
}

}  // namespace arena
