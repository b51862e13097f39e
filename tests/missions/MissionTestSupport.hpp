#pragma once
// Shared fixtures of the mission tests: scratch preferences, an engine with a coin manager and a
// mission service over a small test catalogue, and a few characters.
#include "../economy/EconomyTestSupport.hpp"
#include "catalogue/Character.hpp"
#include "missions/GlobalMissionManager.hpp"
#include "missions/MissionLoader.hpp"

namespace mission_test {
using namespace economy_test;

/// A character with only an id (all the missions look at).
inline std::unique_ptr<arena::Character> MakeCharacter(const std::string& id) {
    auto c = std::make_unique<arena::Character>();
    c->id = id;
    c->name = "Fighter " + id;
    return c;
}

/// The test catalogue:
///  10 coin, three steps of one objective (2 defeats), paying 5, 10 and 15 Gold;
///  11 coin, one step (1 defeat);
///  20 bean, looping, one step (1 defeat), paying item 2;
///  30 character, requires character "02", one step (5 defeats), paying character "08";
///  40 transformation, one step: 2 defeats on map 3 and 1 defeat anywhere, paying form 2 of "02".
inline const char* kTestCatalogue = R"({"missions": [
  {"Id": 10, "Type": 3, "Data": [
    {"description": "a", "Reward": [{"kind": "DiamondReward", "name": "5 gold", "coinType": 1, "value": 5}],
     "Objetive": [{"target": 2}]},
    {"description": "b", "Reward": [{"kind": "DiamondReward", "name": "10 gold", "coinType": 1, "value": 10}],
     "Objetive": [{"target": 2}]},
    {"description": "c", "Reward": [{"kind": "DiamondReward", "name": "15 gold", "coinType": 1, "value": 15}],
     "Objetive": [{"target": 2}]}]},
  {"Id": 11, "Type": 3, "Data": [
    {"description": "d", "Reward": [{"kind": "DiamondReward", "name": "1 ruby", "coinType": 2, "value": 1}],
     "Objetive": [{"target": 1}]}]},
  {"Id": 20, "Type": 2, "Loop": true, "Data": [
    {"description": "e", "Reward": [{"kind": "BeanReward", "name": "pod", "itemId": 2}],
     "Objetive": [{"target": 1}]}]},
  {"Id": 30, "Type": 0, "requireCharacter": true, "characterId": "02", "Data": [
    {"description": "f", "Reward": [{"kind": "CharacterReward", "name": "Brakk", "id": "08"}],
     "Objetive": [{"target": 5}]}]},
  {"Id": 40, "Type": 1, "Data": [
    {"description": "g", "requireTransformation": true, "transformation": 1,
     "Reward": [{"kind": "TransformationReward", "name": "form", "id": "02", "transformation": 2}],
     "Objetive": [{"mapTarget": 3, "target": 2}, {"target": 1}]}]}
]})";

inline arena::MissionDatabase ParseCatalogue(const std::string& text) {
    return arena::ParseMissionDatabase(engine::Json::parse(text), "missions.json");
}

/// A loaded coin manager and a mission service over the test catalogue.
class MissionFixture : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        catalogue_ = std::make_shared<arena::MissionDatabase>(ParseCatalogue(kTestCatalogue));
        missions_ = NewManager();
        kairo_ = MakeCharacter("00");
        vessa_ = MakeCharacter("02");
    }

    /// A fresh mission service (as after a restart), not loaded.
    arena::GlobalMissionManager* NewManager() {
        auto* m = holder_->AddComponent<arena::GlobalMissionManager>();
        m->database = catalogue_.get();
        m->coinManager = coins_;
        return m;
    }

    /// Counts `n` defeats played with `character` on `map`.
    void Defeat(int n, const arena::Character* character, std::optional<int> map = 0) {
        for (int i = 0; i < n; ++i) missions_->InsertScore(character, map);
    }

    /// The scores of an accepted mission.
    std::vector<int> Scores(int id) const {
        std::vector<int> out;
        if (const arena::GlobalMissionProgress* p = missions_->GetProgress(id))
            for (const auto& s : p->scoreData) out.push_back(s.Score);
        return out;
    }

    std::shared_ptr<arena::MissionDatabase> catalogue_;
    arena::GlobalMissionManager* missions_ = nullptr;
    std::unique_ptr<arena::Character> kairo_, vessa_;
};

}  // namespace mission_test
