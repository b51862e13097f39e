#pragma once
// The character catalogue service of the registry.
#include <string>
#include <vector>

#include "catalogue/Character.hpp"
#include "platform/core/Component.hpp"

namespace arena {

/// The catalogue component of the registry object: every character database, in authored order.
class Database : public engine::Component {
public:
    /// The character databases (owned by the loaded catalogue data), set by the registry's builder.
    std::vector<const CharacterDatabase*> characterDatabase;

    /// Points `characterDatabase` at every database of `databases`, in order.
    void SetDatabases(const std::vector<CharacterDatabase>& databases);

    /// The first character with this id (databases, then groups, then characters); null if none.
    const Character* GetCharacter(const std::string& characterId) const;
    /// The first group holding a character with the same id as `character`; null if none.
    const CharacterData* GetCharacterData(const Character* character) const;
    /// The group list of the database at `index`; null when there is no such database.
    const std::vector<CharacterData>* GetCharacterData(int index) const;
    /// Index of the first database holding a character with the same id as `character`; 0 if none.
    int GetCharacterIndex(const Character* character) const;
};

}  // namespace arena
