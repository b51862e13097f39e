/*
 * Finds characters, their group and their database by linear search through databases, groups and
 * characters. The first match wins, so an id repeated later is never reached. Until SetDatabases
 * has filled the shared pointer list, the searches find nothing.
 */
#include "catalogue/Database.hpp"

namespace arena {

void Database::SetDatabases(const std::vector<CharacterDatabase>& databases) {
    characterDatabase.clear();
    // Keeps addresses of the caller's elements, not copies, so that vector must outlive this
    // component's use of them and must not reallocate.
    for (const auto& db : databases) characterDatabase.push_back(&db);
}

const Character* Database::GetCharacter(const std::string& characterId) const {
    for (const CharacterDatabase* db : characterDatabase) {
        if (!db) continue;
        for (const CharacterData& group : db->database)
            for (const Character& c : group.Data)
                if (c.id == characterId) return &c;
    }
    return nullptr;
}

const CharacterData* Database::GetCharacterData(const Character* character) const {
    if (!character) return nullptr;
    for (const CharacterDatabase* db : characterDatabase) {
        if (!db) continue;
        for (const CharacterData& group : db->database)
            for (const Character& c : group.Data)
                if (c.id == character->id) return &group;
    }
    return nullptr;
}

const std::vector<CharacterData>* Database::GetCharacterData(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= characterDatabase.size()) return nullptr;
    const CharacterDatabase* db = characterDatabase[static_cast<size_t>(index)];
    return db ? &db->database : nullptr;
}

int Database::GetCharacterIndex(const Character* character) const {
    if (!character) return 0;
    for (size_t i = 0; i < characterDatabase.size(); ++i) {
        const CharacterDatabase* db = characterDatabase[i];
        if (!db) continue;
        for (const CharacterData& group : db->database)
            for (const Character& c : group.Data)
                if (c.id == character->id) return static_cast<int>(i);
    }
    // 0 is also the index of the first database, so the result alone does not prove a match.
    return 0;
}

}  // namespace arena
