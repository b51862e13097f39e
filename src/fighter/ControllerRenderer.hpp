#pragma once
// The fighter's visual shell: name tag, rank icon, aura, spark, transparency and the animation sets
// of the chosen skin and of custom items.
#include <span>
#include <string>
#include <vector>

#include "fighter/CustomRenderer.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"

namespace engine {
class Animator;
class AudioSource;
class SpriteRenderer;
class WorldText;
}  // namespace engine

namespace arena {

struct CharacterSkin;
class BasePlayerInstance;

/// What the name tag was configured with.
struct NamePlateData {
    std::string userName;
    int privilegies = 0;
    int layer = 0;
    int nicknameColor = 0;
    int apiRanking = 0;
    int scoreIndex = 0;
};

/// The fighter's renderer. The references are set by the fighter template; each may be absent, and
/// what it would show is then only kept here.
class ControllerRenderer : public engine::Component {
public:
    /// The fighter root (for the composed body sprite of its character, form and skin).
    arena::BasePlayerInstance* _instance = nullptr;
    /// Animation state machine of the character's body.
    engine::Animator* characterAnimator = nullptr;
    /// The name tag above the fighter (rich text).
    engine::WorldText* characterName = nullptr;
    /// The aura's image (tinted per skin).
    engine::SpriteRenderer* auraRenderer = nullptr;
    /// The rank icon shown with the fighter.
    engine::SpriteRenderer* sphereRenderer = nullptr;
    /// The body image whose alpha ConfigureAlpha sets.
    engine::SpriteRenderer* alphaRenderer = nullptr;
    /// Animation state machine of the aura.
    engine::Animator* auraAnimator = nullptr;
    /// Animation state machine of the spark effect.
    engine::Animator* sparkAnimation = nullptr;
    /// The scene object that holds the aura.
    engine::GameObject* auraObject = nullptr;
    /// The scene object of the spark effect.
    engine::GameObject* sparkObject = nullptr;
    /// The item slots of a customised fighter.
    std::vector<CustomRenderer> customRenderer;
    /// The body picture of a customised fighter (empty: the picture composed for the skin).
    std::string bodySprite;
    /// The aura animation set of the current skin (restored by ResetAuraAnimation).
    std::string auraAnimation;
    /// The composed name tag text.
    std::string nickname;
    /// The aura sound.
    engine::AudioSource* auraSource = nullptr;

    /// Aura trigger fired by a transformation.
    static constexpr const char* kTransformTrigger = "Transformar";

    /// Composes and shows the name tag: ranking badge, privilege tag, team label and the user name
    /// (escaped, in its nickname colour); then shows rank icon `scoreIndex`.
    void Configure(const std::string& userName, int privilegies, int layer, int nicknameColor, int apiRanking,
                   int scoreIndex);
    /// Rank icon := entry `index` of the score manager's icons (none for an index outside the list).
    void UpdateScore(int index);
    /// Applies a skin: body animation set and sprite, aura tint and animation set, spark animation set.
    void SetCharacterAnimation(const CharacterSkin& skin);
    /// Dresses the item slots: every slot shows the last matching item's picture and animation set,
    /// tinted with its colour, and moves with the body; a slot without an item shows nothing.
    void Configure(std::span<const CustomItemLook> items);
    /// The picture a slot shows (empty when undressed).
    std::string SlotSprite(ItemType type, ItemLayer layer) const;
    /// The colour a slot is tinted with (white when undressed).
    engine::Color SlotColor(ItemType type, ItemLayer layer) const;
    /// Shows or hides the aura; its sound follows when sound is on.
    void EnableAuraObject(bool on);
    /// Plays or ends the aura sound.
    void EnableAuraSound(bool on);
    /// Shows or hides the spark effect.
    void EnableSparkObject(bool on);
    /// Aura object's scale = (factor, factor).
    void ConfigureAura(float factor);
    /// Body image colour := white with alpha `alpha`.
    void ConfigureAlpha(float alpha);
    /// Fires the aura's transformation trigger.
    void OnTransformation();
    /// Aura animation set := `anim` (logged).
    void OverrideAuraAnimation(const std::string& anim);
    /// Aura animation set := the current skin's.
    void ResetAuraAnimation();

    /// True while the aura object is active.
    bool AuraShown() const { return auraObject && auraObject->activeSelf(); }
    /// True while the spark object is active.
    bool SparkShown() const { return sparkObject && sparkObject->activeSelf(); }
    /// True while the aura sound is on.
    bool AuraSoundOn() const { return auraSoundOn_; }
    /// The aura object's scale factor.
    float AuraScale() const;
    float Alpha() const { return alpha_; }
    /// The skin applied last, or null.
    const CharacterSkin* Skin() const { return skin_; }
    const NamePlateData& NamePlate() const { return namePlate_; }
    /// The name plate's own height over the fighter, before any lift: `current` the first time
    /// this is asked (the template's place), the remembered value afterwards.
    float PlateBaseHeight(float current) {
        if (!plateBaseKnown_) {
            plateBase_ = current;
            plateBaseKnown_ = true;
        }
        return plateBase_;
    }
    /// Letters of the name tag as shown (its width, for the plates' layout).
    size_t NameLetters() const { return nameLetters_; }
    /// Keeps the name plates of fighters close together from covering each other.
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    int ScoreIndex() const { return scoreIndex_; }
    /// The rank icon shown (empty for none).
    const std::string& RankIcon() const { return rankIcon_; }
    /// The aura animation set in use.
    const std::string& AuraAnimationSet() const { return auraSet_; }
    /// Number of transformation triggers fired.
    int TransformationEffects() const { return transformationEffects_; }

private:
    void SetAuraSet(const std::string& set);

    /// Tints the item slots with their colours at the body's transparency.
    void ApplySlotColors();

    std::vector<engine::Color> slotColors_;
    NamePlateData namePlate_;
    float plateBase_ = 0.0f;
    size_t nameLetters_ = 0;
    bool plateBaseKnown_ = false;
    const CharacterSkin* skin_ = nullptr;
    float alpha_ = 0.0f;
    int scoreIndex_ = 0;
    std::string rankIcon_;
    std::string auraSet_;
    int transformationEffects_ = 0;
    bool auraSoundOn_ = false;
};

}  // namespace arena
