#pragma once
// The compiled record of a customised fighter and the bounds it is checked against. Shared by the
// game client and the game server: plain records and JSON, no engine.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace arena::custom {

/// Kinds and layers of the item slots, as numbers on the wire.
inline constexpr int kItemTypes = 2;   ///< Hair 0, Cloth 1
inline constexpr int kItemLayers = 2;  ///< Layer1 0, Layer2 1

/// Largest compiled record (JSON text) either side accepts.
inline constexpr std::size_t kMaxRecordBytes = 2048;
/// Most slot entries a compiled record may carry (one per slot).
inline constexpr std::size_t kMaxSlotEntries = kItemTypes * kItemLayers;
/// Most technique entries a compiled record may carry, whatever the catalogue allows.
inline constexpr std::size_t kMaxTechniqueEntries = 8;

/// One slot of a custom fighter: {"Type", "Layer", "itemId", "itemColor"}.
struct SlotChoice {
    int Type = 0;
    int Layer = 0;
    int itemId = 0;
    int itemColor = 0;
    bool operator==(const SlotChoice&) const = default;
};

/// One technique of a custom fighter: {"techniqueId", "techniqueColor"}.
struct TechniqueChoice {
    int techniqueId = 0;
    int techniqueColor = 0;
    bool operator==(const TechniqueChoice&) const = default;
};

/// The two lists of a compiled record.
struct CompiledRecord {
    std::vector<SlotChoice> slots;
    std::vector<TechniqueChoice> techniques;
};

/// What the catalogue allows: the item ids of every slot, the colour and technique counts and the
/// most techniques one fighter may carry.
struct CatalogueBounds {
    /// Item ids per slot, indexed by Type * kItemLayers + Layer.
    std::vector<int> itemIds[kItemTypes * kItemLayers];
    int colourCount = 0;
    int techniqueCount = 0;
    int maxTechniques = 0;
    /// Game-type code of the rooms where players enter as their customised fighters.
    std::string roomGameType;

    /// True when the slot (type, layer) exists and lists item `id`.
    bool HasItem(int type, int layer, int id) const;
};

/// JSON text of a slot list: [{"Type":..,"Layer":..,"itemId":..,"itemColor":..}, ...].
std::string SlotListJson(const std::vector<SlotChoice>& slots);
/// JSON text of a technique list: [{"techniqueId":..,"techniqueColor":..}, ...].
std::string TechniqueListJson(const std::vector<TechniqueChoice>& techniques);
/// The compiled record: {"CustomizeData": "<slot list>", "TechniqueData": "<technique list>"}.
std::string CompiledRecordJson(const CompiledRecord& record);

/// Reads a slot list; members left out keep 0. None (with why) when it is not an array of objects
/// with 32-bit integer members, or has more than `maxEntries` entries.
std::optional<std::vector<SlotChoice>> ReadSlotList(std::string_view json, std::size_t maxEntries, std::string& why);
/// Reads a technique list, as ReadSlotList.
std::optional<std::vector<TechniqueChoice>> ReadTechniqueList(std::string_view json, std::size_t maxEntries,
                                                              std::string& why);
/// Reads a compiled record: size, shape and the two lists. None (with why) when any is wrong.
std::optional<CompiledRecord> ReadCompiledRecord(std::string_view json, std::string& why);
/// True when outside text has the shape of a compiled record (a JSON object, not a character id).
bool LooksLikeCompiledRecord(std::string_view text);

/// Checks a record against the catalogue: known slots and item ids, colour indexes in range, each
/// slot at most once, known technique ids and no more techniques than allowed. Empty when it
/// passes, otherwise the first fault in words.
std::string CheckRecord(const CompiledRecord& record, const CatalogueBounds& bounds);

/// A fighter dressed at random from the catalogue: every slot that has items gets one of them in one
/// of the colours, and as many different techniques as one fighter may carry (computer players).
CompiledRecord RandomRecord(const CatalogueBounds& bounds, std::uint64_t seed);

/// Reads the bounds from the customisation catalogue's JSON text (data/customisation.json).
std::optional<CatalogueBounds> ReadCatalogueBounds(std::string_view json, std::string& why);

}  // namespace arena::custom
