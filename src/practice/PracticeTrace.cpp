/*
 * Builds the JSON objects of the practice trace: one describing the arena and its fighter, one for
 * a fighter's state in a frame, and one for a remote call or its answer. Floating-point figures
 * pass through TraceNumber, which gives them one rounding and keeps the output easy to compare
 * between runs. The functions only read the game objects and return the JSON; writing it out is
 * left to the caller.
 */
#include "practice/PracticeTrace.hpp"

#include <cmath>

#include "arena/Map.hpp"
#include "catalogue/Character.hpp"
#include "fighter/ControllerAnimation.hpp"
#include "fighter/ControllerAttributes.hpp"
#include "fighter/ControllerHealth.hpp"
#include "fighter/ControllerRigidbody.hpp"
#include "fighter/ControllerTransformation.hpp"
#include "fighter/PlayerInstance.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "practice/PracticeArena.hpp"
#include "catalogue/TechniqueData.hpp"

namespace arena {
namespace {

engine::Json Point(engine::Vector2 p) { return engine::Json::array({TraceNumber(p.x), TraceNumber(p.y)}); }

engine::Json ValueJson(const engine::net::Value& v) {
    using engine::net::ValueType;
    switch (v.Type()) {
        case ValueType::Bool: return v.AsBool();
        case ValueType::Int: return v.AsInt();
        case ValueType::Float: return TraceNumber(v.AsFloat());
        case ValueType::String: return v.AsString();
        // Only the length of a byte array is written, so 5 bytes give ["bytes", 5].
        case ValueType::Bytes: return engine::Json::array({"bytes", v.AsBytes().size()});
        case ValueType::Vec3: {
            const auto& p = v.AsVec3();
            return engine::Json::array({TraceNumber(p.x), TraceNumber(p.y), TraceNumber(p.z)});
        }
    }
    // A value whose type matches no case above is written as JSON null.
    return nullptr;
}

}  // namespace

double TraceNumber(double value) {
    if (!std::isfinite(value)) return 0.0;
    const double r = std::round(value * 10000.0) / 10000.0;
    return r == 0.0 ? 0.0 : r;  // no "-0.0"
}

engine::Json DescribePractice(const PracticeArena& a) {
    engine::Json arenaPart = engine::Json::object();
    // Without a map the "arena" object stays empty, so its keys are absent rather than zero.
    if (const Map* map = a.map) {
        arenaPart["map"] = map->id;
        arenaPart["name"] = map->mapName.First();
        arenaPart["minX"] = TraceNumber(map->Min_x);
        arenaPart["maxX"] = TraceNumber(map->Max_x);
        arenaPart["spawn"] = Point(a.spawnPoint);
        engine::Json zones = engine::Json::array();
        for (const KillZone& z : map->mapObject.killZones) {
            // Zone corners are stored relative to the map's placement, and adding
            // instantiateMapPos puts them in the same space as the spawn point: a min.x of -5 on a
            // map placed at x 2 is written as -3. Each zone becomes [min x, min y, max x, max y].
            const engine::Vector2 lo{z.min.x + map->instantiateMapPos.x, z.min.y + map->instantiateMapPos.y};
            const engine::Vector2 hi{z.max.x + map->instantiateMapPos.x, z.max.y + map->instantiateMapPos.y};
            zones.push_back({TraceNumber(lo.x), TraceNumber(lo.y), TraceNumber(hi.x), TraceNumber(hi.y)});
        }
        arenaPart["killZones"] = std::move(zones);
    }
    engine::Json fighterPart = engine::Json::object();
    fighterPart["character"] = a.character ? a.character->id : std::string();
    fighterPart["form"] = a.form;
    fighterPart["skin"] = a.skin;
    // The fighter can be null between its removal and its respawn. The line is still complete
    // then: jumps is 0, canFly is false and the technique list is empty, while character, form and
    // skin come from the arena itself.
    const PlayerInstance* p = a.Fighter();
    const ControllerAttributes* attributes = p ? p->Attributes() : nullptr;
    fighterPart["jumps"] = attributes ? attributes->JumpSpeeds().size() : 0;
    fighterPart["canFly"] = attributes && attributes->CanFly();
    engine::Json techniques = engine::Json::array();
    if (attributes) {
        for (size_t i = 0; i < attributes->techniqueData.size(); ++i) {
            const TechniqueCharacterSettings& slot = attributes->techniqueData[i];
            const TechniqueProperty* t = slot.Property();
            engine::Json j = engine::Json::object();
            j["slot"] = i;
            // A slot without a technique property keeps its place in the list, with -1 for both
            // types and false for both flags, so the slot numbers still match the indexes of
            // techniqueData.
            j["type"] = t ? static_cast<int>(t->Type()) : -1;
            j["damageType"] = t ? static_cast<int>(t->DamageType()) : -1;
            j["mp"] = TraceNumber(static_cast<float>(slot.MP()));
            j["time"] = TraceNumber(slot.Time());
            j["finishByCallback"] = t && t->Settings().finishByCallback;
            j["onGround"] = t && t->Settings().onGround;
            techniques.push_back(std::move(j));
        }
    }
    fighterPart["techniques"] = std::move(techniques);
    engine::Json line = engine::Json::object();
    line["arena"] = std::move(arenaPart);
    line["fighter"] = std::move(fighterPart);
    return line;
}

// Takes a reference, so the caller must have a live fighter. A missing controller gives a neutral
// value (zero velocity, empty animation name, life 0, form 0) instead of dropping its key, which
// keeps the same set of keys in every frame line.
engine::Json FrameLine(double t, const PlayerInstance& p) {
    const engine::Vector2 pos = p.transform().position();
    const engine::Rigidbody2D* rb = p.ControllerRigidbody() ? p.ControllerRigidbody()->RB() : nullptr;
    const engine::Vector2 vel = rb ? rb->velocity() : engine::Vector2{};
    engine::Json j = engine::Json::object();
    j["t"] = TraceNumber(t);
    j["x"] = TraceNumber(pos.x);
    j["y"] = TraceNumber(pos.y);
    j["vx"] = TraceNumber(vel.x);
    j["vy"] = TraceNumber(vel.y);
    j["anim"] = p.Animation() ? p.Animation()->LastAnimation() : std::string();
    j["energy"] = TraceNumber(p.ChargeEnergy);
    j["sp"] = TraceNumber(p.ChargeSP);
    j["life"] = TraceNumber(p.Health() ? static_cast<float>(p.Health()->life) : 0.0f);
    j["form"] = p.TransformationController() ? p.TransformationController()->currentTransformation : 0;
    j["grounded"] = p.Grounded;
    j["fly"] = p.fly;
    j["charging"] = p.Charging;
    j["block"] = p.OnBlock;
    j["combat"] = p.OnCombat;
    j["technique"] = static_cast<bool>(p.OnTechnique);
    j["dead"] = p.Dead;
    return j;
}

engine::Json CallLine(double t, bool answer, const std::string& method, const engine::net::Values& args) {
    engine::Json j = engine::Json::object();
    j["t"] = TraceNumber(t);
    // The key itself tells the direction: the method name stands under "answer" for a delivered
    // answer and under "call" for a sent call, and a line has just one of the two.
    j[answer ? "answer" : "call"] = method;
    engine::Json list = engine::Json::array();
    // Arguments keep their order, and a call without any still gets an empty "args" array.
    for (const auto& v : args) list.push_back(ValueJson(v));
    j["args"] = std::move(list);
    return j;
}

}  // namespace arena
