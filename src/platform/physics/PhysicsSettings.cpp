/*
 * Turns a JSON document into PhysicsSettings, refusing bad input instead of repairing it. Both
 * entry points parse their source and hand it to Read, which checks member names first, then takes
 * the scalar values, then builds the layer matrix. Layers are read before collisions, because each
 * collision may use only declared layer numbers. The code relies on Fail not returning: values are
 * used after a check with no second test.
 */
#include "platform/physics/PhysicsSettings.hpp"

#include <array>
#include <string_view>

#include "platform/json/Json.hpp"

namespace engine {
namespace {

// Documentation members that the reader skips; they may be a string or an array of strings.
void CheckAbout(const JsonReader& obj) {
    if (!obj.Has("about")) return;
    JsonReader about = obj.At("about");
    if (about.node().is_string()) return;
    if (!about.node().is_array()) about.Fail("a string or an array of strings");
    // AsString is called only for its type check; the text itself is dropped.
    for (const JsonReader& line : about.AsArray()) line.AsString();
}

// Runs before an object's members are read, so that a misspelled optional member is reported and
// not silently replaced by its default. N follows from the list passed in, and each list must
// contain "about" for that member to be accepted.
template <size_t N>
void CheckMembers(const JsonReader& obj, const std::array<std::string_view, N>& allowed) {
    obj.RequireObject();
    for (auto it = obj.node().begin(); it != obj.node().end(); ++it) {
        bool known = false;
        for (std::string_view a : allowed) known = known || it.key() == a;
        if (!known) {
            std::string list;
            for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            // The failure is raised on the offending member, not on the object, so the error
            // points at the wrong key. With the list for layers it ends in "(known members: id,
            // name, about)".
            obj.At(it.key()).Fail("no member \"" + it.key() + "\" here (known members: " + list + ")");
        }
    }
    CheckAbout(obj);
}

// Callers index `declared` with the result directly, so this range check is what keeps those
// accesses in bounds.
int LayerNumber(const JsonReader& v) {
    int layer = v.AsInt();
    if (layer < 0 || layer >= LayerMatrix::kLayerCount)
        v.Fail("a layer number from 0 to 31 (found " + std::to_string(layer) + ")");
    return layer;
}

PhysicsSettings Read(const JsonReader& root) {
    static constexpr std::array<std::string_view, 9> kTop = {"about",
                                                             "gravity",
                                                             "velocityIterations",
                                                             "positionIterations",
                                                             "queriesHitTriggers",
                                                             "queriesStartInColliders",
                                                             "autoSyncTransforms",
                                                             "layers",
                                                             "collisions"};
    static constexpr std::array<std::string_view, 3> kLayer = {"id", "name", "about"};
    static constexpr std::array<std::string_view, 3> kCollision = {"layer", "with", "about"};

    CheckMembers(root, kTop);
    PhysicsSettings s;
    if (root.Has("gravity")) {
        JsonReader g = root.At("gravity");
        // The size is tested before the two elements are read, so an array of three numbers is
        // refused instead of losing its last one.
        if (!g.node().is_array() || g.node().size() != 2) g.Fail("an array of two numbers [x, y]");
        s.gravity = {g.At(size_t{0}).AsFloat(), g.At(size_t{1}).AsFloat()};
    }
    // The current value of `s` is passed as the fallback, so an absent member keeps the default
    // set by PhysicsSettings. The range checks below apply to whichever value results.
    s.velocityIterations = root.Int("velocityIterations", s.velocityIterations);
    s.positionIterations = root.Int("positionIterations", s.positionIterations);
    if (s.velocityIterations < 1 || s.velocityIterations > 100)
        root.At("velocityIterations").Fail("an integer from 1 to 100");
    if (s.positionIterations < 1 || s.positionIterations > 100)
        root.At("positionIterations").Fail("an integer from 1 to 100");
    s.queriesHitTriggers = root.Bool("queriesHitTriggers", s.queriesHitTriggers);
    s.queriesStartInColliders = root.Bool("queriesStartInColliders", s.queriesStartInColliders);
    s.autoSyncTransforms = root.Bool("autoSyncTransforms", s.autoSyncTransforms);

    // Only the listed pairs touch; a layer that appears in no pair touches nothing.
    LayerMatrix m = LayerMatrix::None();
    // Marks the ids seen under "layers". It serves twice: to refuse a repeated id here, and to
    // refuse undeclared layers in the collision pairs.
    std::array<bool, LayerMatrix::kLayerCount> declared{};
    for (const JsonReader& entry : root.Array("layers")) {
        CheckMembers(entry, kLayer);
        int id = LayerNumber(entry.At("id"));
        std::string name = entry.String("name");
        if (name.empty()) entry.At("name").Fail("a non-empty layer name");
        if (declared[id])
            entry.At("id").Fail("a layer declared once (layer " + std::to_string(id) + " repeats)");
        // The search must come before SetName, or the name would find its own entry. Layer 0 is a
        // valid match, hence the comparison with >= 0.
        if (m.NameToLayer(name) >= 0) entry.At("name").Fail("a unique layer name (\"" + name + "\" repeats)");
        declared[id] = true;
        m.SetName(id, std::move(name));
    }
    // Unlike layer declarations, several entries may name the same layer; their "with" lists add
    // up.
    for (const JsonReader& entry : root.Array("collisions")) {
        CheckMembers(entry, kCollision);
        JsonReader layerNode = entry.At("layer");
        int layer = LayerNumber(layerNode);
        if (!declared[layer])
            layerNode.Fail("a layer declared under \"layers\" (" + std::to_string(layer) + " is not)");
        for (const JsonReader& other : entry.Array("with")) {
            int o = LayerNumber(other);
            if (!declared[o])
                other.Fail("a layer declared under \"layers\" (" + std::to_string(o) + " is not)");
            // Set covers both directions, so a pair needs listing from one side only, and
            // repeating it changes nothing. Layer 3 with [3, 7] makes layer 3 touch itself and 7,
            // and 7 touch 3.
            m.Set(layer, o, true);
        }
    }
    s.layers = std::move(m);
    return s;
}

}  // namespace

PhysicsSettings LoadPhysicsSettings(const std::filesystem::path& file) {
    Json doc = LoadJsonFile(file);
    return Read(JsonReader(doc, file.string()));
}

// `fileName` only labels errors here; no file is opened. Text that does not parse raises a
// DataError at "$", the document's root, since there is no member to point at yet.
PhysicsSettings ParsePhysicsSettings(std::string_view text, const std::string& fileName) {
    std::optional<Json> doc = ParseJson(text);
    if (!doc) throw DataError(fileName, "$", "valid JSON");
    return Read(JsonReader(*doc, fileName));
}

}  // namespace engine
