/*
 * Keeps an accepted mission's scores in line with the objectives of its step, and converts the
 * list of entries to JSON text and back. Reading is tolerant: an entry is lost only when its id is
 * unusable, while other damage becomes a default value and a line in `problems`, which the manager
 * takes as a sign of damage. Entries fresh from JSON have no `property` and count as unfinished
 * until Register attaches them to a catalogue mission.
 */
#include "missions/GlobalMissionProgress.hpp"

#include <limits>
#include <optional>

#include "missions/GlobalMission.hpp"
#include "platform/json/Json.hpp"

namespace arena {
namespace {

// An integer that fits an int32, or nothing.
std::optional<int32_t> ReadInt(const engine::Json& value) {
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        // Tested before narrowing, so 2147483648 yields nothing instead of a wrapped negative
        // number.
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(v);
        return std::nullopt;
    }
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return static_cast<int32_t>(v);
    }
    return std::nullopt;
}

}  // namespace

void GlobalMissionProgress::Register(const GlobalMission& mission, int32_t index_) {
    // Only the address is kept, so the mission must stay in place for as long as the entry is
    // used.
    property = &mission;
    index = index_;
    const GlobalInternalMission* step = mission.GetInternalData(index);
    // Resizing keeps the scores already read: two stored scores for a step with three objectives
    // stay, and a third is added. Surplus scores are cut off.
    scoreData.resize(step ? step->Objetive.size() : 0);
}

bool GlobalMissionProgress::AsFinishedMission() const {
    if (!property) return false;
    const GlobalInternalMission* step = property->GetInternalData(index);
    if (!step) return false;
    for (size_t k = 0; k < step->Objetive.size(); ++k) {
        const int score = k < scoreData.size() ? scoreData[k].Score : 0;
        // A null objective can never be met and keeps the step unfinished, whereas a step with no
        // objectives skips the loop and is finished at once.
        if (!step->Objetive[k] || score < step->Objetive[k]->Target()) return false;
    }
    return true;
}

// `property` is not written; Load finds the mission again from the id.
std::string MissionProgressToJson(const std::vector<GlobalMissionProgress>& data) {
    engine::Json list = engine::Json::array();
    for (const GlobalMissionProgress& entry : data) {
        engine::Json scores = engine::Json::array();
        for (const GlobalMissionScore& score : entry.scoreData)
            scores.push_back(engine::Json{{"Score", score.Score}});
        engine::Json item = engine::Json::object();
        item["id"] = entry.id;
        item["index"] = entry.index;
        item["scoreData"] = std::move(scores);
        list.push_back(std::move(item));
    }
    return engine::ToJsonText(list);
}

MissionProgressRead MissionProgressFromJson(std::string_view text) {
    MissionProgressRead read;
    std::optional<engine::Json> parsed = engine::ParseJson(text);
    if (!parsed || !parsed->is_array()) return read;
    read.readable = true;
    for (size_t i = 0; i < parsed->size(); ++i) {
        const engine::Json& item = (*parsed)[i];
        const std::string where = "entry " + std::to_string(i);
        std::optional<int32_t> id;
        // The object test guards the lookup by key. Past the check below, the item is known to be
        // an object, so later lookups need no such test.
        if (item.is_object() && item.contains("id")) id = ReadInt(item["id"]);
        if (!id) {
            read.problems.push_back(where + " has no mission id; dropped");
            continue;
        }
        GlobalMissionProgress entry(*id);
        const std::string mission = where + " (mission " + std::to_string(*id) + ")";
        if (std::optional<int32_t> index = item.contains("index") ? ReadInt(item["index"]) : std::nullopt) {
            entry.index = *index;
        } else {
            read.problems.push_back(mission + " has no step index; read as 0");
        }
        if (item.contains("scoreData") && item["scoreData"].is_array()) {
            for (const engine::Json& score : item["scoreData"]) {
                std::optional<int32_t> value;
                if (score.is_object() && score.contains("Score")) value = ReadInt(score["Score"]);
                if (!value || *value < 0) {
                    read.problems.push_back(mission + " has a broken score; read as 0");
                    // A broken score keeps its place as 0, because position ties it to an
                    // objective: 3, -1, 2 reads as 3, 0, 2, while skipping it would credit the 2
                    // to the second objective.
                    value = 0;
                }
                entry.scoreData.push_back({*value});
            }
        } else {
            read.problems.push_back(mission + " has no score list; scores start at 0");
        }
        read.entries.push_back(std::move(entry));
    }
    return read;
}

}  // namespace arena
