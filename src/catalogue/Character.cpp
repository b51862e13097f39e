/*
 * Looks up forms, skins, techniques and groups by index and answers match-permission questions.
 * Most lookups go through At, which gives null out of range, and nested lookups pass that null on,
 * so a caller tests only the final result. GetInternalData clamps to an existing form instead.
 * Returned pointers refer into the records' own vectors and stay valid only while those are not
 * resized or destroyed.
 */
#include "catalogue/Character.hpp"

#include <algorithm>

namespace arena {

namespace {
template <class T>
const T* At(const std::vector<T>& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(index)];
}
}  // namespace

const CharacterSkin* CharacterInternal::GetSkin(int index) const { return At(skinData, index); }

const std::vector<TechniqueCharacterSettings>* CharacterInternal::GetTechniqueData(int index) const {
    const CharacterSkin* skin = GetSkin(index);
    return skin ? &skin->techniqueData : nullptr;
}

const TechniqueCharacterSettings* CharacterInternal::GetTechnique(int skinIndex, int index) const {
    const auto* list = GetTechniqueData(skinIndex);
    return list ? At(*list, index) : nullptr;
}

bool CharacterInternal::HasPermission(CharacterMatch type) const {
    return std::find(MatchPermission.begin(), MatchPermission.end(), type) != MatchPermission.end();
}

const CharacterInternal* Character::GetInternalData(int index) const {
    if (Data.empty()) return nullptr;
    // With three forms, index 7 gives form 2 and index -4 gives form 0. The empty check above must
    // come first, as clamp needs an upper bound of at least 0.
    const int last = static_cast<int>(Data.size()) - 1;
    return &Data[static_cast<size_t>(std::clamp(index, 0, last))];
}

bool Character::CheckMatchPermission(CharacterMatch type, int transformation) const {
    const CharacterInternal* form = GetInternalData(transformation);
    return form && form->HasPermission(type);
}

bool Character::CheckNextCharacterPermission(CharacterMatch type, int transformation) const {
    // -1 is accepted and asks about the base form. Nothing is clamped here: with three forms,
    // transformation 2 looks for index 3 and gives false.
    if (transformation < -1) return false;
    const CharacterInternal* next = At(Data, transformation + 1);
    return next && next->HasPermission(type);
}

const CharacterSkinShop* Character::GetSkinShop(int index) const { return At(SkinShop, index); }

std::string Character::Icon() const {
    const CharacterInternal* first = At(Data, 0);
    const CharacterSkin* skin = first ? first->GetSkin(0) : nullptr;
    return skin ? skin->Icon : std::string();
}

const Character* CharacterData::GetCharacter(int index) const { return At(Data, index); }

int CharacterData::GetCharacterIndex(const std::string& id) const {
    for (size_t i = 0; i < Data.size(); ++i)
        if (Data[i].id == id) return static_cast<int>(i);
    return 0;
}

const CharacterData* CharacterDatabase::GetCharacterData(int index) const { return At(database, index); }

}  // namespace arena
