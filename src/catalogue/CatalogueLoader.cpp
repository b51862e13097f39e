/*
 * Builds the whole catalogue in one pass and throws a DataError at the first broken rule.
 * Characters are first collected by id from all their files, then moved into the groups that list
 * them, and only then recorded in characterSources, whose pointers need the records at their final
 * place. Upgrades come last because their check walks those sources. Single records are parsed by
 * the catalogue readers; the rules checked here span several records or files. Missions are linked
 * by a separate call on the loaded data.
 */
#include "catalogue/CatalogueLoader.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "catalogue/CatalogueReaders.hpp"

namespace arena {

using engine::DataError;
using engine::Json;
using engine::JsonReader;

namespace {

// This file lies in the same folder as the character files but has another layout, so
// CharacterFiles skips it and ReadDatabases reads it.
constexpr const char* kDatabasesFile = "databases.json";
constexpr const char* kDefaultCharacterId = "00";

/// A character read from its file, waiting to be placed in its group.
struct PendingCharacter {
    // Optional because try_emplace creates the entry from the id alone, before the record is moved
    // in.
    std::optional<Character> character;
    std::string file;
    std::string path;
    bool placed = false;
};

// An empty string gives false, as it has no digit to append.
bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// Storage keys append a decimal index to the id ("SkinOpen" + id + skin): ids "ab" and "ab1" would
/// share keys ("ab" + "12" = "ab1" + "2"). Such pairs are refused.
void CheckIdsKeepKeysApart(const std::map<std::string, PendingCharacter>& characters) {
    for (auto a = characters.begin(); a != characters.end(); ++a)
        for (auto b = std::next(a); b != characters.end(); ++b) {
            const std::string& shorter = a->first.size() <= b->first.size() ? a->first : b->first;
            const auto& longer = a->first.size() <= b->first.size() ? *b : *a;
            // The rest after the shared start decides: "00" and "001" clash because "1" is all
            // digits, while "ab" and "abc" may coexist, and so may "00" and "01", as neither
            // starts the other.
            if (longer.first.compare(0, shorter.size(), shorter) == 0 &&
                AllDigits(std::string_view(longer.first).substr(shorter.size())))
                throw DataError(longer.second.file, longer.second.path + ".id",
                                "an id that is not another id (\"" + shorter +
                                    "\") followed by digits, since storage keys append indices to ids");
        }
}

// Lists the regular .json files directly in the folder, without entering subfolders. The sorted
// order makes loading repeatable, including which of two files with the same character id is
// reported as the second.
std::vector<std::filesystem::path> CharacterFiles(const std::filesystem::path& folder) {
    // The error_code overloads do not throw filesystem errors of their own, so a missing or
    // unreadable folder can be reported as a DataError like the other loading problems.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw DataError(folder.string(), "$", "a folder of catalogue files");
    std::vector<std::filesystem::path> files;
    std::filesystem::directory_iterator it(folder, ec), end;
    if (ec) throw DataError(folder.string(), "$", "a readable folder (" + ec.message() + ")");
    for (; it != end; it.increment(ec)) {
        if (ec) throw DataError(folder.string(), "$", "a readable folder (" + ec.message() + ")");
        const auto& p = it->path();
        if (p.extension() != ".json" || p.filename() == kDatabasesFile) continue;
        if (!it->is_regular_file(ec)) continue;
        files.push_back(p);
    }
    // The directory order is arbitrary; the file name order is not.
    std::sort(files.begin(), files.end());
    return files;
}

// Adds the characters of one file to the map shared by all files, so an id must be unique across
// the folder and not just within its file.
void ReadCharacterFile(const std::filesystem::path& file, const TechniqueCatalogue& techniques,
                       std::map<std::string, PendingCharacter>& characters) {
    const Json doc = engine::LoadJsonFile(file);
    const JsonReader root(doc, file.string());
    root.RequireObject();
    auto list = root.Array("characters");
    if (list.empty()) root.At("characters").Fail("at least one character");
    for (const JsonReader& node : list) {
        Character c = ReadCharacter(node, techniques);
        // The id is copied into the key before the record is moved in below; for a repeated id the
        // existing entry stays untouched and supplies the place named in the message.
        auto [it, inserted] = characters.try_emplace(c.id);
        if (!inserted)
            node.At("id").Fail("a character id not used before (\"" + c.id + "\" is also at " + it->second.file + " " +
                               it->second.path + ")");
        it->second.character = std::move(c);
        it->second.file = file.string();
        it->second.path = node.path();
    }
}

// Builds databases and groups in authored order and moves each listed character out of the map
// into its group. File and path stay behind in the map for the messages.
void ReadDatabases(const std::filesystem::path& file, std::map<std::string, PendingCharacter>& characters,
                   CatalogueData& data) {
    const Json doc = engine::LoadJsonFile(file);
    const JsonReader root(doc, file.string());
    root.RequireObject();
    auto databases = root.Array("databases");
    if (databases.empty()) root.At("databases").Fail("at least one character database");
    std::set<std::string> databaseNames;
    for (const JsonReader& dbNode : databases) {
        dbNode.RequireObject();
        CharacterDatabase db;
        db.name = ReadNonEmptyString(dbNode, "name");
        if (!databaseNames.insert(db.name).second) dbNode.At("name").Fail("a database name not used before");
        auto groups = dbNode.Array("groups");
        if (groups.empty()) dbNode.At("groups").Fail("at least one group");
        for (const JsonReader& groupNode : groups) {
            groupNode.RequireObject();
            CharacterData group;
            group.name = ReadNonEmptyString(groupNode, "name");
            group.icon = ReadNonEmptyString(groupNode, "icon");
            group.enabled = groupNode.Bool("enabled", true);
            auto ids = groupNode.Array("characters");
            if (ids.empty()) groupNode.At("characters").Fail("at least one character id");
            for (const JsonReader& idNode : ids) {
                const std::string id = idNode.AsString();
                auto it = characters.find(id);
                // The lines below dereference the iterator, so they rely on Fail not returning.
                if (it == characters.end())
                    idNode.Fail("the id of a character defined in a catalogue file (\"" + id + "\" is unknown)");
                // A record can be moved out only once, so a character belongs to exactly one group
                // across all databases; a second listing would find an emptied record.
                if (it->second.placed) idNode.Fail("a character not placed in a group before (\"" + id + "\")");
                it->second.placed = true;
                group.Data.push_back(std::move(*it->second.character));
            }
            db.database.push_back(std::move(group));
        }
        data.characterDatabases.push_back(std::move(db));
    }
    // Catches characters that no group lists, which would otherwise vanish from the catalogue
    // without a message. The map is ordered by id, so the lowest such id is reported.
    for (const auto& [id, pending] : characters)
        if (!pending.placed)
            throw DataError(pending.file, pending.path,
                            "a character that a group of " + file.string() + " lists (\"" + id + "\" is in none)");
}

// Appends the upgrades in authored order, which matters to readers by position. An attribute type
// may have at most one upgrade.
void ReadUpgrades(const std::filesystem::path& file, CatalogueData& data) {
    const Json doc = engine::LoadJsonFile(file);
    const JsonReader root(doc, file.string());
    root.RequireObject();
    auto list = root.Array("upgrades");
    // A fighter reads the upgrade record by position up to its third element.
    if (list.size() < 3) root.At("upgrades").Fail("at least three upgrades");
    std::set<int> types;
    for (const JsonReader& node : list) {
        Upgrade u = ReadUpgrade(node);
        if (!types.insert(static_cast<int>(u.Type)).second)
            node.At("Type").Fail(std::string("an attribute type without an upgrade before (") + AttributeTypeName(u.Type) +
                                 " repeats)");
        // Levels are stored under Key + character id; one key may not start another.
        for (const Upgrade& earlier : data.upgrades) {
            const std::string& a = earlier.Key;
            const std::string& b = u.Key;
            // Compares over the shorter key's length, so equal keys are refused as well: "Pow"
            // clashes with "Power", but "PowerA" and "PowerB" are fine.
            const bool prefix = a.size() <= b.size() ? b.compare(0, a.size(), a) == 0 : a.compare(0, b.size(), b) == 0;
            if (prefix)
                node.At("Key").Fail("a key that neither starts nor is the start of the key \"" + a + "\"");
        }
        data.upgrades.push_back(std::move(u));
    }
}

/// Every form must keep a usable value of each attribute at every upgrade level: at least 0, and above 0
/// for power and defence (the damage formula divides by defence).
void CheckUpgradedAttributes(const std::filesystem::path& upgradesFile, const CatalogueData& data) {
    for (size_t i = 0; i < data.upgrades.size(); ++i) {
        const Upgrade& u = data.upgrades[i];
        // A factor of 0 or more cannot take an attribute below the value that
        // ReadCharacterAttribute has already accepted.
        if (u.factor >= 0.0f) continue;
        const bool positive = u.Type == AttributeType::Power || u.Type == AttributeType::Defense;
        for (const CharacterSource& source : data.characterSources)
            for (size_t f = 0; f < source.character->Data.size(); ++f) {
                const Attribute* a = source.character->Data[f].Attribute.Find(u.Type);
                if (!a) continue;
                // With a negative factor the value only falls, so the last level covers all
                // earlier ones. A value of 10 with factor -2 ends at 2 after 4 levels and at 0
                // after 5; that 0 is refused for power and defence but accepted for speed.
                const float lowest = a->value + u.factor * static_cast<float>(u.Max());
                if (lowest < 0.0f || (positive && !(lowest > 0.0f)))
                    throw DataError(upgradesFile.string(), "$.upgrades[" + std::to_string(i) + "].factor",
                                    std::string("a factor that keeps ") + AttributeTypeName(u.Type) + " of \"" +
                                        source.character->id + "\" form " + std::to_string(f) +
                                        (positive ? " above 0" : " at least 0") + " at the last level");
            }
    }
}

}  // namespace

// Searches characterSources, so it finds nothing until LoadCatalogueData has filled that list
// after placing the characters.
const Character* CatalogueData::FindCharacter(const std::string& id) const {
    for (const auto& source : characterSources)
        if (source.character->id == id) return source.character;
    return nullptr;
}

// Works through the const catalogue: the assignment to MissionData compiles only because that
// member can be changed through a const Character. A second call replaces the earlier links.
void LinkCharacterMissions(const CatalogueData& data,
                           const std::function<const GlobalMission*(int id)>& findMission) {
    for (const CharacterSource& source : data.characterSources) {
        std::vector<const GlobalMission*> linked;
        const auto& ids = source.character->missionIds;
        for (size_t i = 0; i < ids.size(); ++i) {
            // Without a lookup function every id counts as unknown, so only a catalogue whose
            // characters list no missions passes.
            const GlobalMission* mission = findMission ? findMission(ids[i]) : nullptr;
            if (!mission)
                throw DataError(source.file, source.path + ".MissionData[" + std::to_string(i) + "]",
                                "the id of a mission in the mission catalogue (" + std::to_string(ids[i]) +
                                    " is unknown)");
            linked.push_back(mission);
        }
        // Stored only once all ids of this character are resolved, so a failure never leaves a
        // half-filled list; characters handled before it keep their links.
        source.character->MissionData = std::move(linked);
    }
}

// The order of the steps matters: techniques before characters, all character files before the id
// check and the groups, and characterSources before the default character and the upgrades are
// checked. An exception at any step discards the partly filled catalogue.
std::shared_ptr<const CatalogueData> LoadCatalogueData(const std::filesystem::path& dataDir) {
    auto data = std::make_shared<CatalogueData>();
    // Loaded straight into the final object, because the character readers below receive this very
    // catalogue and the records must not point into a temporary one.
    data->techniques = LoadTechniqueCatalogue(dataDir / "techniques.json");

    const std::filesystem::path folder = dataDir / "catalogue";
    std::map<std::string, PendingCharacter> characters;
    const auto files = CharacterFiles(folder);
    if (files.empty()) throw DataError(folder.string(), "$", "at least one character file besides databases.json");
    for (const auto& file : files) ReadCharacterFile(file, data->techniques, characters);
    CheckIdsKeepKeysApart(characters);

    const std::filesystem::path databasesFile = folder / kDatabasesFile;
    // Remember where each character came from before the records move into their groups.
    std::map<std::string, std::pair<std::string, std::string>> origins;
    for (const auto& [id, pending] : characters) origins[id] = {pending.file, pending.path};
    ReadDatabases(databasesFile, characters, *data);

    // Runs only after ReadDatabases has finished, since a vector that still grew could move its
    // characters and leave the stored addresses dangling.
    for (const auto& db : data->characterDatabases)
        for (const auto& group : db.database)
            for (const auto& c : group.Data) {
                const auto& origin = origins.at(c.id);
                data->characterSources.push_back({&c, origin.first, origin.second});
            }

    const Character* fallback = data->FindCharacter(kDefaultCharacterId);
    if (!fallback)
        throw DataError(databasesFile.string(), "$.databases",
                        "a character with id \"00\" (the default profile's character) in a group");
    // Being present is not enough: both flags are false when the character's file omits them, so
    // the default character must set them explicitly.
    if (!fallback->openned || !fallback->enabled) {
        const auto& origin = origins.at(kDefaultCharacterId);
        throw DataError(origin.first, origin.second,
                        "the default character \"00\" to be owned from the start and enabled "
                        "(\"openned\": true, \"enabled\": true)");
    }

    const std::filesystem::path upgradesFile = dataDir / "upgrades.json";
    ReadUpgrades(upgradesFile, *data);
    CheckUpgradedAttributes(upgradesFile, *data);
    return data;
}

}  // namespace arena
