#pragma once
// Defeats dealt and suffered per character, and the score badge computed from them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/prefs/Guarded.hpp"

namespace arena {

/// Which count a score change concerns.
enum class ScoreType : int32_t {
    /// A defeat dealt.
    Defeat = 0,
    /// A defeat suffered.
    Defeated = 1,
};

/// The fighting record of the loaded character (`StaticComponents.ScoreManager`), stored in
/// GuardedPrefs under "defeatScore" and "defeatedScore" followed by the character id.
class ScoreManager : public engine::Component {
public:
    /// Badge pictures, lowest first (authored).
    std::vector<std::string> iconData;
    engine::GuardedInt defeatScore = 0;
    engine::GuardedInt defeatedScore = 0;
    engine::GuardedFloat score = 0.0f;
    engine::GuardedInt icon_index = 0;
    engine::GuardedString characterId;

    /// Loads a character's record and computes its badge.
    void Load(const std::string& id);
    /// Adds `value` to the dealt or suffered count, stores it and recomputes; true when the badge
    /// index changed. Nothing happens (false) before a character is loaded.
    bool IncreaseScore(ScoreType type, int value);
    /// Recomputes `score` and `icon_index`.
    void CalculeScore();
    /// The badge picture of `icon_index` ("" when there is no such picture).
    std::string GetIcon() const { return GetIcon(icon_index); }
    /// The badge picture of `index` ("" when there is no such picture).
    std::string GetIcon(int index) const;

    int DefeatScore() const { return defeatScore; }
    int DefeatedScore() const { return defeatedScore; }
    float Score() const { return score; }
    int Index() const { return icon_index; }
    bool Initialized() const { return initialized_; }

private:
    bool initialized_ = false;
};

}  // namespace arena
