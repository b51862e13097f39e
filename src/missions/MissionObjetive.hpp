#pragma once
// What a mission step asks for: objectives that count the player's defeats of opponents.
#include <optional>
#include <string>

#include "platform/prefs/Guarded.hpp"

namespace arena {

class Character;
class GlobalMission;

/// One defeat of an opponent by the player, as the missions count it.
struct DefeatData {
    /// The character the player was playing (null when unknown).
    const Character* character = nullptr;
    /// The arena's map id; none for a defeat counted without a map.
    std::optional<int> map;

    DefeatData() = default;
    DefeatData(const Character* character_, std::optional<int> map_) : character(character_), map(map_) {}
};

/// An objective of a mission step (authored).
class BaseMissionObjetive {
public:
    virtual ~BaseMissionObjetive() = default;
    /// Whether this defeat counts towards the objective.
    virtual bool Validate(const GlobalMission& mission, const DefeatData& data) const = 0;
    /// The number of counted defeats needed.
    virtual int Target() const = 0;
};

/// The objective kind of the game: defeats, optionally on one map and while playing one character.
class MissionObjetive : public BaseMissionObjetive {
public:
    /// The map id where defeats count; -1 for any map.
    int32_t mapTarget = -1;
    /// The character id the player must be playing; empty for any.
    std::string characterTarget;
    /// Defeats needed.
    engine::GuardedInt target;

    MissionObjetive() = default;
    MissionObjetive(int mapTarget_, std::string characterTarget_, int target_)
        : mapTarget(mapTarget_), characterTarget(std::move(characterTarget_)), target(target_) {}

    bool Validate(const GlobalMission& mission, const DefeatData& data) const override;
    int Target() const override { return target; }
};

}  // namespace arena
