#pragma once
// An authored mission: a chain of steps, each with objectives and rewards.
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ISlot.hpp"
#include "missions/GlobalMissionType.hpp"
#include "missions/MissionObjetive.hpp"
#include "missions/Rewards.hpp"

namespace arena {

/// One step of a mission (authored).
class GlobalInternalMission : public ISlot {
public:
    GlobalInternalMission() = default;
    GlobalInternalMission(std::string icon, std::string description)
        : icon_(std::move(icon)), description_(std::move(description)) {}

    /// The step can be accepted only with at least form `transformation` of the selected character.
    bool requireTransformation = false;
    int32_t transformation = 0;
    /// Paid in order on completion.
    std::vector<std::shared_ptr<BaseReward>> Reward;
    /// All must be met.
    std::vector<std::shared_ptr<BaseMissionObjetive>> Objetive;

    std::string Icon() const override { return icon_; }
    std::string Description() const override { return description_; }

private:
    std::string icon_;
    std::string description_;
};

/// A mission of the catalogue (authored).
class GlobalMission : public ISlot {
public:
    /// Unique in the catalogue.
    int32_t Id = 0;
    GlobalMissionType Type = GlobalMissionType::character;
    /// The mission repeats its current step instead of advancing.
    bool Loop = false;
    /// When set, only defeats scored while playing `characterId` count.
    bool requireCharacter = false;
    std::string characterId;
    /// The steps, in order.
    std::vector<GlobalInternalMission> Data;

    /// Step `index`, clamped to the steps (null for a mission without steps).
    const GlobalInternalMission* GetInternalData(int index) const;

    /// The first step's icon.
    std::string Icon() const override;
    /// The first step's description.
    std::string Description() const override;
};

}  // namespace arena
