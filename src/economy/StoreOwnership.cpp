/*
 * Keeps the player's ownership of characters, forms, skins and fragments in the guarded
 * preferences, one key per fact. Readers correct what they return but leave the stored value as it
 * is, and writers replace the whole value. No state is held here, so adding a fragment means that
 * the caller reads the count and writes back the new one.
 */
#include "economy/StoreOwnership.hpp"

#include <algorithm>

#include "catalogue/Character.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"

namespace arena {

// These strings are the saved format: after a change to a prefix or a character's id, existing
// saves are no longer found. Id "hero" with skin 2 gives "SkinOpenhero2".
std::string StoreOwnership::CharacterKey(const Character& c) { return "PersonagemLiberado" + c.id; }
std::string StoreOwnership::FormKey(const Character& c) { return "Transformacao" + c.id; }
std::string StoreOwnership::SkinKey(const Character& c, int skin) { return "SkinOpen" + c.id + std::to_string(skin); }
std::string StoreOwnership::FragmentKey(const Character& c, int form) {
    return "characterFragment" + c.id + std::to_string(form);
}

bool StoreOwnership::CharacterOwned(const Character& c) {
    return c.openned || engine::GuardedPrefs::GetBool(CharacterKey(c), false);
}

void StoreOwnership::GrantCharacter(const Character& c) { engine::GuardedPrefs::SetBool(CharacterKey(c), true); }

int StoreOwnership::OwnedForm(const Character& c) {
    const int stored = engine::GuardedPrefs::GetInt(FormKey(c), 0);
    // The size is cast before the subtraction, so a character without forms gives max(0, -1) = 0
    // and not a wrapped unsigned number. With 4 forms, a stored 7 reads as 3 and a stored -2 as 0.
    const int last = std::max(0, static_cast<int>(c.Data.size()) - 1);
    if (stored < 0 || stored > last) {
        engine::Debug::LogWarning("stored form " + std::to_string(stored) + " of " + c.id + " is outside 0.." +
                                  std::to_string(last) + "; read as " + std::to_string(std::clamp(stored, 0, last)));
        return std::clamp(stored, 0, last);
    }
    return stored;
}

// Writes the number as given, even one below the stored form; the range is applied when OwnedForm
// reads it.
void StoreOwnership::SetOwnedForm(const Character& c, int form) { engine::GuardedPrefs::SetInt(FormKey(c), form); }

bool StoreOwnership::SkinOwned(const Character& c, int skin) {
    const CharacterSkinShop* shop = c.GetSkinShop(skin);
    if (!shop) return false;
    if (shop->purchaseSettings.defaultUnlocked) return true;
    // Read as an integer so that a damaged value such as 5 can be told from a real 1 and does not
    // unlock the skin.
    const int stored = engine::GuardedPrefs::GetInt(SkinKey(c, skin), 0);
    if (stored != 0 && stored != 1)
        engine::Debug::LogWarning("stored skin flag " + std::to_string(stored) + " of " + c.id + " skin " +
                                  std::to_string(skin) + " is not 0 or 1; read as not owned");
    return stored == 1;
}

void StoreOwnership::GrantSkin(const Character& c, int skin) { engine::GuardedPrefs::SetInt(SkinKey(c, skin), 1); }

int StoreOwnership::Fragments(const Character& c, int form) {
    const int stored = engine::GuardedPrefs::GetInt(FragmentKey(c, form), 0);
    if (stored < 0) {
        engine::Debug::LogWarning("stored fragment count " + std::to_string(stored) + " of " + c.id +
                                  " is negative; read as 0");
        return 0;
    }
    return stored;
}

void StoreOwnership::SetFragments(const Character& c, int form, int count) {
    // Clamped on writing too, so a caller that subtracts too much leaves 0.
    engine::GuardedPrefs::SetInt(FragmentKey(c, form), std::max(0, count));
}

// The prefix differs from that of FragmentKey; otherwise form 1 and skin 1 of a character would
// share one count.
std::string StoreOwnership::SkinFragmentKey(const Character& c, int skin) {
    return "skinFragment" + c.id + std::to_string(skin);
}

int StoreOwnership::SkinFragments(const Character& c, int skin) {
    return std::max(0, engine::GuardedPrefs::GetInt(SkinFragmentKey(c, skin), 0));
}

void StoreOwnership::SetSkinFragments(const Character& c, int skin, int count) {
    engine::GuardedPrefs::SetInt(SkinFragmentKey(c, skin), std::max(0, count));
}

}  // namespace arena
