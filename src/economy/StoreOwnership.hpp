#pragma once
// What the player owns of the character catalogue, as stored on the device (guarded store):
// characters, the highest form, skins and video fragments. Damaged or out-of-range stored values
// are read as "not owned" or clamped into range, logged, and never grant anything.
#include <string>

namespace arena {

class Character;

struct StoreOwnership {
    static std::string CharacterKey(const Character& c);
    static std::string FormKey(const Character& c);
    static std::string SkinKey(const Character& c, int skin);
    static std::string FragmentKey(const Character& c, int form);

    /// Owned from the start (`openned`) or bought / granted.
    static bool CharacterOwned(const Character& c);
    static void GrantCharacter(const Character& c);
    /// The highest owned form, clamped to the character's forms (0 without any).
    static int OwnedForm(const Character& c);
    static void SetOwnedForm(const Character& c, int form);
    /// Skin `skin` bought or free (`defaultUnlocked`); false for an index outside the skin list.
    static bool SkinOwned(const Character& c, int skin);
    static void GrantSkin(const Character& c, int skin);
    /// Fragments earned towards form `form`; a negative stored count reads as 0.
    static int Fragments(const Character& c, int form);
    static void SetFragments(const Character& c, int form, int count);
    /// Videos watched towards skin `skin` (kept apart from the character's and forms' fragments).
    static std::string SkinFragmentKey(const Character& c, int skin);
    static int SkinFragments(const Character& c, int skin);
    static void SetSkinFragments(const Character& c, int skin, int count);
};

}  // namespace arena
