#pragma once
// Authored technique records: the technique designs shared by every character, and the per-skin
// technique slots that name a design and add the character's offset, delay and energy cost.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/json/Json.hpp"
#include "platform/prefs/Guarded.hpp"

namespace arena {

/// Which pool and object template a technique uses (a ball or a beam).
enum class TechniqueType : int32_t {
    EnergyBall = 0,
    Blast = 1,
};

/// The damage class of a technique: damage divisor and clash rules.
enum class TechniqueDamageType : int32_t {
    EnergyBall = 0,
    Blast = 1,
    SmallBall = 2,
};

/// Travel speed and carried damage of a technique.
struct SpecialAttributesProperty {
    /// Travel speed in world units per second.
    float speed = 0.0f;
    /// Carried with the object; no formula reads it.
    float damage = 0.0f;
};

/// The hit circle of a technique object.
struct ColliderProperties {
    /// The object ignores every contact.
    bool triggerOff = false;
    /// Contacts with objects tagged "Ground" are ignored.
    bool ignoreGround = false;
    /// Circle centre offset.
    engine::Vector2 offSet;
    /// Circle radius in world units.
    float radius = 0.1f;
};

/// Where the explosion appears when a technique object hits something.
struct SpecialExplosionSettings {
    /// Offset when it hits anything other than a fighter.
    engine::Vector2 position;
    /// Offset when it hits a fighter.
    engine::Vector2 playerOffset;
    /// Not read.
    bool useScale = false;
};

/// The look of a beam's head and trail.
struct RendererBlastSettings {
    /// Art descriptor of the blast head.
    std::string sprite;
    /// Art descriptor of the blast trail material.
    std::string material;
};

/// One visual alternative of a technique.
struct TechniqueArtProperty {
    /// Name of the alternative.
    std::string name;
    /// Art descriptor of the ball or blast body.
    std::string baseSprite;
    /// Animation set of the body; empty when there is none.
    std::string animation;
    /// Head and trail of a beam.
    RendererBlastSettings blastRenderer;
};

/// Trail widths and head start of a beam.
struct BlastSettings {
    /// Trail width at the caster.
    float startWidth = 0.0f;
    /// Trail width at the head.
    float endWidth = 0.0f;
    /// Initial local x of the blast head.
    float startPositionX = 0.0f;
};

/// How a technique object behaves.
struct SpecialSettings {
    /// The object is moved each frame.
    bool move = true;
    /// Sustained: the caster stays in the cast until the object ends.
    bool finishByCallback = false;
    /// May only be cast while standing on ground.
    bool onGround = false;
};

/// The lifetime of a technique object.
struct SpecialDestroySettings {
    /// The object has a lifetime.
    bool Enable = true;
    /// The lifetime in seconds.
    float TimeToDestroy = 0.0f;
    /// Not read.
    bool ShowExplosion = true;
};

/// One technique design, shared by every character that uses it.
class TechniqueProperty {
public:
    /// The design's name in the technique catalogue; slots refer to it.
    std::string id;
    /// Which pool and template to use.
    TechniqueType type = TechniqueType::EnergyBall;
    /// The damage class.
    TechniqueDamageType damageType = TechniqueDamageType::EnergyBall;
    /// Travel speed and carried damage.
    SpecialAttributesProperty attributes;
    /// The hit circle.
    ColliderProperties collider;
    /// Where explosions appear.
    SpecialExplosionSettings explosionSettings;
    /// One entry per visual alternative.
    std::vector<TechniqueArtProperty> artConfig;
    /// Trail widths and head start of a beam.
    BlastSettings blastSettings;
    /// Movement, sustain and ground-only flags.
    SpecialSettings settings;
    /// The object's lifetime.
    SpecialDestroySettings destroySettings;
    /// Sound descriptor played at a local spawn; empty when there is none.
    std::string soundEffect;
    /// Drawing order of the object's body image.
    int layer = 4;
    /// The spawned object is attached to the caster's body and keeps unit scale.
    engine::GuardedBool setParent = false;
    /// The caster walks forward while the sustained technique lasts.
    engine::GuardedBool autoWalk = false;
    /// Duration in seconds of that automatic walk.
    engine::GuardedFloat walkDistance = 2.0f;

    /// Which pool and template to use.
    TechniqueType Type() const { return type; }
    /// The damage class.
    TechniqueDamageType DamageType() const { return damageType; }
    /// Speed and carried damage.
    const SpecialAttributesProperty& Attributes() const { return attributes; }
    /// The hit circle.
    const ColliderProperties& Collider() const { return collider; }
    /// The explosion offsets.
    const SpecialExplosionSettings& ExplosionSettings() const { return explosionSettings; }
    /// The visual alternatives.
    const std::vector<TechniqueArtProperty>& ArtConfig() const { return artConfig; }
    /// The beam settings.
    const BlastSettings& GetBlastSettings() const { return blastSettings; }
    /// The behaviour flags.
    const SpecialSettings& Settings() const { return settings; }
    /// The lifetime settings.
    const SpecialDestroySettings& DestroySettings() const { return destroySettings; }
    /// Drawing order of the body image.
    int Layer() const { return layer; }
    /// The spawn sound (empty for none).
    const std::string& SoundEffect() const { return soundEffect; }
    /// The visual alternative at `index`, or null when there is none.
    const TechniqueArtProperty* GetArt(int index) const;
};

/// The per-character view of one technique slot.
class ITechniqueSettings {
public:
    virtual ~ITechniqueSettings() = default;
    /// Spawn offset from the caster's body; x is mirrored by facing.
    virtual engine::Vector2 Offset() const = 0;
    /// Delay in seconds between the cast and the spawn.
    virtual float Time() const = 0;
    /// Energy cost.
    virtual engine::GuardedFloat MP() const = 0;
    /// Index into the design's visual alternatives.
    virtual int Alternative() const = 0;
};

/// One technique slot of a character skin.
class TechniqueCharacterSettings : public ITechniqueSettings {
public:
    /// The technique design (owned by the technique catalogue).
    const TechniqueProperty* techniqueProperty = nullptr;
    /// Which visual alternative to show.
    int techniqueAlternative = 0;
    /// Spawn offset from the caster's body.
    engine::Vector2 specialOffset;
    /// Delay in seconds between the cast and the spawn.
    engine::GuardedFloat specialTime = 0.3f;
    /// Energy cost.
    engine::GuardedFloat mp = 3.0f;

    /// The technique design.
    const TechniqueProperty* Property() const { return techniqueProperty; }
    /// Spawn offset from the caster's body.
    engine::Vector2 Offset() const override { return specialOffset; }
    /// Delay between the cast and the spawn.
    float Time() const override { return specialTime.Get(); }
    /// Energy cost.
    engine::GuardedFloat MP() const override { return mp; }
    /// Which visual alternative to show.
    int Alternative() const override { return techniqueAlternative; }
};

/// The technique designs of the game, in authored order. Slots point into it, so it is never copied.
class TechniqueCatalogue {
public:
    /// An empty catalogue.
    TechniqueCatalogue() = default;
    /// Moving keeps the designs where they are, so slots stay valid.
    TechniqueCatalogue(TechniqueCatalogue&&) = default;
    TechniqueCatalogue& operator=(TechniqueCatalogue&&) = default;
    TechniqueCatalogue(const TechniqueCatalogue&) = delete;
    TechniqueCatalogue& operator=(const TechniqueCatalogue&) = delete;

    /// Every design, in authored order.
    std::vector<TechniqueProperty> techniques;

    /// The design with this id, or null.
    const TechniqueProperty* Find(std::string_view id) const;
};

/// Reads one technique design (throws engine::DataError naming the file, path and expectation).
TechniqueProperty ReadTechniqueProperty(const engine::JsonReader& node);
/// Reads a technique catalogue document: {"techniques": [design, ...]} with unique ids.
TechniqueCatalogue ReadTechniqueCatalogue(const engine::JsonReader& root);
/// Loads data/techniques.json (or any file of that form).
TechniqueCatalogue LoadTechniqueCatalogue(const std::filesystem::path& file);
/// Reads one technique slot; its "techniqueProperty" names a design of `catalogue`.
TechniqueCharacterSettings ReadTechniqueCharacterSettings(const engine::JsonReader& node,
                                                          const TechniqueCatalogue& catalogue);

/// Reads a 2-D vector written as {"x": .., "y": ..}.
engine::Vector2 ReadVector2(const engine::JsonReader& node);
/// Reads a colour written as [r, g, b, a] or {"r": .., "g": .., "b": .., "a": ..}, channels from 0 to 1.
engine::Color ReadColor(const engine::JsonReader& node);
/// Reads a string member that must not be empty.
std::string ReadNonEmptyString(const engine::JsonReader& node, const std::string& key);

}  // namespace arena
