/*
 * Hands out a mission's steps, holding an out-of-range index to the nearest one: with three steps,
 * index 5 gives the last and index -1 the first.
 */
#include "missions/GlobalMission.hpp"

#include <algorithm>

namespace arena {

const GlobalInternalMission* GlobalMission::GetInternalData(int index) const {
    if (Data.empty()) return nullptr;
    const int last = static_cast<int>(Data.size()) - 1;
    return &Data[static_cast<size_t>(std::clamp(index, 0, last))];
}

std::string GlobalMission::Icon() const {
    return Data.empty() ? std::string() : Data.front().Icon();
}

std::string GlobalMission::Description() const {
    return Data.empty() ? std::string() : Data.front().Description();
}

}  // namespace arena
