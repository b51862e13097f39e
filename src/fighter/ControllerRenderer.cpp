/*
 * Dresses a fighter: name tag, rank icon, body, worn items, aura and spark. One Configure builds
 * the tag and ends in UpdateScore; the other fills the item slots. SetCharacterAnimation applies a
 * skin and records its aura set, which a temporary override leaves untouched. Slot colours and the
 * fade are stored apart and joined in ApplySlotColors, so either can change without losing the
 * other.
 */
#include "fighter/ControllerRenderer.hpp"
#include "fighter/NamePlateStack.hpp"

#include <string>

#include "arena/Others.hpp"
#include "arena/ScoreManager.hpp"
#include "catalogue/Character.hpp"
#include "core/SoundManager.hpp"
#include "core/StaticComponents.hpp"
#include "fighter/BasePlayerInstance.hpp"
#include "fighter/PlayerConfiguration.hpp"
#include "platform/core/Audio.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Animator.hpp"
#include "platform/render/RichText.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/WorldText.hpp"

namespace arena {
namespace {

// The registry's table comes first, then the global one. Both can be missing, so callers test for
// null.
const Others* Configuration() {
    if (StaticComponents* s = StaticComponents::instance)
        if (s->others) return s->others;
    return Others::instance;
}

bool SoundOn() {
    StaticComponents* s = StaticComponents::instance;
    return s && s->soundManager && s->soundManager->SoundEnabled;
}

// Sets an animator's animation set unless it already uses it.
void UseSet(engine::Animator* animator, const std::string& set) {
    if (animator && animator->controllerName() != set) animator->SetController(set);
}

}  // namespace

void ControllerRenderer::Configure(const std::string& userName, int privilegies, int layer, int nicknameColor,
                                   int apiRanking, int scoreIndex) {
    // Stored first because other fighters compare their names with this record when they are
    // configured.
    namePlate_ = {userName, privilegies, layer, nicknameColor, apiRanking, scoreIndex};
    // The tag is composed from nothing each time, so a second configuration cannot repeat badges.
    nickname.clear();
    // A ranking of 0 or less shows no badge.
    if (apiRanking > 0) nickname += "<color=yellow>[#" + std::to_string(apiRanking) + "]</color>";
    const Others* others = Configuration();
    if (others) nickname += others->ConfigureNickname(std::to_string(privilegies));

    std::string shown = nickname;
    if (others) shown += others->GetLayerName(layer);
    // The user name is the player's own text: escaped, it can carry no colour or layout tags. Two
    // fighters of one name (a renamed player took a guest's name) are told apart: "Guest1 (2)".
    int namesakes = 0;
    // Only plates that already carry the name count, and the raw names are compared, before any
    // escaping. With one such fighter this one becomes "(2)", with two "(3)".
    for (const ControllerRenderer* other : engine().FindComponents<ControllerRenderer>())
        if (other != this && other->namePlate_.userName == userName) ++namesakes;
    const std::string name =
        engine::EscapeRichText(userName) + (namesakes > 0 ? " (" + std::to_string(namesakes + 1) + ")" : "");
    const std::string hex = others ? others->GetColorHex(nicknameColor) : std::string();
    // The value is parsed before it goes into the tag, so an unreadable colour never ends up as
    // markup in the name.
    if (!hex.empty() && engine::ParseColorValue(hex)) {
        shown += "<color=" + hex + ">" + name + "</color>";
    } else {
        // A colour index from another client that names no colour: the name shows uncoloured.
        if (others)
            engine::Debug::LogWarning("nickname colour " + std::to_string(nicknameColor) +
                                      " is not in the colour table");
        shown += name;
    }
    nickname = std::move(shown);
    // Counts the visible letters only, without the colour tags.
    nameLetters_ = engine::StripRichText(nickname).size();
    if (characterName) characterName->text = nickname;
    UpdateScore(scoreIndex);
}

// The plate list receives this pointer, so OnDestroy has to take it out again.
void ControllerRenderer::Awake() { JoinNamePlates(this); }

void ControllerRenderer::LateUpdate() { ArrangeNamePlates(engine()); }

void ControllerRenderer::OnDestroy() { LeaveNamePlates(this); }

void ControllerRenderer::UpdateScore(int index) {
    scoreIndex_ = index;
    const ScoreManager* scores =
        StaticComponents::instance ? StaticComponents::instance->ScoreManager : nullptr;
    // An index outside the list, negative ones included, clears the icon instead of keeping the
    // previous one. The warning is given only when there is a list to compare with.
    if (scores && index >= 0 && static_cast<size_t>(index) < scores->iconData.size()) {
        rankIcon_ = scores->iconData[static_cast<size_t>(index)];
    } else {
        if (scores)
            engine::Debug::LogWarning("rank icon " + std::to_string(index) + " is not in the icon list");
        rankIcon_.clear();
    }
    if (sphereRenderer && sphereRenderer->sprite() != rankIcon_) sphereRenderer->SetSprite(rankIcon_);
}

// The skin is kept by address and later found by address, so it must be the element inside the
// character's own lists and outlive this use. A copy with equal contents matches nothing, and the
// body picture then stays as it was.
void ControllerRenderer::SetCharacterAnimation(const CharacterSkin& skin) {
    skin_ = &skin;
    auraAnimation = skin.auraSettings.auraAnimator;
    UseSet(characterAnimator, skin.animator);
    if (auraRenderer) auraRenderer->color = skin.auraSettings.auraColor;
    SetAuraSet(skin.auraSettings.auraAnimator);
    UseSet(sparkAnimation, skin.auraSettings.auraSparkAnimator);

    // The body picture is composed by the art library from the character, the form and the skin;
    // a customised fighter wears its items over a body picture of its own.
    if (alphaRenderer && !bodySprite.empty()) {
        if (alphaRenderer->sprite() != bodySprite) alphaRenderer->SetSprite(bodySprite);
        return;
    }
    if (!alphaRenderer || !_instance) return;
    const PlayerConfiguration* configuration = _instance->Configuration();
    const Character* character = configuration ? configuration->character : nullptr;
    if (!character) return;
    // The form and the skin are the positions of the skin within the character's lists.
    int form = -1, index = -1;
    // The inner break leaves only the skin list; the test on form ends the outer loop. The first
    // skin of the second form gives form 1 and index 0, so the picture name ends in "/1/0".
    for (size_t f = 0; f < character->Data.size() && form < 0; ++f) {
        const auto& skins = character->Data[f].skinData;
        for (size_t k = 0; k < skins.size(); ++k)
            if (&skins[k] == &skin) {
                form = static_cast<int>(f);
                index = static_cast<int>(k);
                break;
            }
    }
    if (form < 0) return;
    const std::string sprite =
        "sprite:" + character->id + "/" + std::to_string(form) + "/" + std::to_string(index);
    if (alphaRenderer->sprite() != sprite) alphaRenderer->SetSprite(sprite);
}

void ControllerRenderer::Configure(std::span<const CustomItemLook> items) {
    // Rebuilt with one colour per slot, in slot order, so the same index fits both lists. Slots
    // without an item stay white.
    slotColors_.assign(customRenderer.size(), engine::Color::White());
    for (size_t i = 0; i < customRenderer.size(); ++i) {
        CustomRenderer& slot = customRenderer[i];
        const CustomItemLook* chosen = nullptr;
        for (const CustomItemLook& item : items)
            if (item.type == slot.itemType && item.layer == slot.itemLayer) chosen = &item;  // a later one wins
        // A slot that no item matches gets this empty name for picture and animation set, which
        // replaces what an earlier outfit left there. Being a named string, it can be bound by
        // reference like the item's own.
        const std::string none;
        const std::string& picture = chosen ? chosen->sprite : none;
        if (slot.renderer && slot.renderer->sprite() != picture) slot.renderer->SetSprite(picture);
        if (slot.animator) {
            // The item's animation set starts in the body's state, so that the two move as one.
            UseSet(slot.animator, chosen ? chosen->animation : none);
            if (characterAnimator && slot.animator->controller()) slot.animator->Play(characterAnimator->currentState());
        }
        if (chosen) slotColors_[i] = chosen->color;
    }
    ApplySlotColors();
}

std::string ControllerRenderer::SlotSprite(ItemType type, ItemLayer layer) const {
    for (const CustomRenderer& slot : customRenderer)
        if (slot.itemType == type && slot.itemLayer == layer && slot.renderer) return slot.renderer->sprite();
    return {};
}

// Returns the item's own colour, without the fade that ApplySlotColors adds.
engine::Color ControllerRenderer::SlotColor(ItemType type, ItemLayer layer) const {
    for (size_t i = 0; i < customRenderer.size() && i < slotColors_.size(); ++i)
        if (customRenderer[i].itemType == type && customRenderer[i].itemLayer == layer) return slotColors_[i];
    return engine::Color::White();
}

void ControllerRenderer::ApplySlotColors() {
    // Both sizes are checked because ConfigureAlpha can come here before any items were
    // configured, when the lists may differ in length.
    for (size_t i = 0; i < customRenderer.size() && i < slotColors_.size(); ++i) {
        engine::SpriteRenderer* r = customRenderer[i].renderer;
        if (!r) continue;
        // Works on a copy, so repeated fades do not add up: an item alpha of 0.8 at fade 0.5 shows
        // 0.4, and back at fade 1 it shows 0.8 again.
        engine::Color c = slotColors_[i];
        c.a *= alpha_;
        r->color = c;
    }
}

void ControllerRenderer::EnableAuraObject(bool on) {
    if (auraObject) auraObject->SetActive(on);
    // Hiding always stops the loop, also one started before the sound setting was turned off.
    if (SoundOn() || !on) EnableAuraSound(on);
}

void ControllerRenderer::EnableAuraSound(bool on) {
    // A repeated request changes nothing, so a loop that is already playing is not started over.
    if (on == auraSoundOn_) return;
    auraSoundOn_ = on;
    if (!auraSource) return;
    if (on)
        auraSource->Play();
    else
        auraSource->Stop();
}

void ControllerRenderer::EnableSparkObject(bool on) {
    if (sparkObject) sparkObject->SetActive(on);
}

void ControllerRenderer::ConfigureAura(float factor) {
    if (auraObject) auraObject->transform().SetLocalScale({factor, factor});
}

// ConfigureAura sets both axes to one factor, so x alone stands for the scale; without an aura
// object it is 1.
float ControllerRenderer::AuraScale() const {
    return auraObject ? auraObject->transform().localScale().x : 1.0f;
}

void ControllerRenderer::ConfigureAlpha(float alpha) {
    // Remembered so that items put on later take the same fade as the body.
    alpha_ = alpha;
    if (alphaRenderer) alphaRenderer->color = {1.0f, 1.0f, 1.0f, alpha};
    ApplySlotColors();
}

void ControllerRenderer::OnTransformation() {
    ++transformationEffects_;
    if (auraAnimator) auraAnimator->SetTrigger(kTransformTrigger);
}

// auraAnimation is left alone here, which is what lets ResetAuraAnimation go back to the skin's
// own set.
void ControllerRenderer::OverrideAuraAnimation(const std::string& anim) {
    engine::Debug::Log("aura animation " + anim);
    SetAuraSet(anim);
}

void ControllerRenderer::ResetAuraAnimation() {
    SetAuraSet(auraAnimation);
}

void ControllerRenderer::SetAuraSet(const std::string& set) {
    // Recorded even when there is no animator to show it.
    auraSet_ = set;
    UseSet(auraAnimator, set);
}

}  // namespace arena
