#pragma once
// The fighter's visual shell: name plate, aura, spark, transparency and the skin's animation sets.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"

namespace arena {

struct CharacterSkin;

/// What the name plate was configured with.
struct NamePlateData {
    /// The owner's user name.
    std::string userName;
    /// The owner's privilege level.
    int privilegies = 0;
    /// The fighter's team layer at set-up.
    int layer = 0;
    /// Index of the nickname colour.
    int nicknameColor = 0;
    /// The owner's global ranking (shown when above 0).
    int apiRanking = 0;
    /// The score badge index.
    int scoreIndex = 0;
};

/// The fighter's renderer. This holds the state the fighter's controllers switch (aura and spark
/// objects, aura scale, alpha, skin, name-plate inputs); composing the name-plate text from the
/// configuration tables, the rank icon, the aura sound and the animation sets are completed by the
/// appearance layer.
class ControllerRenderer : public engine::Component {
public:
    /// The scene object that holds the aura (set by the template).
    engine::GameObject* auraObject = nullptr;
    /// The scene object of the spark effect (set by the template).
    engine::GameObject* sparkObject = nullptr;

    /// Keeps the name-plate inputs, then shows score badge `scoreIndex`.
    void Configure(const std::string& userName, int privilegies, int layer, int nicknameColor, int apiRanking,
                   int scoreIndex);
    /// Shows score badge `index` over the fighter.
    void UpdateScore(int index) { scoreIndex_ = index; }
    /// Applies a skin's animation set and aura.
    void SetCharacterAnimation(const CharacterSkin& skin) { skin_ = &skin; }
    /// Shows or hides the aura.
    void EnableAuraObject(bool on);
    /// Shows or hides the spark effect.
    void EnableSparkObject(bool on);
    /// Aura object's scale = (factor, factor).
    void ConfigureAura(float factor);
    /// Alpha of the fighter's sprites.
    void ConfigureAlpha(float alpha) { alpha_ = alpha; }
    /// Fires the aura's transformation effect.
    void OnTransformation() { ++transformationEffects_; }

    /// True while the aura object is active.
    bool AuraShown() const { return auraObject && auraObject->activeSelf(); }
    /// True while the spark object is active.
    bool SparkShown() const { return sparkObject && sparkObject->activeSelf(); }
    /// The aura object's scale factor.
    float AuraScale() const;
    /// Alpha of the fighter's sprites.
    float Alpha() const { return alpha_; }
    /// The skin applied last, or null.
    const CharacterSkin* Skin() const { return skin_; }
    /// What the name plate was configured with.
    const NamePlateData& NamePlate() const { return namePlate_; }
    /// The score badge shown.
    int ScoreIndex() const { return scoreIndex_; }
    /// Number of transformation effects fired.
    int TransformationEffects() const { return transformationEffects_; }

private:
    NamePlateData namePlate_;
    const CharacterSkin* skin_ = nullptr;
    float alpha_ = 0.0f;
    int scoreIndex_ = 0;
    int transformationEffects_ = 0;
};

}  // namespace arena
