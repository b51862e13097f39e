/*
 * Answers lookups in the authored configuration lists by position, code, key or kill threshold,
 * and adds two small queries on map data. The configuration lookups read their lists through D(),
 * so an unset `data` behaves like a set of empty lists. A miss gives null, an empty string, white
 * or a fallback entry instead of an error. Pointers handed out point into the authored vectors, so
 * they hold only while those vectors stay alive and unchanged.
 */
#include "arena/Others.hpp"

#include "arena/Map.hpp"

namespace arena {
namespace {
template <class T>
const T* At(const std::vector<T>& v, int index) {
    // The −1 that GetPlayerRanking returns below the first threshold ends here as null, which
    // TextAt turns into an empty badge name.
    return index >= 0 && static_cast<size_t>(index) < v.size() ? &v[index] : nullptr;
}
std::string TextAt(const std::vector<std::string>& v, int index) {
    const std::string* s = At(v, index);
    return s ? *s : std::string();
}
template <class T>
const T* WithCode(const std::vector<T>& v, const std::string& code) {
    // The match is exact, and when two entries share a code the earlier one wins.
    for (const T& a : v)
        if (a.properly == code) return &a;
    return nullptr;
}
const OthersData& Empty() {
    // Static, so the reference D() passes on stays valid after the call.
    static const OthersData kEmpty;
    return kEmpty;
}
}  // namespace

const OthersData& Others::D() const { return data ? *data : Empty(); }

std::string Others::ConfigureNickname(const std::string& value) const {
    for (const auto& p : D().nicknameProperties)
        if (p.key == value) return p.value;
    return "";
}

std::string Others::GetLayerName(int id) const {
    const auto& layers = D().layerData;
    for (const auto& l : layers)
        if (l.id == id) return l.name;
    // An unknown id takes the first entry, so the order of the authored list decides the default.
    return layers.empty() ? std::string() : layers.front().name;
}

engine::Color Others::GetColor(int colorID) const {
    const ColorProps* c = At(D().colorProps, colorID);
    return c ? c->color : engine::Color::White();
}

std::string Others::GetColorHex(int colorID) const {
    const ColorProps* c = At(D().colorProps, colorID);
    return c ? c->hex : std::string();
}

std::string Others::GetGadgetSprite(int gadgetID) const { return TextAt(D().gadgetsSprites, gadgetID); }

int Others::GetEspecialTeam(int isTeam) {
    if (isTeam == 12) return 21;
    if (isTeam == 13) return 22;
    return 23;
}

int Others::GetPlayerRanking(int killCount) const {
    int rank = -1;
    const auto& values = D().rankValues;
    // The scan runs to the end and the last threshold met wins, so thresholds need to ascend. With
    // 0, 10 and 50, 12 kills give rank 1 and 60 give rank 2.
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] <= killCount) rank = static_cast<int>(i);
    return rank;
}

std::string Others::GetRankingSprite(int killCount) const {
    // The rank found in `rankValues` indexes `rankSprite`, so both lists must keep the same order.
    return TextAt(D().rankSprite, GetPlayerRanking(killCount));
}
std::string Others::GetInGameRankingSprite(int spriteID) const {
    return TextAt(D().inGameRankSprite, spriteID);
}
std::string Others::GetEloSprite(int eloID) const { return TextAt(D().eloSprites, eloID); }
const GameMode* Others::GetGameModeByIndex(int index) const { return At(D().gameModeList, index); }
const MatchProperty* Others::GetMatchByIndex(int index) const { return At(D().matchList, index); }
const CharacterType* Others::GetCharacterTypeByIndex(int index) const {
    return At(D().characterTypeList, index);
}
const GameType* Others::GetGameType(int gameTypeId) const { return At(D().gameTypeList, gameTypeId); }
const GameMode* Others::GetGameModeWithProperly(const std::string& code) const {
    return WithCode(D().gameModeList, code);
}
const MatchProperty* Others::GetMatchWithProperly(const std::string& code) const {
    return WithCode(D().matchList, code);
}
const CharacterType* Others::GetCharacterTypeWithProperly(const std::string& code) const {
    return WithCode(D().characterTypeList, code);
}
const GameType* Others::GetGameType(const std::string& properly) const {
    return WithCode(D().gameTypeList, properly);
}

const Map* MapList::GetData(int index) const {
    return index >= 0 && static_cast<size_t>(index) < mapList.size() ? &mapList[index] : nullptr;
}

float MapLevel::LowestSurface() const {
    float lowest = 0.0f;
    bool any = false;
    for (const auto& b : blocks) {
        if (b.kind == LevelBlock::Kind::Wall) continue;
        float top = b.center.y + b.size.y / 2;
        // The first block that is not a wall seeds the result; otherwise tops at 2 and 3 would
        // yield the initial 0 instead of 2. With no such block the answer is 0.
        if (!any || top < lowest) lowest = top;
        any = true;
    }
    return lowest;
}

}  // namespace arena
