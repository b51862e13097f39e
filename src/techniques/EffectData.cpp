/*
 * Turns the effect document into a list of categories with their designs, and picks designs from
 * it. Loading parses the file, then reads group by group, each design going through the
 * single-design reader. The checks run while reading, so a returned database has each category
 * once and none of them empty. The lookups give pointers into the data vector, which stay valid
 * only while that vector is unchanged.
 */
#include "techniques/EffectData.hpp"

#include "platform/core/Random.hpp"
#include "catalogue/TechniqueData.hpp"

namespace arena {

using engine::JsonReader;

namespace {
// Must match the number of EffectType values: it bounds the accepted type numbers and sizes the
// table of categories seen.
constexpr int kEffectTypeCount = 2;
}

const EffectProperty* EffectData::GetRandomData() const {
    if (data.empty()) return nullptr;
    // Relies on Range leaving out its upper bound: three designs give an index from 0 to 2.
    return &data[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(data.size())))];
}

const EffectProperty* EffectData::GetData(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= data.size()) return nullptr;
    return &data[static_cast<size_t>(index)];
}

EffectProperty ReadEffectProperty(const JsonReader& node) {
    node.RequireObject();
    EffectProperty p;
    p.type = static_cast<EffectType>(node.IntInRange("type", 0, kEffectTypeCount - 1));
    p.icon = ReadNonEmptyString(node, "icon");
    p.animation = node.String("animation", "");
    p.coolDown = node.Float("coolDown", 0.5f);
    // Written as a negated comparison so that NaN is refused too; a test for <= 0 would let it
    // through.
    if (!(p.coolDown > 0.0f)) node.At("coolDown").Fail("a display time above 0 seconds");
    p.soundEffect = node.String("soundEffect", "");
    p.offset = node.Has("offset") ? ReadVector2(node.At("offset")) : engine::Vector2{};
    return p;
}

std::vector<EffectData> ReadEffectDatabase(const JsonReader& root) {
    root.RequireObject();
    std::vector<EffectData> out;
    bool seen[kEffectTypeCount] = {};
    for (const JsonReader& group : root.Array("effects")) {
        group.RequireObject();
        EffectData d;
        const int type = group.IntInRange("type", 0, kEffectTypeCount - 1);
        // The range check above keeps this index inside the table.
        if (seen[type])
            group.At("type").Fail("an effect category not listed before (" + std::to_string(type) +
                                  " repeats)");
        seen[type] = true;
        d.type = static_cast<EffectType>(type);
        for (const JsonReader& design : group.Array("data")) {
            EffectProperty p = ReadEffectProperty(design);
            // The type is stated on the group and again on the design, and the two must agree.
            if (p.type != d.type)
                design.At("type").Fail("the category of its group (" + std::to_string(type) + ")");
            d.data.push_back(std::move(p));
        }
        if (d.data.empty()) group.At("data").Fail("at least one effect design");
        out.push_back(std::move(d));
    }
    // Runs after the groups are read, as only then is it known which categories never appeared.
    for (int t = 0; t < kEffectTypeCount; ++t)
        if (!seen[t])
            root.At("effects").Fail("a group for every effect category (" + std::to_string(t) +
                                    " is missing)");
    return out;
}

std::vector<EffectData> LoadEffectDatabase(const std::filesystem::path& file) {
    engine::Json doc = engine::LoadJsonFile(file);
    return ReadEffectDatabase(JsonReader(doc, file.string()));
}

}  // namespace arena
