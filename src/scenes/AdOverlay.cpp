// The game's own ads on screen, above every scene: a banner strip at the top, and the full-screen
// panels of interstitials and rewarded videos with their countdown and close button.
#include <cstdio>

#include "core/GameData.hpp"
#include "core/IdiomaConfig.hpp"
#include "core/LocalisationLoader.hpp"
#include "platform/ads/SimulatedAdNetwork.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "remote/MatchSetup.hpp"
#include "scenes/SceneKit.hpp"
#include "scenes/StoreParts.hpp"
#include "ui/ToolkitBuilders.hpp"
#include "ui/ToolkitWidgets.hpp"

namespace arena {
namespace {

constexpr int kAdCanvasOrder = 1000;

/// Shows what the advertising network shows, polled every frame.
class AdOverlay : public engine::Component {
public:
    // May be null when there is no localisation for the ads; T then returns the reference names
    // themselves.
    const SceneLocalisation* texts = nullptr;
    engine::GameObject* banner = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Text* bannerText = nullptr;
    engine::Text* title = nullptr;
    engine::Text* countdown = nullptr;
    engine::Text* note = nullptr;
    engine::Text* closeLabel = nullptr;
    // The network belongs to the registry object, not to this canvas, so it is held by handle and
    // looked up again each frame. If it is gone, banner and panel are hidden.
    engine::Handle<engine::SimulatedAdNetwork> network_;
    // Seconds shown last, with -1 for a closed panel. Together with lastPanel_ it decides whether
    // the texts have to be written again.
    int lastLeft_ = -1;
    engine::AdPanel lastPanel_ = engine::AdPanel::None;

    // Searches the labels in order and reads the stored language on each call, so a text follows
    // the language in force when it is written. An unknown reference is returned unchanged.
    std::string T(const std::string& ref) const {
        if (texts)
            for (const LocalisedText& l : texts->labels)
                if (l.ref == ref) return TextForIdioma(l.texts, IdiomaConfig::StoredLanguage());
        return ref;
    }

    // Copies the network's state to the screen and keeps none of its own beyond what was shown
    // last. Banner and panel are handled separately, so both can be visible at once.
    void LateUpdate() override {
        engine::SimulatedAdNetwork* network = network_.get();
        // Texts change only when what is shown changes (the arena's frames allocate nothing).
        const bool showBanner = network && network->IsBannerShown();
        // The object's own active flag serves as the previous state, so the text is looked up only
        // at the moment the banner appears.
        if (banner && banner->activeSelf() != showBanner) {
            banner->SetActive(showBanner);
            if (showBanner && bannerText) bannerText->text = T("banner");
        }
        const engine::AdPanel shown = network ? network->Panel() : engine::AdPanel::None;
        const bool open = shown != engine::AdPanel::None;
        if (panel && panel->activeSelf() != open) panel->SetActive(open);
        if (!open) {
            // Forgetting the seconds forces a fresh write for the next panel, even one of the same
            // kind that starts at the same count.
            lastLeft_ = -1;
            return;
        }
        // Rounds up to whole seconds: 4.2 becomes 5.199 and shows 5, exactly 5.0 becomes 5.999 and
        // also shows 5, and 0 is reached only when practically no time is left.
        const int left = static_cast<int>(network->PanelSecondsLeft() + 0.999f);
        // Lets the texts be rebuilt about once per second instead of every frame. The kind is
        // compared too, since one panel could follow another at the same count.
        if (left == lastLeft_ && shown == lastPanel_) return;
        lastLeft_ = left;
        lastPanel_ = shown;
        char line[160];
        const bool video = shown == engine::AdPanel::RewardedVideo;
        std::snprintf(line, sizeof line, T(video ? "videoEnds" : "interstitialEnds").c_str(), left);
        if (title) title->text = T("advert");
        if (countdown) countdown->text = line;
        // Both kinds of ad share this label, so an interstitial has to blank the note left by a
        // video.
        if (note) note->text = video ? T("earlyNothing") : std::string();
        if (closeLabel) closeLabel->text = T("closeAd");
    }
};

}  // namespace

// Builds the banner and the panel once, hidden and with blank texts, and leaves showing and
// filling them to AdOverlay. The component sits on the canvas itself, so it goes on polling while
// both children are inactive.
void BuildAdOverlay(engine::GameObject& registryObject, const GameData& data) {
    engine::Engine& e = registryObject.engine();
    const ToolkitTheme theme;
    engine::GameObject* canvas = BuildToolkitCanvas(e, "Ad Overlay", kAdCanvasOrder);
    // Keeps the canvas alive across scene changes, so one overlay serves all scenes.
    e.DontDestroyOnLoad(canvas);
    auto* overlay = canvas->AddComponent<AdOverlay>();
    overlay->network_ = engine::Handle<engine::SimulatedAdNetwork>(registryObject.GetComponent<engine::SimulatedAdNetwork>());
    // Only the pointer is kept, so the localisation data must live as long as the overlay.
    overlay->texts = data.localisation ? data.localisation->Scene("Ads") : nullptr;
    engine::Transform* t = &canvas->transform();

    engine::GameObject* banner = UiTopBand(t, "Ad Banner", 0.0f, 40.0f, 280.0f);
    AddPanel(*banner, {0.95f, 0.85f, 0.45f, 0.95f}, 6.0f);
    overlay->bannerText = AddLabel(*UiStretched(&banner->transform(), "Text"), "", 18.0f, {0.1f, 0.08f, 0.02f, 1.0f});
    banner->SetActive(false);
    overlay->banner = banner;

    engine::GameObject* panel = UiStretched(t, "Ad Panel");
    AddPanel(*panel, {0.02f, 0.02f, 0.05f, 0.97f}, 0.0f);
    engine::GameObject* card = UiPlaced(&panel->transform(), "Card", {0.5f, 0.5f}, {640.0f, 360.0f});
    AddPanel(*card, {0.16f, 0.12f, 0.3f, 1.0f}, 18.0f, 3.0f, {0.98f, 0.75f, 0.3f, 1.0f});
    // Uses the match data's advertising icon, or a built-in name without match data. The image
    // does not take part in raycasts, so it cannot catch clicks.
    UiPlaced(&card->transform(), "Icon", {0.5f, 1.0f}, {90.0f, 90.0f}, {0.0f, -80.0f})
        ->AddComponent<engine::Image>(data.match ? data.match->advertisingIcon : std::string("icon:ad/video"))
        ->raycastTarget = false;
    overlay->title = PlaceLabel(&card->transform(), "Title", "", {0.5f, 1.0f}, {600.0f, 44.0f}, {0.0f, -158.0f}, 32.0f,
                                theme.title, engine::TextAnchor::MiddleCenter, true);
    overlay->countdown = PlaceLabel(&card->transform(), "Countdown", "", {0.5f, 0.5f}, {600.0f, 36.0f},
                                    {0.0f, -20.0f}, 26.0f, theme.text);
    overlay->note = PlaceLabel(&card->transform(), "Note", "", {0.5f, 0.5f}, {600.0f, 30.0f}, {0.0f, -60.0f}, 19.0f,
                               theme.muted);
    // The click handler runs long after this function has returned, so it captures its own copy of
    // the handle. It only asks the network to close; the panel disappears once LateUpdate sees
    // that none is shown.
    ThemedButton close = PlaceButton(&card->transform(), "CloseAd", "Close", {0.5f, 0.0f}, {200.0f, 52.0f},
                                     {0.0f, 46.0f}, theme.cancel, theme, [network = overlay->network_] {
                                         if (engine::SimulatedAdNetwork* n = network.get()) n->ClosePanel();
                                     });
    // Kept so that LateUpdate can replace the initial "Close" with the localised text.
    overlay->closeLabel = close.label;
    // Hidden only after the card is complete; LateUpdate turns it on when the network reports a
    // panel.
    panel->SetActive(false);
    overlay->panel = panel;
}

}  // namespace arena
