#pragma once
// Authored visual effect designs (data/effects.json): categories of short-lived effects, each with
// the designs one of which is picked at random when an effect of that category is shown.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/json/Json.hpp"

namespace arena {

/// The category of a visual effect.
enum class EffectType : int32_t {
    /// A technique object ending.
    Explosion = 0,
    /// A melee blow landing.
    Combat = 1,
};

/// One effect design.
class EffectProperty {
public:
    /// The category the design belongs to.
    EffectType type = EffectType::Explosion;
    /// Art descriptor of the effect's image.
    std::string icon;
    /// Animation set of the effect; empty when it has none.
    std::string animation;
    /// Seconds the effect stays visible.
    float coolDown = 0.5f;
    /// Sound descriptor played when the effect shows; empty when there is none.
    std::string soundEffect;
    /// Added to the requested position, both components multiplied by the requested direction.
    engine::Vector2 offset;

    /// The category.
    EffectType Type() const { return type; }
    /// The image.
    const std::string& Icon() const { return icon; }
    /// The animation set.
    const std::string& Animation() const { return animation; }
    /// Display time in seconds.
    float CoolDown() const { return coolDown; }
    /// The sound (empty for none).
    const std::string& SoundEffect() const { return soundEffect; }
    /// The placement offset.
    engine::Vector2 Offset() const { return offset; }
};

/// The designs of one effect category.
class EffectData {
public:
    /// The category.
    EffectType type = EffectType::Explosion;
    /// Its designs.
    std::vector<EffectProperty> data;

    /// The category.
    EffectType Type() const { return type; }
    /// A design chosen uniformly at random (the thread's default generator); null when there is none.
    const EffectProperty* GetRandomData() const;
    /// Design `index`, or null when there is no such design.
    const EffectProperty* GetData(int index) const;
};

/// Reads one effect design (throws engine::DataError naming the file, path and expectation).
EffectProperty ReadEffectProperty(const engine::JsonReader& node);
/// Reads an effect document: {"effects": [{"type", "data": [design, ...]}, ...]}. Every category of
/// EffectType appears exactly once, with at least one design of its own type.
std::vector<EffectData> ReadEffectDatabase(const engine::JsonReader& root);
/// Loads data/effects.json (or any file of that form).
std::vector<EffectData> LoadEffectDatabase(const std::filesystem::path& file);

}  // namespace arena
