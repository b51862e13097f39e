#pragma once
// The mission categories; at most one mission of each is accepted at a time.
#include <cstdint>

namespace arena {

/// A mission's category.
enum class GlobalMissionType : int32_t {
    character = 0,
    transformation = 1,
    bean = 2,
    coin = 3,
};

/// The category's name as used in storage keys ("character", "transformation", "bean", "coin").
inline const char* GlobalMissionTypeName(GlobalMissionType type) {
    switch (type) {
        case GlobalMissionType::character:
            return "character";
        case GlobalMissionType::transformation:
            return "transformation";
        case GlobalMissionType::bean:
            return "bean";
        case GlobalMissionType::coin:
            return "coin";
    }
    return "";
}

/// True for the four defined categories.
inline bool IsValidGlobalMissionType(int value) {
    return value >= 0 && value <= 3;
}

}  // namespace arena
