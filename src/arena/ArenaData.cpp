/*
 * Turns three JSON documents into one read-only ArenaData and stops at the first value that breaks
 * a rule the arena relies on. LoadArenaData picks the files, and each goes through its own reader,
 * which builds its result from smaller readers for levels, names, points and rule lists. The
 * readers share no state: each wraps its document in a JsonReader together with the file name, so
 * a failure can name the file and the spot. Because a failed check throws, a caller gets either a
 * complete ArenaData or none.
 */
#include "arena/ArenaData.hpp"

#include <algorithm>
#include <set>

#include "platform/json/Json.hpp"
#include "catalogue/TechniqueData.hpp"

namespace arena {
namespace {

using engine::JsonReader;

engine::Vector2 ReadVector(const JsonReader& r) {
    r.RequireObject();
    return {r.Float("x"), r.Float("y")};
}

// Takes a point written as a list, whereas ReadVector takes an object with x and y. The size test
// has to come first, since both elements are indexed right after it.
engine::Vector2 ReadPoint(const JsonReader& r) {
    auto a = r.AsArray();
    if (a.size() != 2) r.Fail("a point [x, y]");
    return {a[0].AsFloat(), a[1].AsFloat()};
}

LocalisedNames ReadNames(const JsonReader& r) {
    LocalisedNames n;
    for (const auto& e : r.AsArray()) n.names.push_back(e.AsString());
    // Only the first name must be non-empty; later entries may be blank. The emptiness test guards
    // front(), which must not be called on an empty vector.
    if (n.names.empty() || n.names.front().empty()) r.Fail("a list of names with a non-empty first name");
    return n;
}

std::vector<std::string> ReadStrings(const JsonReader& r, const std::string& key) {
    std::vector<std::string> out;
    for (const auto& e : r.ArrayOrEmpty(key)) out.push_back(e.AsString());
    return out;
}

// ---------------------------------------------------------------- maps

MapLevel ReadLevel(const JsonReader& r) {
    r.RequireObject();
    MapLevel level;
    for (const auto& b : r.Array("blocks")) {
        LevelBlock block;
        // The range is checked before the cast, so the enum cannot receive a number outside 0 to
        // 2.
        block.kind = static_cast<LevelBlock::Kind>(b.IntInRange("kind", 0, 2));
        block.center = {b.Float("x"), b.Float("y")};
        block.size = {b.Float("w"), b.Float("h")};
        // The block's edges are later worked out as centre plus or minus half the size, so a zero
        // or negative size would collapse or swap them.
        if (block.size.x <= 0 || block.size.y <= 0) b.Fail("a block with a positive width and height");
        block.sprite = b.String("sprite", "");
        level.blocks.push_back(block);
    }
    if (level.blocks.empty()) r.At("blocks").Fail("at least one block");
    for (const auto& z : r.Array("killZones")) {
        auto a = z.AsArray();
        if (a.size() != 4) z.Fail("a kill zone [x0, y0, x1, y1]");
        KillZone k{{a[0].AsFloat(), a[1].AsFloat()}, {a[2].AsFloat(), a[3].AsFloat()}};
        // Both comparisons are strict, so swapped corners and zones without area are refused: [5,
        // 0, 5, 2] fails because x0 equals x1. The coverage check below relies on min being the
        // left edge.
        if (k.max.x <= k.min.x || k.max.y <= k.min.y) z.Fail("a kill zone with x0 < x1 and y0 < y1");
        level.killZones.push_back(k);
    }
    for (const auto& p : r.Array("spawnPoints")) level.spawnPoints.push_back(ReadPoint(p));
    if (level.spawnPoints.empty()) r.At("spawnPoints").Fail("at least one spawn point");
    // A fighter must not appear where its first steps drop it out of the arena.
    const auto spawns = r.Array("spawnPoints");
    // The array is walked a second time so that an error names the entry at fault; index i matches
    // because the points were stored in file order. SpawnProblem is asked only once the blocks and
    // kill zones are in the level, and an empty answer means the point is accepted.
    for (size_t i = 0; i < spawns.size(); ++i)
        if (auto problem = level.SpawnProblem(level.spawnPoints[i]); !problem.empty())
            spawns[i].Fail("a spawn point with " + problem);

    // A fighter that falls out of the arena must die: the kill zones, together, have to span the
    // level's full width somewhere below its lowest surface.
    float left = level.blocks.front().center.x, right = left;
    // Widens the range to the outermost block edges. A block at x 0 with width 10 and one at x 8
    // with width 4 give -5 to 10.
    for (const auto& b : level.blocks) {
        left = std::min(left, b.center.x - b.size.x / 2);
        right = std::max(right, b.center.x + b.size.x / 2);
    }
    const float lowest = level.LowestSurface();
    // Only zones whose top is at or below the lowest surface count towards the coverage. Higher
    // ones, such as a zone beside the arena, stay in the level but cannot close a gap here.
    std::vector<KillZone> below;
    for (const auto& k : level.killZones)
        if (k.max.y <= lowest) below.push_back(k);
    // Sorting by left edge lets one pass find gaps: once a zone starts beyond the covered stretch,
    // no later zone can start before it.
    std::sort(below.begin(), below.end(), [](const KillZone& a, const KillZone& b) { return a.min.x < b.min.x; });
    float covered = left;
    // For a level from -5 to 10, zones -6 to 3 and 2 to 11 move the covered edge to 3 and then 11,
    // which passes. If the second began at 4 it would be skipped, the edge would stay at 3 and the
    // level would be refused. Zones that just touch count as joined, and max keeps a zone lying
    // inside an earlier one from pulling the edge back.
    for (const auto& k : below)
        if (k.min.x <= covered) covered = std::max(covered, k.max.x);
    if (below.empty() || below.front().min.x > left || covered < right)
        r.At("killZones").Fail("kill zones spanning the level's width (" + std::to_string(left) + " to " +
                               std::to_string(right) + ") below its lowest surface (y " + std::to_string(lowest) +
                               ")");
    return level;
}

MapList ReadMaps(const engine::Json& doc, const std::string& file) {
    JsonReader root(doc, file);
    MapList list;
    auto maps = root.Array("maps");
    if (maps.empty()) root.At("maps").Fail("at least one map");
    for (size_t i = 0; i < maps.size(); ++i) {
        const JsonReader& m = maps[i];
        Map map;
        map.id = m.Int("id");
        // Ids must run 0, 1, 2 and so on in file order, so an id doubles as an index into mapList.
        // Inserting or removing a map means renumbering those after it.
        if (map.id != static_cast<int>(i)) m.At("id").Fail("the map's position in the list (" + std::to_string(i) + ")");
        map.mapName = ReadNames(m.At("mapName"));
        map.background = m.String("background", "");
        map.roomBackground = m.String("roomBackground", "");
        map.roomIcon = m.String("roomIcon", "");
        map.backgroundMaterial = m.String("backgroundMaterial", "");
        // The guarded keys are optional: when one is absent the field keeps the default its struct
        // gives it.
        if (m.Has("backgroundSize")) map.backgroundSize = ReadVector(m.At("backgroundSize"));
        map.mapObject = ReadLevel(m.At("level"));
        map.cameraLimite = m.Float("cameraLimite", 4.5f);
        map.cameraSize = m.Float("cameraSize", 2.5f);
        if (map.cameraSize <= 0) m.At("cameraSize").Fail("a positive camera size");
        map.gravityScale = m.Float("gravityScale", 2.0f);
        if (m.Has("cameraStartPos")) map.cameraStartPos = ReadVector(m.At("cameraStartPos"));
        if (m.Has("instantiateMapPos")) map.instantiateMapPos = ReadVector(m.At("instantiateMapPos"));
        if (m.Has("mapColor")) map.mapColor = ReadColor(m.At("mapColor"));
        map.playerQuantity = m.IntInRange("playerQuantity", 2, 64);
        map.isOpenMap = m.Bool("isOpenMap", true);
        map.Max_x = m.Float("Max_x");
        map.Min_x = m.Float("Min_x");
        if (map.Max_x < map.Min_x) m.At("Max_x").Fail("a number not below Min_x");
        list.mapList.push_back(std::move(map));
    }
    return list;
}

// ---------------------------------------------------------------- configuration asset

template <class T, class F>
std::vector<T> ReadRuleList(const JsonReader& r, const std::string& key, F read) {
    // Entries keep their file order in the result; the set serves only to spot a repeated code. T
    // can be any type with a text field properly, filled in by the read function passed.
    std::vector<T> out;
    std::set<std::string> codes;
    auto items = r.Array(key);
    if (items.empty()) r.At(key).Fail("at least one entry");
    for (const auto& item : items) {
        T asset = read(item);
        if (asset.properly.empty()) item.At("properly").Fail("a non-empty code");
        // insert reports false in second when the code is already present, so the error falls on
        // the later of two equal entries.
        if (!codes.insert(asset.properly).second) item.At("properly").Fail("a code no other entry uses");
        out.push_back(std::move(asset));
    }
    return out;
}

OthersData ReadOthers(const engine::Json& doc, const std::string& file) {
    JsonReader r(doc, file);
    OthersData o;
    for (const auto& l : r.Array("layerData")) o.layerData.push_back({l.Int("id"), l.String("name")});
    for (const auto& n : r.Array("nicknameProperties"))
        o.nicknameProperties.push_back({n.String("key"), n.String("value")});
    for (const auto& c : r.Array("colorProps"))
        o.colorProps.push_back({c.String("name"), ReadColor(c.At("color")), c.String("hex")});
    if (o.colorProps.empty()) r.At("colorProps").Fail("at least one nickname colour");
    o.gadgetsSprites = ReadStrings(r, "gadgetsSprites");
    for (const auto& v : r.ArrayOrEmpty("gadgetMoneyReward")) o.gadgetMoneyReward.push_back(v.AsInt());
    o.rankSprite = ReadStrings(r, "rankSprite");
    o.inGameRankSprite = ReadStrings(r, "inGameRankSprite");
    auto ranks = r.Array("rankValues");
    for (size_t i = 0; i < ranks.size(); ++i) {
        int v = ranks[i].AsInt();
        // Thresholds must rise strictly: 10, 20, 20 fails at the third. The first value has
        // nothing to be compared with and is accepted as it is.
        if (!o.rankValues.empty() && v <= o.rankValues.back()) ranks[i].Fail("thresholds in ascending order");
        o.rankValues.push_back(v);
    }
    // Runs after both lists are filled. Spare badges are allowed, but too few are not, so every
    // threshold index is also a valid badge index.
    if (o.rankSprite.size() < o.rankValues.size()) r.At("rankSprite").Fail("one badge per rank threshold");
    o.eloSprites = ReadStrings(r, "eloSprites");
    o.gameModeList = ReadRuleList<GameMode>(r, "gameModeList", [](const JsonReader& m) {
        GameMode g;
        g.gameMode = ReadNames(m.At("gameMode"));
        g.properly = m.String("properly");
        g.gameModeColor = ReadColor(m.At("gameModeColor"));
        g.gameModeEnum = static_cast<GameModeEnum>(m.IntInRange("gameModeEnum", 0, 2));
        return g;
    });
    o.matchList = ReadRuleList<MatchProperty>(r, "matchList", [](const JsonReader& m) {
        MatchProperty p;
        p.matchMode = ReadNames(m.At("matchMode"));
        p.properly = m.String("properly");
        p.matchColor = ReadColor(m.At("matchColor"));
        p.maxPlayers = m.IntInRange("maxPlayers", 2, 64);
        return p;
    });
    o.characterTypeList = ReadRuleList<CharacterType>(r, "characterTypeList", [](const JsonReader& m) {
        CharacterType c;
        c.characterType = ReadNames(m.At("characterType"));
        c.properly = m.String("properly");
        c.color = ReadColor(m.At("color"));
        c.characterTypeEnum = static_cast<CharacterTypeEnum>(m.IntInRange("characterTypeEnum", 0, 2));
        return c;
    });
    o.gameTypeList = ReadRuleList<GameType>(r, "gameTypeList", [](const JsonReader& m) {
        GameType g;
        g.matchMode = ReadNames(m.At("matchMode"));
        g.properly = m.String("properly");
        g.matchColor = ReadColor(m.At("matchColor"));
        g.maxPlayers = m.IntInRange("maxPlayers", 2, 64);
        // Needs maxPlayers read first, as it is the upper limit here: with a maximum of 4, a
        // minimum of 5 is refused.
        g.minPlayers = m.IntInRange("minPlayers", 1, g.maxPlayers);
        g.gameTypeSprite = m.String("gameTypeSprite", "");
        g.canFly = m.Bool("canFly", true);
        g.aposta = m.Bool("aposta", false);
        g.brakkas = m.Bool("brakkas", false);
        g.custom = m.Bool("custom", false);
        g.PlayerLimite = m.IntInRange("PlayerLimite", 1, 64);
        // The default -1 cannot clash with a real map, because ReadMaps accepts ids from 0 upwards
        // only.
        g.overrideMap = m.Int("overrideMap", -1);
        g.createDirectly = m.Bool("createDirectly", false);
        g.messageBeforeOpen = m.String("messageBeforeOpen", "");
        return g;
    });
    return o;
}

ConfiguracaoLuaData ReadGame(const engine::Json& doc, const std::string& file) {
    JsonReader r(doc, file);
    ConfiguracaoLuaData g;
    g.id = r.Int("id");
    g.gameName = r.String("gameName");
    // Falls back to id when the key is absent, so id has to be read before it.
    g.gameID = r.Int("gameID", g.id);
    g.gameLogo = r.String("gameLogo", "");
    g.gameBundle = ReadStrings(r, "gameBundle");
    g.gameVersion = r.String("gameVersion", "");
    g.gameVersionOp = r.String("gameVersionOp", "");
    g.gameURLInfo = r.String("gameURLInfo", "");
    g.gameBackground = r.String("gameBackground", "");
    g.gameAppKey = r.String("gameAppKey", "");
    return g;
}

}  // namespace

std::shared_ptr<const ArenaData> LoadArenaData(const std::filesystem::path& dataDir) {
    auto data = std::make_shared<ArenaData>();
    // The generic parameter lets one helper serve readers with different result types. The path is
    // passed on to the reader as well, for use in its error messages.
    auto load = [&](const char* name, auto read) {
        auto file = (dataDir / name).string();
        return read(engine::LoadJsonFile(file), file);
    };
    data->maps = load("maps.json", ReadMaps);
    data->others = load("others.json", ReadOthers);
    data->game = load("game.json", ReadGame);
    return data;
}

}  // namespace arena
