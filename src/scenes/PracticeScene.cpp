// The practice scene: the offline arena against the training dummy (built once the scene has
// loaded, as the practice mode builds it), under a small overlay with the keys and a way back.
#include <memory>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/RichText.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "core/SceneRegistries.hpp"
#include "core/SoundManager.hpp"
#include "core/StaticComponents.hpp"
#include "arena/ArenaNotice.hpp"
#include "practice/PracticeArena.hpp"
#include "practice/PracticePause.hpp"
#include "fighter/KeyBindings.hpp"
#include "platform/ui/TextLocaliser.hpp"
#include "scenes/ArenaParts.hpp"
#include "scenes/FrameHook.hpp"
#include "scenes/PracticeHud.hpp"
#include "scenes/SceneBuilders.hpp"
#include "scenes/SceneKit.hpp"
#include "scenes/SceneList.hpp"
#include "ui/ToolkitBuilders.hpp"

namespace arena {

namespace {

// The keys line: the player's bindings, in the player's language.
std::string KeysLine(engine::Engine& e) {
    // The line is put together once, while the HUD is being built, and passed on as a finished
    // string, so a key rebound later shows only when the HUD is built again.
    const KeyBindings& k = KeyBindings::Current();
    using A = FighterAction;
    auto key = [&](A a) { return std::string(engine::KeyName(k.Key(a))); };
    // Only the action words go through the localiser; key names appear exactly as KeyName gives
    // them.
    auto word = [&](const char* w) { return engine::Localise(e, w); };
    return word("Move") + " " + key(A::Left) + " / " + key(A::Right) + "   " + word("Jump") + " " + key(A::Jump) +
           "   " + word("Attack") + " " + key(A::Attack) + "   " + word("Block") + " " + key(A::Block) + "   " +
           word("Charge") + " " + key(A::Charge) + "   " + word("Techniques") + " " + key(A::Technique1) + " " +
           key(A::Technique2) + " " + key(A::Technique3);
}

// Shared between the way back and the scene-loaded callback. The way back is created before there
// is an arena, so it needs a common place to find the one built later.
struct PracticeState {
    engine::Handle<PracticeArena> arena;
};

}  // namespace

// The arena's registry must be set before this call, since its parts are read here without a
// check.
engine::GameObject* BuildPracticeHud(engine::Engine& e, PracticeArena& arena, std::function<void()> leave) {
    engine::GameObject* canvas = BuildToolkitCanvas(e, "Practice HUD", kScreenCanvasOrder);
    // Under the arena's root, so the HUD goes when the arena does.
    canvas->transform().SetParent(&arena.transform(), false);
    ArenaComponents* registry = arena.registry;
    // The frame hook sits on the canvas itself, so per-frame work added through this context
    // belongs to the HUD and not to one of its panels.
    const FighterHudContext context{registry->hud, registry->MatchUI, registry->GlobalInput,
                                    canvas->AddComponent<FrameHook>(), SceneTheme()};
    BuildFighterPanelView(&canvas->transform(), context);
    BuildFighterControlsView(&canvas->transform(), context);
    PlaceLabel(&canvas->transform(), "Keys", KeysLine(e), {0.5f, 0.0f}, {1100.0f, 30.0f}, {0.0f, 24.0f}, 18.0f,
               context.theme.muted);
    // How many times the fighter took the dummy down, once it has.
    engine::GameObject* scoreObject =
        UiPlaced(&canvas->transform(), "DummyScore", {0.5f, 1.0f}, {360.0f, 40.0f}, {0.0f, -96.0f});
    AddPanel(*scoreObject, {0.04f, 0.05f, 0.1f, 0.7f}, context.theme.smallRadius)->raycastTarget = false;
    engine::Text* score =
        AddLabel(*scoreObject, "", 24.0f, context.theme.title, engine::TextAnchor::MiddleCenter, true);
    // Hidden until the first defeat. The hook that shows it again runs from the canvas, so
    // switching this object off does not stop the counting.
    scoreObject->SetActive(false);
    // The closure carries the last count displayed, starting at 0, and returns early while the
    // arena's count equals it, so the text is rewritten only on a change. The first defeat moves
    // it from 0 to 1, writes the number and shows the panel; a count back at 0 would hide it
    // again. Label and arena are held by handle because either may be gone when a frame runs.
    context.hooks->Add([score = engine::Handle<engine::Text>(score), a = engine::Handle<PracticeArena>(&arena), shown = 0]() mutable {
        engine::Text* t = score.get();
        const PracticeArena* p = a.get();
        if (!t || !p || p->DummiesDefeated() == shown) return;
        shown = p->DummiesDefeated();
        t->text = engine::Localise(t->engine(), "Dummy defeated: ") + std::to_string(shown);
        t->gameObject().SetActive(shown > 0);
    });
    // The pause dialog, over everything else of the HUD.
    engine::GameObject* pauseObject = UiStretched(&canvas->transform(), "Pause");
    auto* notice = pauseObject->AddComponent<ArenaNotice>();
    auto* pause = pauseObject->AddComponent<PracticePause>();
    pause->notice = notice;
    // This is the last use of the callback, so it can be moved into the pause component.
    pause->leave = std::move(leave);
    ArenaViewContext view;
    view.registry = registry;
    view.hooks = context.hooks;
    view.theme = context.theme;
    BuildArenaNoticeView(&pauseObject->transform(), *notice, {"Resume", "resume"}, {"Leave", "leave"}, view,
                         SafeButton::Close);
    return canvas;
}

// Only the overlay is built here. The arena waits for the scene-loaded callback, so the status
// line and the button back already exist if building it fails.
void BuildPracticeScene(engine::Engine& e, const SceneContext& context) {
    const ToolkitTheme theme = SceneTheme();
    auto state = std::make_shared<PracticeState>();
    engine::GameObject* overlay = BuildToolkitCanvas(e, "Practice Overlay", kMenuCanvasOrder);
    engine::Transform* s = &overlay->transform();
    engine::Text* status = PlaceLabel(s, "Status", "Practice", {0.5f, 1.0f}, {600.0f, 40.0f}, {0.0f, -40.0f}, 24.0f,
                                      theme.title, engine::TextAnchor::MiddleCenter, true);
    // The overlay's button and the pause dialog's Leave each get a copy of this, so both ways out
    // follow the same steps.
    auto back = [ep = &e, state] {
        // Taken down between frames, outside any walk of the scene's objects.
        ep->Post([ep, state] {
            // The handle is empty when the arena was never built or is already gone; the teardown
            // is then skipped and the menu still loads.
            if (PracticeArena* arena = state->arena.get()) ClosePracticeArena(*ep, arena);
            // Both the registry and its sound manager may be missing, in which case the music is
            // left as it is.
            if (StaticComponents* statics = StaticComponents::instance)
                if (statics->soundManager) statics->soundManager->SetMenuSound();
            ep->LoadScene(scenelist::kGame);
        });
    };
    PlaceButton(s, "Back", "Back to the menu", {1.0f, 1.0f}, {260.0f, 54.0f}, {-150.0f, -44.0f}, theme.cancel, theme,
                back);
    const GameData* data = context.data;
    // The game data is captured as a plain pointer, so it must outlive this callback; the context
    // itself is not kept.
    e.OnSceneLoaded(overlay, [ep = &e, data, state, back, label = engine::Handle<engine::Text>(status)](
                                 const engine::SceneInfo& info) {
        // Other scenes loading also arrive here and are ignored. The second test keeps a repeated
        // notice from building another arena while one exists.
        if (info.name != scenelist::kPractice || state->arena) return;
        std::string error;
        PracticeArena* arena = BuildPracticeArena(*ep, *data, PracticeSetup{}, error);
        if (!arena) {
            engine::Debug::LogError("practice: " + error);
            // The label reads rich text, so the error is escaped to appear literally instead of
            // being taken as markup.
            if (engine::Text* t = label.get()) t->text = "Practice is not available: " + engine::EscapeRichText(error);
            return;
        }
        // Stored before the HUD is built, so that the way back handed to the HUD can find the
        // arena to close.
        state->arena = arena;
        BuildPracticeHud(*ep, *arena, back);
    });
}

}  // namespace arena
