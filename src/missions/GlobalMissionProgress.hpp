#pragma once
// The progress of accepted missions and its stored JSON form.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace arena {

class GlobalMission;

/// Defeats counted for one objective (persisted).
struct GlobalMissionScore {
    int32_t Score = 0;
};

/// One accepted mission (persisted, without `property`).
class GlobalMissionProgress {
public:
    /// The mission; not stored, re-attached after loading.
    const GlobalMission* property = nullptr;
    /// The mission's Id.
    int32_t id = 0;
    /// The step being played.
    int32_t index = 0;
    /// One score per objective of that step, in the same order.
    std::vector<GlobalMissionScore> scoreData;

    GlobalMissionProgress() = default;
    explicit GlobalMissionProgress(int32_t id_) : id(id_) {}

    /// Attaches the entry to `mission` at step `index_` and makes one score per objective of that
    /// step: missing scores start at 0, extra ones are dropped from the end, the others keep their place.
    void Register(const GlobalMission& mission, int32_t index_);
    /// Every objective of the current step has reached its target (a step without objectives at once).
    bool AsFinishedMission() const;
};

/// The stored JSON form: [{"id":…,"index":…,"scoreData":[{"Score":…},…]},…].
std::string MissionProgressToJson(const std::vector<GlobalMissionProgress>& data);

/// What was read back from a stored JSON form.
struct MissionProgressRead {
    /// False when the text is not a JSON array at all (nothing could be read).
    bool readable = false;
    /// The entries that could be read, in stored order.
    std::vector<GlobalMissionProgress> entries;
    /// One line per entry dropped or value repaired.
    std::vector<std::string> problems;
};

/// Reads a stored JSON form. An element without an integer `id` is dropped; a missing or broken `index`
/// reads as 0; a missing or broken `scoreData` as empty; a broken or negative `Score` as 0. Each such
/// fault is described in `problems`.
MissionProgressRead MissionProgressFromJson(std::string_view text);

}  // namespace arena
