/*
 * Runs the character shop: it tracks the character, form and skin on show, checks ownership, and
 * sets one purchase button and the action flags to match. CharacterStore holds the shared state,
 * and the form and skin stores change it through store_. IPurchase says which of the three is on
 * sale, so a completed purchase or a full set of video fragments runs that seller's success
 * callback, which records ownership and refreshes the view. StoreHandler starts the store once,
 * and listeners hear of changes through onChanged.
 */
#include "economy/CharacterStore.hpp"

#include <cmath>

#include "catalogue/UpgradeManager.hpp"
#include "core/StaticComponents.hpp"
#include "core/UserData.hpp"
#include "economy/CoinManager.hpp"
#include "economy/LojaHUD.hpp"
#include "economy/Propaganda.hpp"
#include "economy/RewardedVideo.hpp"
#include "economy/StoreHooks.hpp"
#include "economy/StoreOwnership.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/PrefsDatabase.hpp"

namespace arena {
namespace {

UserData* Profile() { return StaticComponents::instance ? StaticComponents::instance->UserData : nullptr; }
UpgradeManager* Upgrades() {
    return StaticComponents::instance ? StaticComponents::instance->upgradeManager : nullptr;
}
// A null character counts as having no forms. Tests against the last index, FormCount - 1, then
// compare with -1 and offer no further form.
int FormCount(const Character* c) { return c ? static_cast<int>(c->Data.size()) : 0; }

}  // namespace

// The gold coin stands in when no coin manager is registered or it has no data for the type.
std::string CurrencyIcon(CoinType type) {
    if (CoinManager* coins = CoinManager::Registered())
        if (const CoinData* d = coins->GetData(type)) return d->Property().icon;
    return "icon:coin/gold";
}

void StoreHandler::Begin() {
    if (begun_) return;
    // Set before the work starts, so a repeated or nested call does nothing.
    begun_ = true;
    if (lojaHUD) lojaHUD->UpdateGUI();
    if (_characterStore) _characterStore->Init();
}

CharacterStore::CharacterStore() = default;
CharacterStore::~CharacterStore() = default;

void CharacterStore::Changed() {
    if (onChanged) onChanged();
}

// Init registers a callback holding a plain pointer to this store; clearing it keeps a finished
// mission from calling into a destroyed one.
void CharacterStore::OnDestroy() { CharacterStoreHook::Clear(this); }

// During a form preview this is the previewed form, not the owned one, because it follows
// transformation. It is null when no character is selected.
const CharacterInternal* CharacterStore::ShownForm() const {
    return selectedCharacter ? selectedCharacter->GetInternalData(transformationStore.transformation) : nullptr;
}

const CharacterSkin* CharacterStore::ShownSkin() const {
    const CharacterInternal* form = ShownForm();
    return form ? form->GetSkin(skinStore.skinIndex) : nullptr;
}

void CharacterStore::Init() {
    CharacterStoreHook::SetOnFinishMission(this, [this] { OnFinishMission(); });
    if (!database || database->empty()) {
        engine::Debug::LogError("the character store has no characters to show");
        return;
    }
    UserData* profile = Profile();
    const Character* current = profile ? profile->SelectedCharacter() : nullptr;
    // The first group and its first variation are the fallback when the profile has no character
    // or its id is not found in the database.
    selectedData = &database->front();
    alternativeIndex = 0;
    for (const CharacterData& group : *database)
        for (size_t i = 0; i < group.Data.size(); ++i)
            if (current && group.Data[i].id == current->id) {
                selectedData = &group;
                alternativeIndex = static_cast<int>(i);
            }
    // The profile's skin is taken before LoadCharacter, which checks it against the form on show
    // and falls back to 0.
    skinStore.skinIndex = profile ? profile->CharacterSkin() : 0;
    nameColor = profile ? profile->NicknameColor() : 0;
    LoadCharacter();
    list.clear();
    // Each row points into the database, which must stay in place as long as the list is used.
    for (const CharacterData& group : *database) list.push_back({&group, 1.0f, false});
    Changed();
}

void CharacterStore::LoadCharacter() {
    const Character* c = selectedData ? selectedData->GetCharacter(alternativeIndex) : nullptr;
    // A missing or disabled character leaves the previous selectedCharacter on show.
    if (!c || !c->enabled) return;
    selectedCharacter = c;
    // The form is settled before the skin check below, because the valid skin range depends on it.
    transformationStore.transformation = StoreOwnership::OwnedForm(*c);
    transformationStore.previewTransformation = false;
    const CharacterInternal* form = ShownForm();
    if (!form || skinStore.skinIndex < 0 || skinStore.skinIndex >= static_cast<int>(form->skinData.size()))
        skinStore.skinIndex = 0;
    Configure();
    ConfigureCharacterUI();
}

// A character not owned offers itself for sale, unless its form is blocked, and has missions,
// forms and upgrades switched off. An owned one becomes the profile's character, and LoadSkin then
// decides whether the button sells its skin.
void CharacterStore::Configure() {
    const Character* c = selectedCharacter;
    if (!c) return;
    characterUnlocked = StoreOwnership::CharacterOwned(*c);
    const CharacterInternal* form = ShownForm();
    if (!characterUnlocked) {
        missionInteractable = formInteractable = upgradeInteractable = false;
        if (form && !form->blocked)
            ConfigurePurchaseButton(this, form->purchaseSettings);
        else
            ResetPurchaseButton();
        Changed();
        return;
    }
    // This comes before the attributes are computed, as UpdateAttributeUI adds upgrades only when
    // the profile's character is the one on show.
    if (UserData* profile = Profile()) profile->OverrideCharacter(c);
    ResetPurchaseButton();
    // With three forms, numbered 0 to 2, the next form is offered at 0 and 1 but not at 2.
    formInteractable = transformationStore.transformation < FormCount(c) - 1;
    upgradeInteractable = true;
    missionInteractable = !c->MissionData.empty();
    // LoadSkin must follow the button reset above, which would otherwise wipe an offer it makes
    // for an unowned skin.
    skinStore.LoadSkin();
    Changed();
}

void CharacterStore::ConfigurePurchaseButton(IGlobalPurchase* purchase, const GlobalPurchaseData& data) {
    // Seller and price data are stored before the switch because UpdateFragment reads both. The
    // data is kept by address, so it must outlive the offer; callers pass settings held by the
    // catalogue.
    IPurchase = purchase;
    purchaseData = &data;
    switch (data.PurchaseType) {
        case GlobalPurchaseType::IAP:
            // Not sold here: nothing may stay clickable from what was shown before.
            ResetPurchaseButton();
            break;
        case GlobalPurchaseType::Advertising:
            UpdateFragment();
            break;
        case GlobalPurchaseType::Default:
            purchaseButton.icon = CurrencyIcon(data.Type);
            purchaseButton.price = std::to_string(static_cast<int>(data.Price));
            purchaseButton.interactable = true;
            break;
    }
    Changed();
}

// Dropping the seller and the price data as well makes Purchase and the fragment methods return
// early, not just the button look empty.
void CharacterStore::ResetPurchaseButton() {
    purchaseButton = {};
    IPurchase = nullptr;
    purchaseData = nullptr;
}

void CharacterStore::UpdateFragment() {
    if (!selectedCharacter || !purchaseData) return;
    // The seller selects the counter: skins count fragments per skin index, characters and forms
    // per form index. With 2 earned of 5 the button reads "2/5".
    const int earned = IPurchase == &skinStore
                           ? StoreOwnership::SkinFragments(*selectedCharacter, skinStore.skinIndex)
                           : StoreOwnership::Fragments(*selectedCharacter, transformationStore.transformation);
    Propaganda* ads = StaticComponents::instance ? StaticComponents::instance->propaganda : nullptr;
    purchaseButton.icon = ads && !ads->AdvertisingIcon().empty() ? ads->AdvertisingIcon() : "icon:ad/video";
    purchaseButton.price = std::to_string(earned) + "/" + std::to_string(static_cast<int>(purchaseData->Price));
    purchaseButton.interactable = true;
}

void CharacterStore::Purchase() {
    if (!IPurchase || !purchaseData || !purchaseButton.interactable) return;
    // An offer paid in fragments never reaches the purchase handler. The player is asked first,
    // and the video is started by WatchFragmentVideo.
    if (purchaseData->PurchaseType == GlobalPurchaseType::Advertising) {
        if (askFragment && selectedCharacter) askFragment(selectedCharacter->name);
        return;
    }
    if (purchaseData->PurchaseType != GlobalPurchaseType::Default) return;
    if (purchaseHandler) purchaseHandler->Purchase(*purchaseData, IPurchase);
}

bool CharacterStore::WatchFragmentVideo() {
    if (!IPurchase || !purchaseData || purchaseData->PurchaseType != GlobalPurchaseType::Advertising) return false;
    // The fragment goes to what was shown when the video started.
    engine::Handle<CharacterStore> self(this);
    const Character* c = selectedCharacter;
    IGlobalPurchase* target = IPurchase;
    const int form = transformationStore.transformation, skin = skinStore.skinIndex;
    // The handle is captured instead of this, because the store may be gone by the time the video
    // ends.
    return RewardedVideo::ShowRewarded([self, c, target, form, skin] {
        CharacterStore* store = self.get();
        // All four values must still match. The seller is compared too, since a skin offer and a
        // form offer can concern the same character.
        if (!store || store->selectedCharacter != c || store->IPurchase != target ||
            store->transformationStore.transformation != form || store->skinStore.skinIndex != skin) {
            engine::Debug::LogWarning("the store changed while the video ran; the fragment is not counted");
            return;
        }
        store->OnPurchaseFragment();
    });
}

// Adds one fragment to the offer on show and grants it once the count reaches the price. At a
// price of 5, the fourth video stores 4 and the button reads "4/5"; the fifth stores 5 and runs
// the seller's success callback.
void CharacterStore::OnPurchaseFragment() {
    if (!selectedCharacter || !purchaseData || !IPurchase) return;
    const Character& c = *selectedCharacter;
    const bool skin = IPurchase == &skinStore;
    // One transaction spans the new count and, on the last fragment, the grant, so that a full
    // count is not stored apart from the ownership it pays for.
    engine::PrefsDatabase::Transaction unit(engine::PrefsDatabase::Current());
    const int earned = (skin ? StoreOwnership::SkinFragments(c, skinStore.skinIndex)
                             : StoreOwnership::Fragments(c, transformationStore.transformation)) + 1;
    if (skin)
        StoreOwnership::SetSkinFragments(c, skinStore.skinIndex, earned);
    else
        StoreOwnership::SetFragments(c, transformationStore.transformation, earned);
    const int needed = purchaseData->Price;
    if (earned < needed) {
        unit.Commit();
        UpdateFragment();
    } else {
        // The success callback can reset the offer, so neither IPurchase nor purchaseData is read
        // after it.
        if (auto success = IPurchase->onPurchaseSucess()) success();
        unit.Commit();
    }
    if (onFragmentEarned) onFragmentEarned();
    Changed();
}

void CharacterStore::OnFinishMission() {
    if (!selectedCharacter) return;
    // The owned form is read afresh, so one gained through the mission shows at once.
    transformationStore.transformation = StoreOwnership::OwnedForm(*selectedCharacter);
    transformationStore.previewTransformation = false;
    Configure();
    ConfigureCharacterUI();
}

// Only the store's own nameColor changes; the profile is not written here.
void CharacterStore::PaintCharacterName(int colorIndex) {
    nameColor = colorIndex;
    Changed();
}

void CharacterStore::ConfigureCharacterUI() {
    UpdateAttributeUI();
    Changed();
}

void CharacterStore::UpdateAttributeUI() {
    attributes.clear();
    const CharacterInternal* form = ShownForm();
    if (!form) return;
    // The upgrade levels belong to the profile's character: they count only for the browsed one when
    // it is that character (an unowned character has none).
    UpgradeManager* upgrades = Upgrades();
    UserData* profile = Profile();
    const bool own = characterUnlocked && profile && profile->SelectedCharacter() == selectedCharacter;
    for (const Attribute& a : form->Attribute.attributeData) {
        float gain = 0.0f;
        // Gains of several factors for the same attribute add up.
        if (own && upgrades)
            for (const UpgradeFactor& f : upgrades->GetUpgradeFactor())
                if (f.Type() == a.Type) gain += f.Value();
        // The gain is added before the multiplier, and the result is rounded to two decimals: a
        // value of 2 with a gain of 0.5 and a multiplier of 1.111 gives 2.7775, shown as 2.78.
        const double value = std::nearbyint(static_cast<double>((a.value + gain) * multiplier) * 100.0) / 100.0;
        attributes.emplace_back(a.Type, static_cast<float>(value));
    }
}

void CharacterStore::Collapse() {
    // Rows are erased from the back, so removing one does not shift those still to be removed.
    // This relies on insertIndex being in rising order.
    for (auto it = insertIndex.rbegin(); it != insertIndex.rend(); ++it)
        if (*it >= 0 && *it < static_cast<int>(list.size())) list.erase(list.begin() + *it);
    insertIndex.clear();
    dataInserted = false;
}

// A press on the open group's own row closes it, a press on one of its variation rows picks that
// variation, and a press elsewhere closes it before opening the group pressed.
void CharacterStore::SelectCharacter(int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    // A running form preview ends first, going back to the form saved when it began.
    if (transformationStore.previewTransformation) {
        transformationStore.transformation = transformationStore.transformationReference;
        transformationStore.previewTransformation = false;
    }
    if (dataInserted) {
        if (index == selectedCharacterIndex) {
            Collapse();
            Changed();
            return;
        }
        for (size_t i = 0; i < insertIndex.size(); ++i)
            if (insertIndex[i] == index) {
                SelectAlternative(static_cast<int>(i));
                return;
            }
        const bool above = selectedCharacterIndex < index;
        // Counted before Collapse, which empties insertIndex. Rows below the open group then move
        // up by that number: with a group on row 1 and its variations on rows 2 to 4, a press on
        // row 6 becomes row 3.
        const int removed = static_cast<int>(insertIndex.size());
        Collapse();
        if (above) index -= removed;
    }
    const auto* group = dynamic_cast<const CharacterData*>(list[static_cast<size_t>(index)].character);
    if (!group) return;
    if (!group->enabled) return;
    selectedCharacterIndex = index;
    skinStore.skinIndex = 0;
    alternativeIndex = 0;
    selectedData = group;
    LoadCharacter();
    list[static_cast<size_t>(index)].Alpha = 0.3f;
    // Set for a group with a single variation as well. insertIndex then stays empty, and a second
    // press on the row collapses nothing.
    dataInserted = true;
    if (group->Data.size() > 1) {
        for (size_t i = 0; i < group->Data.size(); ++i) {
            // Variation i goes to row index + 1 + i, so a group on row 1 with three variations
            // fills rows 2, 3 and 4.
            const int at = index + 1 + static_cast<int>(i);
            list.insert(list.begin() + at, ScrollCharacterData{&group->Data[i], 1.0f, true});
            insertIndex.push_back(at);
        }
    }
    Changed();
}

void CharacterStore::SelectAlternative(int index) {
    if (!selectedData || index < 0 || index >= static_cast<int>(selectedData->Data.size())) return;
    alternativeIndex = index;
    // A skin index has meaning only within one character, so a new variation starts at its first
    // skin.
    skinStore.skinIndex = 0;
    LoadCharacter();
    Changed();
}

void CharacterStore::ChangeVariation() {
    if (!selectedData || selectedData->Data.empty()) return;
    // The variations form a ring: with three, the index goes 0, 1, 2 and back to 0.
    alternativeIndex = (alternativeIndex + 1) % static_cast<int>(selectedData->Data.size());
    skinStore.skinIndex = 0;
    LoadCharacter();
    Changed();
}

std::function<void()> CharacterStore::onPurchaseSucess() {
    return [self = engine::Handle<CharacterStore>(this)] {
        CharacterStore* s = self.get();
        if (!s || !s->selectedCharacter) return;
        // The grant comes before Configure, which reads ownership again and would otherwise keep
        // offering the character.
        StoreOwnership::GrantCharacter(*s->selectedCharacter);
        s->Configure();
        s->ConfigureCharacterUI();
    };
}

// The form and skin stores return this same callback, so a failed purchase of either also opens
// the coin menu when one is set.
std::function<void()> CharacterStore::onPurchaseFail() {
    return [self = engine::Handle<CharacterStore>(this)] {
        if (CharacterStore* s = self.get(); s && s->openCoinMenu) s->openCoinMenu();
    };
}

// ---------------------------------------------------------------- forms

void TransformationStore::PreviewTransformation() {
    CharacterStore& s = store_;
    if (!s.characterUnlocked) {
        engine::Debug::Log("Need buy character first!");
        return;
    }
    // The same call starts and ends a preview. With form 1 of three on show, the first call saves
    // 1 and shows 2, and the second goes back to 1.
    if (previewTransformation) {
        transformation = transformationReference;
        previewTransformation = false;
        OnPreviewTransformationFinish();
    } else {
        transformationReference = transformation;
        if (transformation >= FormCount(s.selectedCharacter) - 1) {
            engine::Debug::Log("Max transformation reached!");
            return;
        }
        ++transformation;
        const CharacterInternal* form = s.ShownForm();
        // A blocked form can be looked at but not bought.
        if (!form || form->blocked)
            s.ResetPurchaseButton();
        else
            s.ConfigurePurchaseButton(this, form->purchaseSettings);
        // While this is set, LoadSkin leaves the button alone, so trying skins on an owned
        // character does not replace the form's offer.
        previewTransformation = true;
        s.missionInteractable = false;
    }
    // Forms may have different numbers of skins, so the index is checked against the form now on
    // show.
    const CharacterInternal* form = s.ShownForm();
    if (form && (s.skinStore.skinIndex < 0 || s.skinStore.skinIndex >= static_cast<int>(form->skinData.size())))
        s.skinStore.skinIndex = 0;
    s.ConfigureCharacterUI();
}

// Callers must clear previewTransformation first; otherwise LoadSkin returns early and an unowned
// skin gets no offer.
void TransformationStore::OnPreviewTransformationFinish() {
    CharacterStore& s = store_;
    s.ResetPurchaseButton();
    s.formInteractable = transformation < FormCount(s.selectedCharacter) - 1;
    s.missionInteractable = s.selectedCharacter && !s.selectedCharacter->MissionData.empty();
    if (s.characterUnlocked) s.skinStore.LoadSkin();
    s.Changed();
}

std::function<void()> TransformationStore::onPurchaseSucess() {
    return [this] {
        CharacterStore& s = store_;
        if (!s.selectedCharacter) return;
        // transformation still holds the previewed form here, which is the one that was bought.
        StoreOwnership::SetOwnedForm(*s.selectedCharacter, transformation);
        previewTransformation = false;
        OnPreviewTransformationFinish();
        if (UserData* profile = Profile()) profile->OverrideTransformation(transformation);
        s.ConfigureCharacterUI();
    };
}

std::function<void()> TransformationStore::onPurchaseFail() { return store_.onPurchaseFail(); }

// ---------------------------------------------------------------- skins

void SkinStore::Preview() {
    CharacterStore& s = store_;
    const CharacterInternal* form = s.ShownForm();
    const int count = form ? static_cast<int>(form->skinData.size()) : 0;
    if (count == 0) return;
    // The index wraps, so with three skins the step after 2 is 0.
    skinIndex = (skinIndex + 1) % count;
    s.ConfigureCharacterUI();
    LoadSkin();
}

// An owned skin is written to the profile at once, while an unowned one is only offered for sale.
void SkinStore::LoadSkin() {
    CharacterStore& s = store_;
    const Character* c = s.selectedCharacter;
    if (!c) return;
    if (!s.characterUnlocked) {
        // Skins of a character not owned are only looked at: the button keeps selling the character.
        const CharacterInternal* form = s.ShownForm();
        if (form && !form->blocked && !s.transformationStore.previewTransformation)
            s.ConfigurePurchaseButton(&s, form->purchaseSettings);
        s.Changed();
        return;
    }
    if (s.transformationStore.previewTransformation) return;  // the button sells the previewed form
    const CharacterSkinShop* shop = c->GetSkinShop(skinIndex);
    // An unowned skin without a shop entry has no price, so the button is cleared instead of
    // keeping an earlier offer.
    if (!StoreOwnership::SkinOwned(*c, skinIndex)) {
        if (shop)
            s.ConfigurePurchaseButton(this, shop->purchaseSettings);
        else
            s.ResetPurchaseButton();
    } else {
        if (UserData* profile = Profile()) profile->OverrideSkin(skinIndex);
        s.ResetPurchaseButton();
    }
    s.Changed();
}

std::function<void()> SkinStore::onPurchaseSucess() {
    return [this] {
        CharacterStore& s = store_;
        if (!s.selectedCharacter) return;
        StoreOwnership::GrantSkin(*s.selectedCharacter, skinIndex);
        // After the grant LoadSkin finds the skin owned, so it puts it in the profile and clears
        // the button, unless a form preview is running.
        LoadSkin();
    };
}

std::function<void()> SkinStore::onPurchaseFail() { return store_.onPurchaseFail(); }

}  // namespace arena
