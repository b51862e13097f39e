#pragma once
// What the server knows of the authored game: the maps a room may use, the step count of each
// upgrade, and each character's forms and skins. Read at start from the game's data folder, so
// that a client cannot name a map, a level or a form the game does not have.
#include <map>
#include <set>
#include <string>

namespace arena::server {

/// The authored facts the server checks client records against.
struct GameRules {
    /// The part of a map that its ground, walls, ledges, kill zones, spawn points and camera span.
    struct MapArea {
        double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    };
    std::set<int> maps;                ///< authored map indexes
    std::map<int, MapArea> areas;      ///< map index → its area (maps without level data have none)
    std::map<int, int> upgradeSteps;   ///< upgrade type → number of purchasable steps
    struct CharacterForms {
        int forms = 0;                 ///< number of forms
        int skins = 0;                 ///< most skins any of its forms has
    };
    std::map<std::string, CharacterForms> characters;  ///< character id → its forms

    /// True when the map index is authored.
    bool HasMap(int map) const { return maps.count(map) != 0; }
    /// The authored area of a map, or null when the data gives none.
    const MapArea* AreaOf(int map) const;
    /// Steps of an upgrade type; −1 when the type is not authored.
    int StepsOf(int type) const;
    /// The character's forms, or null for an id the game does not have.
    const CharacterForms* Character(const std::string& id) const;
};

/// Reads maps.json, upgrades.json and catalogue/*.json under folder; false with a reason when a
/// file is missing or not what the game writes.
bool LoadGameRules(const std::string& folder, GameRules& out, std::string& error);

}  // namespace arena::server
