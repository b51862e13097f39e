/*
 * Turns the authored mission JSON into a MissionDatabase and rejects bad data by throwing at the
 * JSON path concerned. LoadMissionDatabase hands the parsed file to ParseMissionDatabase, which
 * builds each mission from its steps, and each step from its rewards and objectives. That pass
 * judges the document on its own; whether the ids it names exist is left to a second pass,
 * CheckMissionReferences, which works on the finished database with checks the caller supplies,
 * such as those from CatalogueChecks.
 */
#include "missions/MissionLoader.hpp"

#include <set>

#include "catalogue/CatalogueData.hpp"

namespace arena {
namespace {

void ReadSlotText(const engine::JsonReader& node, BaseReward& reward) {
    reward.name = node.String("name");
    if (reward.name.empty()) node.At("name").Fail("a non-empty reward name");
    reward.icon = node.String("icon", "");
    reward.description = node.String("description", "");
}

std::string NonEmpty(const engine::JsonReader& node, const std::string& key, const std::string& what) {
    std::string value = node.String(key);
    if (value.empty()) node.At(key).Fail(what);
    return value;
}

GlobalInternalMission ParseStep(const engine::JsonReader& node, bool loopMission) {
    node.RequireObject();
    GlobalInternalMission step(node.String("icon", ""), node.String("description"));
    step.requireTransformation = node.Bool("requireTransformation", false);
    // Has is asked first, so an absent key gives form 0, while a written value must lie in 0 to
    // 1000.
    step.transformation = node.Has("transformation") ? node.IntInRange("transformation", 0, 1000) : 0;
    const engine::JsonReader rewards = node.At("Reward");
    for (const engine::JsonReader& reward : rewards.AsArray()) step.Reward.push_back(ParseReward(reward));
    if (step.Reward.empty()) rewards.Fail("at least one reward");
    for (const engine::JsonReader& objective : node.At("Objetive").AsArray()) {
        objective.RequireObject();
        auto o = std::make_shared<MissionObjetive>();
        // -1 is the any-map value: it stands in for a missing key and may also be written out,
        // which is why the range starts there.
        o->mapTarget = objective.Has("mapTarget") ? objective.IntInRange("mapTarget", -1, 1000000) : -1;
        o->characterTarget = objective.String("characterTarget", "");
        o->target = objective.IntInRange("target", 1, 1000000);
        step.Objetive.push_back(std::move(o));
    }
    // A looping step without objectives would pay at every completion with nothing to do.
    if (loopMission && step.Objetive.empty())
        node.At("Objetive").Fail("at least one objective in a looping mission");
    return step;
}

}  // namespace

std::shared_ptr<BaseReward> ParseReward(const engine::JsonReader& node) {
    node.RequireObject();
    const std::string kind = node.String("kind");
    std::shared_ptr<BaseReward> out;
    if (kind == "CharacterReward") {
        auto r = std::make_shared<CharacterReward>();
        r->id = NonEmpty(node, "id", "a character id");
        out = r;
    } else if (kind == "TransformationReward") {
        auto r = std::make_shared<TransformationReward>();
        r->id = NonEmpty(node, "id", "a character id");
        // Starts at 1, unlike the form index of a step: a reward of form 0 would change nothing
        // for a player without a stored form, since Grant reads that as 0.
        r->transformation = node.IntInRange("transformation", 1, 1000);
        out = r;
    } else if (kind == "DiamondReward") {
        auto r = std::make_shared<DiamondReward>();
        // The range is checked before the cast, so no number outside 1 to 4 is turned into a
        // CoinType.
        r->coinType = static_cast<CoinType>(node.IntInRange("coinType", 1, 4));
        r->value = node.IntInRange("value", 1, 100000000);
        out = r;
    } else if (kind == "BeanReward") {
        auto r = std::make_shared<BeanReward>();
        r->itemId = node.IntInRange("itemId", 0, 1000);
        out = r;
    } else {
        // Fail has to throw here: `out` is still null and is dereferenced just below.
        node.At("kind").Fail(
            "one of \"CharacterReward\", \"TransformationReward\", \"DiamondReward\", \"BeanReward\"");
    }
    ReadSlotText(node, *out);
    return out;
}

MissionDatabase ParseMissionDatabase(const engine::Json& document, const std::string& fileName) {
    const engine::JsonReader root(document, fileName);
    root.RequireObject();
    MissionDatabase db;
    std::set<int> ids;
    for (const engine::JsonReader& node : root.At("missions").AsArray()) {
        node.RequireObject();
        auto mission = std::make_shared<GlobalMission>();
        mission->Id = node.Int("Id");
        // insert reports false for an id already seen. A second mission with the same id could not
        // be reached through GetData, which stops at the first.
        if (!ids.insert(mission->Id).second) node.At("Id").Fail("a mission id not used by another mission");
        mission->Type = static_cast<GlobalMissionType>(node.IntInRange("Type", 0, 3));
        mission->Loop = node.Bool("Loop", false);
        mission->requireCharacter = node.Bool("requireCharacter", false);
        mission->characterId = node.String("characterId", "");
        if (mission->requireCharacter && mission->characterId.empty())
            node.At("characterId").Fail("a character id (the mission requires a character)");
        const engine::JsonReader steps = node.At("Data");
        // Loop has to be read before this point, as ParseStep decides by it whether a step may
        // lack objectives.
        for (const engine::JsonReader& step : steps.AsArray())
            mission->Data.push_back(ParseStep(step, mission->Loop));
        if (mission->Data.empty()) steps.Fail("at least one step");
        db.database.push_back(std::move(mission));
    }
    return db;
}

MissionDatabase LoadMissionDatabase(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / kMissionsFile;
    return ParseMissionDatabase(engine::LoadJsonFile(file), file.string());
}

// Walks the database in order and throws at the first id a check refuses. Entries must be
// non-null, as ParseMissionDatabase makes them, and their order must still match the file, because
// the reported paths are rebuilt from the vector indexes.
void CheckMissionReferences(const MissionDatabase& missions, const std::string& fileName,
                            const MissionReferenceChecks& checks) {
    auto character = [&](const std::string& id, const std::string& path) {
        if (!id.empty() && checks.characterExists && !checks.characterExists(id))
            throw engine::DataError(fileName, path, "a character id of the catalogue (found \"" + id + "\")");
    };
    auto form = [&](const std::string& id, int index, const std::string& path) {
        if (checks.formExists && !checks.formExists(id, index))
            throw engine::DataError(
                fileName, path, "a form of character \"" + id + "\" (found " + std::to_string(index) + ")");
    };
    for (size_t m = 0; m < missions.database.size(); ++m) {
        const GlobalMission& mission = *missions.database[m];
        // Indexes count from 0: the third reward in the first step of the second mission is
        // reported under $.missions[1].Data[0].Reward[2].
        const std::string mp = "$.missions[" + std::to_string(m) + "]";
        character(mission.characterId, mp + ".characterId");
        for (size_t s = 0; s < mission.Data.size(); ++s) {
            const GlobalInternalMission& step = mission.Data[s];
            const std::string sp = mp + ".Data[" + std::to_string(s) + "]";
            // The form is looked up under the mission's character, so it is checked only when the
            // mission is bound to one.
            if (step.requireTransformation && mission.requireCharacter)
                form(mission.characterId, step.transformation, sp + ".transformation");
            for (size_t o = 0; o < step.Objetive.size(); ++o) {
                const auto* objective = dynamic_cast<const MissionObjetive*>(step.Objetive[o].get());
                if (!objective) continue;
                const std::string op = sp + ".Objetive[" + std::to_string(o) + "]";
                character(objective->characterTarget, op + ".characterTarget");
                if (objective->mapTarget != -1 && checks.mapExists && !checks.mapExists(objective->mapTarget))
                    throw engine::DataError(
                        fileName, op + ".mapTarget",
                        "a map id of the map list (found " + std::to_string(objective->mapTarget) + ")");
            }
            for (size_t r = 0; r < step.Reward.size(); ++r) {
                const BaseReward* reward = step.Reward[r].get();
                const std::string rp = sp + ".Reward[" + std::to_string(r) + "]";
                if (const auto* c = dynamic_cast<const CharacterReward*>(reward)) {
                    character(c->id, rp + ".id");
                } else if (const auto* t = dynamic_cast<const TransformationReward*>(reward)) {
                    // The character is checked first, so an unknown id is reported at .id and not
                    // as a missing form.
                    character(t->id, rp + ".id");
                    form(t->id, t->transformation, rp + ".transformation");
                } else if (const auto* b = dynamic_cast<const BeanReward*>(reward)) {
                    if (checks.itemExists && !checks.itemExists(b->itemId))
                        throw engine::DataError(fileName, rp + ".itemId",
                                                "an arena item id (found " + std::to_string(b->itemId) + ")");
                }
            }
        }
    }
}

// The lambdas hold a reference to `catalogue`, so it must outlive the returned checks.
MissionReferenceChecks CatalogueChecks(const CatalogueData& catalogue) {
    MissionReferenceChecks checks;
    checks.characterExists = [&catalogue](const std::string& id) {
        return catalogue.FindCharacter(id) != nullptr;
    };
    checks.formExists = [&catalogue](const std::string& id, int form) {
        const Character* character = catalogue.FindCharacter(id);
        // With three forms the indexes 0 to 2 pass; for an unknown character no index does.
        return character && form >= 0 && form < static_cast<int>(character->Data.size());
    };
    return checks;
}

}  // namespace arena
