/*
 * Turns authored technique JSON into checked records and resolves the references that character
 * skins make to them. ReadTechniqueCatalogue reads each design through ReadTechniqueProperty and
 * refuses repeated ids; ReadTechniqueCharacterSettings then looks a design up by id and keeps a
 * pointer to it. The catalogue therefore has to be complete before skins are read, and its vector
 * must stay in place while slots point into it. Bad input ends in Fail on the reader of the
 * offending value, so no partly filled record is returned.
 */
#include "catalogue/TechniqueData.hpp"

#include <unordered_set>

namespace arena {

using engine::JsonReader;

// Gives null for an index outside the list, which ReadTechniqueCharacterSettings uses as its range
// check. With two alternatives, 0 and 1 give an entry while -1 and 2 give null.
const TechniqueArtProperty* TechniqueProperty::GetArt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= artConfig.size()) return nullptr;
    return &artConfig[static_cast<size_t>(index)];
}

// Scans in authored order and compares ids exactly, including case. The result points into
// `techniques`, so adding to or copying over that vector can leave it dangling.
const TechniqueProperty* TechniqueCatalogue::Find(std::string_view id) const {
    for (const auto& t : techniques)
        if (t.id == id) return &t;
    return nullptr;
}

engine::Vector2 ReadVector2(const JsonReader& node) {
    node.RequireObject();
    return {node.Float("x"), node.Float("y")};
}

engine::Color ReadColor(const JsonReader& node) {
    // Channels are fractions, and a value outside the range is refused, not clamped: 0.5 passes,
    // 255 fails.
    auto channel = [](const JsonReader& v) {
        float f = v.AsFloat();
        if (f < 0.0f || f > 1.0f) v.Fail("a colour channel from 0 to 1");
        return f;
    };
    engine::Color c;
    if (node.node().is_array()) {
        auto items = node.AsArray();
        // The count is checked before indexing, so alpha must be written out even for an opaque
        // colour.
        if (items.size() != 4) node.Fail("a colour [r, g, b, a] of four channels");
        c.r = channel(items[0]);
        c.g = channel(items[1]);
        c.b = channel(items[2]);
        c.a = channel(items[3]);
        return c;
    }
    if (!node.node().is_object()) node.Fail("a colour [r, g, b, a] or {\"r\", \"g\", \"b\", \"a\"}");
    c.r = channel(node.At("r"));
    c.g = channel(node.At("g"));
    c.b = channel(node.At("b"));
    c.a = channel(node.At("a"));
    return c;
}

std::string ReadNonEmptyString(const JsonReader& node, const std::string& key) {
    std::string s = node.String(key);
    // Failing on the child reader makes the error name the field itself and not the object around
    // it.
    if (s.empty()) node.At(key).Fail("a non-empty string");
    return s;
}

namespace {

float NonNegative(const JsonReader& node, const std::string& key) {
    float v = node.Float(key);
    if (v < 0.0f) node.At(key).Fail("a number of at least 0");
    return v;
}

// The default is returned as given; only an authored value goes through the range check.
float NonNegative(const JsonReader& node, const std::string& key, float def) {
    return node.Has(key) ? NonNegative(node, key) : def;
}

float Positive(const JsonReader& node, const std::string& key) {
    float v = node.Float(key);
    // The negated comparison also refuses a NaN, which `v <= 0.0f` would let through.
    if (!(v > 0.0f)) node.At(key).Fail("a number above 0");
    return v;
}

// `type` is that of the owning design, which decides whether the beam's sprite and material are
// required. The blastRenderer object itself must be present for either type.
TechniqueArtProperty ReadArt(const JsonReader& node, TechniqueType type) {
    node.RequireObject();
    TechniqueArtProperty art;
    art.name = ReadNonEmptyString(node, "name");
    art.baseSprite = ReadNonEmptyString(node, "baseSprite");
    art.animation = node.String("animation", "");
    JsonReader blast = node.At("blastRenderer");
    blast.RequireObject();
    if (type == TechniqueType::Blast) {
        // A beam is drawn from its head and trail; both must be given.
        art.blastRenderer.sprite = ReadNonEmptyString(blast, "sprite");
        art.blastRenderer.material = ReadNonEmptyString(blast, "material");
    } else {
        art.blastRenderer.sprite = blast.String("sprite", "");
        art.blastRenderer.material = blast.String("material", "");
    }
    return art;
}

}  // namespace

TechniqueProperty ReadTechniqueProperty(const JsonReader& node) {
    node.RequireObject();
    TechniqueProperty t;
    t.id = ReadNonEmptyString(node, "id");
    // The range check comes before the cast, so the enum can't hold an undefined value. The type
    // is also needed by ReadArt further down.
    t.type = static_cast<TechniqueType>(node.IntInRange("type", 0, 1));
    t.damageType = static_cast<TechniqueDamageType>(node.IntInRange("damageType", 0, 2));

    JsonReader attributes = node.At("attributes");
    attributes.RequireObject();
    t.attributes.speed = NonNegative(attributes, "speed");
    t.attributes.damage = NonNegative(attributes, "damage");

    JsonReader collider = node.At("collider");
    collider.RequireObject();
    t.collider.triggerOff = collider.Bool("triggerOff");
    t.collider.ignoreGround = collider.Bool("ignoreGround");
    t.collider.offSet = ReadVector2(collider.At("offSet"));
    t.collider.radius = Positive(collider, "radius");

    JsonReader explosion = node.At("explosionSettings");
    explosion.RequireObject();
    t.explosionSettings.position = ReadVector2(explosion.At("position"));
    t.explosionSettings.playerOffset = ReadVector2(explosion.At("playerOffset"));
    t.explosionSettings.useScale = explosion.Bool("useScale", false);

    for (const JsonReader& art : node.Array("artConfig")) t.artConfig.push_back(ReadArt(art, t.type));
    // Having at least one entry makes alternative 0, the default of a character's slot, valid for
    // every design.
    if (t.artConfig.empty()) node.At("artConfig").Fail("at least one art alternative");

    JsonReader blast = node.At("blastSettings");
    blast.RequireObject();
    t.blastSettings.startWidth = NonNegative(blast, "startWidth");
    t.blastSettings.endWidth = NonNegative(blast, "endWidth");
    t.blastSettings.startPositionX = blast.Float("startPositionX");

    JsonReader settings = node.At("settings");
    settings.RequireObject();
    t.settings.move = settings.Bool("move");
    t.settings.finishByCallback = settings.Bool("finishByCallback");
    t.settings.onGround = settings.Bool("onGround");

    JsonReader destroy = node.At("destroySettings");
    destroy.RequireObject();
    t.destroySettings.Enable = destroy.Bool("Enable");
    // An enabled timer needs an authored time above 0. A disabled one may leave it out and gets 0,
    // but a negative time is still refused.
    t.destroySettings.TimeToDestroy =
        t.destroySettings.Enable ? Positive(destroy, "TimeToDestroy") : NonNegative(destroy, "TimeToDestroy", 0.0f);
    t.destroySettings.ShowExplosion = destroy.Bool("ShowExplosion", true);

    t.soundEffect = node.String("soundEffect", "");
    t.layer = node.Int("layer", 4);
    t.setParent = node.Bool("setParent", false);
    t.autoWalk = node.Bool("autoWalk", false);
    t.walkDistance = NonNegative(node, "walkDistance", 2.0f);

    // Attaching and walking only happen for sustained techniques; anywhere else they would be ignored.
    if (t.setParent && !t.settings.finishByCallback)
        node.At("setParent").Fail("false unless settings.finishByCallback is true");
    if (t.autoWalk && !t.settings.finishByCallback)
        node.At("autoWalk").Fail("false unless settings.finishByCallback is true");
    // The default of 2 passes, so only an authored 0 fails here; negative values were already
    // refused above.
    if (t.autoWalk && !(t.walkDistance > 0.0f))
        node.At("walkDistance").Fail("a walk duration above 0 for an auto-walking technique");
    return t;
}

TechniqueCatalogue ReadTechniqueCatalogue(const JsonReader& root) {
    root.RequireObject();
    TechniqueCatalogue catalogue;
    std::unordered_set<std::string> ids;
    auto list = root.Array("techniques");
    catalogue.techniques.reserve(list.size());
    for (const JsonReader& node : list) {
        TechniqueProperty t = ReadTechniqueProperty(node);
        // The id is recorded before the design is moved into the list, because the move may leave
        // `t.id` empty.
        if (!ids.insert(t.id).second) node.At("id").Fail("a technique id not used before (\"" + t.id + "\" repeats)");
        catalogue.techniques.push_back(std::move(t));
    }
    if (catalogue.techniques.empty()) root.At("techniques").Fail("at least one technique");
    return catalogue;
}

TechniqueCatalogue LoadTechniqueCatalogue(const std::filesystem::path& file) {
    engine::Json doc = engine::LoadJsonFile(file);
    return ReadTechniqueCatalogue(JsonReader(doc, file.string()));
}

// The slot keeps a pointer to the design, not a copy, so `catalogue` must outlive it.
TechniqueCharacterSettings ReadTechniqueCharacterSettings(const JsonReader& node,
                                                          const TechniqueCatalogue& catalogue) {
    node.RequireObject();
    TechniqueCharacterSettings slot;
    std::string id = node.String("techniqueProperty");
    slot.techniqueProperty = catalogue.Find(id);
    if (!slot.techniqueProperty)
        node.At("techniqueProperty").Fail("the id of a technique in the technique catalogue (\"" + id + "\" is unknown)");
    slot.techniqueAlternative = node.Int("techniqueAlternative", 0);
    // This needs the null check above to have passed. For a design with three alternatives, 3
    // fails and the message gives the range 0 to 2.
    if (!slot.techniqueProperty->GetArt(slot.techniqueAlternative))
        node.At("techniqueAlternative")
            .Fail("an index into the art alternatives of \"" + id + "\" (0 to " +
                  std::to_string(slot.techniqueProperty->artConfig.size() - 1) + ")");
    slot.specialOffset = node.Has("specialOffset") ? ReadVector2(node.At("specialOffset")) : engine::Vector2{};
    slot.specialTime = NonNegative(node, "specialTime", 0.3f);
    slot.mp = NonNegative(node, "mp", 3.0f);
    return slot;
}

}  // namespace arena
