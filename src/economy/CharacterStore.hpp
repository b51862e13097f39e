#pragma once
// The character store: the group list that expands into characters, the browsed character with its
// forms, skins and attribute values, and what its purchase button sells (the character, the next
// form, a skin, or a fragment earned with a video). Browsing an owned character makes it the
// profile's selection at once. The scene's views copy the state below into their controls.
#include <functional>
#include <string>
#include <vector>

#include "catalogue/Attributes.hpp"
#include "catalogue/Character.hpp"
#include "economy/GlobalPurchaseHandler.hpp"
#include "economy/IGlobalPurchase.hpp"
#include "platform/core/Component.hpp"

namespace arena {

class CharacterStore;

/// One entry of the character list: a group, or a character of the expanded group.
struct ScrollCharacterData {
    const arena::ICharacter* character = nullptr;
    /// Opacity of the entry's icon.
    float Alpha = 1.0f;
    /// True for a character entry inserted under its expanded group.
    bool inserted = false;
};

/// What the purchase button shows.
struct PurchaseButtonState {
    bool interactable = false;
    /// Currency or advertising icon; empty: none shown.
    std::string icon;
    /// Price, or "earned/needed" fragments; empty: nothing for sale.
    std::string price;
};

/// The forms: preview of the next one and its purchase, one at a time and in order.
class TransformationStore : public IGlobalPurchase {
public:
    explicit TransformationStore(CharacterStore& store) : store_(store) {}
    int transformation = 0;
    bool previewTransformation = false;
    int transformationReference = 0;
    int Transformation() const { return transformation; }
    bool Preview() const { return previewTransformation; }
    /// The form button: show the next form with its price, or go back from a preview.
    void PreviewTransformation();
    void OnPreviewTransformationFinish();
    std::function<void()> onPurchaseSucess() override;
    std::function<void()> onPurchaseFail() override;

private:
    CharacterStore& store_;
};

/// The skins of the shown form: cycling, and buying the shown one.
class SkinStore : public IGlobalPurchase {
public:
    explicit SkinStore(CharacterStore& store) : store_(store) {}
    int skinIndex = 0;
    int SkinIndex() const { return skinIndex; }
    /// The skin button: the next skin, cyclic.
    void Preview();
    /// Takes an owned skin into the profile, or shows the price of an unowned one.
    void LoadSkin();
    std::function<void()> onPurchaseSucess() override;
    std::function<void()> onPurchaseFail() override;

private:
    CharacterStore& store_;
};

class CharacterStore : public engine::Component, public IGlobalPurchase {
public:
    CharacterStore();
    ~CharacterStore() override;

    // ---- what the store is built on ----
    /// The groups (the catalogue's first database), set by the scene.
    const std::vector<CharacterData>* database = nullptr;
    GlobalPurchaseHandler* purchaseHandler = nullptr;
    /// Display factor of attribute values (authored).
    float multiplier = 1.0f;
    /// Opens the video coin menu (a short balance).
    std::function<void()> openCoinMenu;
    /// Asks whether to watch a video for a fragment of the named character; the view calls
    /// WatchFragmentVideo on confirmation.
    std::function<void(const std::string& characterName)> askFragment;
    /// Told when a video earned a fragment (the question closes).
    std::function<void()> onFragmentEarned;
    /// Told after every change of the shown state.
    std::function<void()> onChanged;

    // ---- the state ----
    std::vector<ScrollCharacterData> list;
    const CharacterData* selectedData = nullptr;
    const Character* selectedCharacter = nullptr;
    int alternativeIndex = 0;
    int selectedCharacterIndex = -1;
    bool characterUnlocked = false;
    bool dataInserted = false;
    std::vector<int> insertIndex;
    IGlobalPurchase* IPurchase = nullptr;
    const GlobalPurchaseData* purchaseData = nullptr;
    PurchaseButtonState purchaseButton;
    bool formInteractable = false;
    bool upgradeInteractable = false;
    bool missionInteractable = false;
    /// Attribute values shown: (type, value) in authored order.
    std::vector<std::pair<AttributeType, float>> attributes;
    /// The nickname colour index the name is painted in.
    int nameColor = 0;

    TransformationStore transformationStore{*this};
    SkinStore skinStore{*this};

    const Character* SelectedCharacter() const { return selectedCharacter; }
    bool CharacterUnlocked() const { return characterUnlocked; }
    int TransformationIndex() const { return transformationStore.transformation; }
    /// The shown form and skin (null before the store starts).
    const CharacterInternal* ShownForm() const;
    const CharacterSkin* ShownSkin() const;

    /// Store start: the profile's character, its group and skin.
    void Init();
    /// A list entry was clicked.
    void SelectCharacter(int index);
    void SelectAlternative(int index);
    /// The alternative button: the next character of the group.
    void ChangeVariation();
    /// The purchase button.
    void Purchase();
    /// Confirmed in the fragment question: shows a rewarded video; false when none is ready.
    bool WatchFragmentVideo();
    /// A video watched to its end earned a fragment.
    void OnPurchaseFragment();
    /// A reward granted a form while the store is open.
    void OnFinishMission();
    void PaintCharacterName(int colorIndex);
    void UpdateAttributeUI();
    void ConfigureCharacterUI();
    void ConfigurePurchaseButton(IGlobalPurchase* purchase, const GlobalPurchaseData& data);
    void ResetPurchaseButton();

    std::function<void()> onPurchaseSucess() override;
    std::function<void()> onPurchaseFail() override;

    void OnDestroy() override;

private:
    friend class TransformationStore;
    friend class SkinStore;
    void LoadCharacter();
    void Configure();
    void UpdateFragment();
    void Collapse();
    void Changed();
};

class LojaHUD;

/// Starts the store screen: every balance shown, then the character store (once).
class StoreHandler : public engine::Component {
public:
    CharacterStore* _characterStore = nullptr;
    LojaHUD* lojaHUD = nullptr;
    void Begin();

private:
    bool begun_ = false;
};

/// The icon name shown for a price in `type` (the currency's authored icon).
std::string CurrencyIcon(CoinType type);

}  // namespace arena
