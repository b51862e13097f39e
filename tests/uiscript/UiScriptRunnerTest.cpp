// The runner on a live interface in this process: clicks reach exactly the one shown, interactable
// control with that label or name, and anything else (none, several, covered, disabled, hidden)
// fails at its line once the time-out passes, listing what was shown.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UISystem.hpp"
#include "scenes/SceneKit.hpp"
#include "ui/ToolkitBuilders.hpp"
#include "ui/ToolkitWidgets.hpp"
#include "uiscript/ShownControls.hpp"
#include "uiscript/UiScriptRunner.hpp"

namespace uiscript {
namespace {

/// A screen of buttons on a live interface: one "Play", two "Buy", a disabled one, one covered by
/// a panel, one faded out.
struct Screen {
    Screen() {
        engine::SetLogEchoDefault(false);
        engine::LogSink::Current().SetEcho(false);
        engine::UISystem::Of(e);
        canvas = arena::BuildToolkitCanvas(e, "Screen", arena::kMenuCanvasOrder);
        auto* t = &canvas->transform();
        Button(t, "Play", "Play", {-300, 200});
        Button(t, "BuyA", "Buy", {-300, 100});
        Button(t, "BuyB", "Buy", {-300, 0});
        Button(t, "Locked", "Locked", {-300, -100}).button->interactable = false;
        Button(t, "Covered", "Covered", {200, 0});
        // A panel on top of the covered button takes the pointer.
        arena::PlaceButton(t, "Cover", "", {0.5f, 0.5f}, {400, 200}, {200, 0}, {0, 0, 0, 1}, theme, [] {});
        Button(t, "Hidden", "Hidden", {200, 200}).object->AddComponent<engine::CanvasGroup>()->alpha = 0.0f;
        e.Tick(kFrame);
    }

    arena::ThemedButton Button(engine::Transform* parent, const std::string& name, const std::string& label,
                               engine::Vector2 at) {
        return arena::PlaceButton(parent, name, label, {0.5f, 0.5f}, {200, 60}, at, {0.2f, 0.3f, 0.5f, 1}, theme,
                                  [this, name] { clicks += name + ";"; });
    }

    /// Plays `text` to its end (at most 5 s); gives the exit code asked for.
    int Play(const std::string& text) {
        std::string error;
        auto script = ParseScript(text, error);
        EXPECT_TRUE(script) << error;
        if (!script) return -1;
        RunnerHooks hooks;
        hooks.scriptName = "test.txt";
        hooks.out = &out;
        hooks.err = &err;
        hooks.status = [] { return engine::Json{{"balances", {{"Gold", 7}}}}; };
        UiScriptRunner::Install(e, std::move(*script), hooks);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!e.quitRequested() && std::chrono::steady_clock::now() < limit) e.Tick(kFrame);
        return e.quitRequested().value_or(-1);
    }

    static constexpr double kFrame = 1.0 / 60.0;
    engine::Engine e;
    engine::GameObject* canvas = nullptr;
    arena::ToolkitTheme theme;
    std::string clicks;
    std::ostringstream out, err;
};

TEST(UiScriptRunner, ClicksTheOneControlByLabelNameOrPath) {
    Screen s;
    EXPECT_EQ(s.Play("click Play\nclick BuyA\nclick Screen/BuyB\nclick Buy #2\nexpect Lock\nexpect Screen/BuyA\nexpect-not Screen/Hidden\nexpect-not Hidden\nstatus\n"),
              0)
        << s.err.str();
    EXPECT_EQ(s.clicks, "Play;BuyA;BuyB;BuyB;");
    EXPECT_NE(s.out.str().find("\"Gold\":7"), std::string::npos) << s.out.str();
}

TEST(UiScriptRunner, RefusesNoneSeveralDisabledCoveredAndHiddenControls) {
    struct Case {
        const char* script;
        const char* says;
    };
    const Case cases[] = {
        {"click Quit\n", "no shown control is labelled or named \"Quit\""},
        {"click Buy\n", "2 interactable controls are labelled or named \"Buy\""},
        {"click Locked\n", "no interactable control is labelled or named \"Locked\""},
        {"click Covered\n", "no interactable control is labelled or named \"Covered\""},
        {"click Hidden\n", "no shown control is labelled or named \"Hidden\""},
        {"click Buy #3\n", "fewer than 3 interactable controls are labelled or named \"Buy\""},
        {"type Kai\n", "no text input has the keyboard focus"},
        {"expect Nowhere\n", "nothing shown contains \"Nowhere\""},
        {"expect-not Play\n", "\"Play\" is still shown"},
        {"scene Loja\n", "the scene is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Screen s;
        EXPECT_EQ(s.Play(std::string("timeout 0.05\nwait 0.1\n") + c.script), kScriptFailed);
        const std::string err = s.err.str();
        EXPECT_NE(err.find("test.txt:3:"), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_NE(err.find("\"Play\" (button Screen/Play)"), std::string::npos) << "lists what was shown:\n" << err;
        EXPECT_EQ(s.clicks, "");
    }
}

TEST(UiScriptRunner, UntilRepeatsItsLinesUntilTheTextShowsAndClickIfPassesOverWhatIsNotThere) {
    Screen s;
    engine::GameObject* label = arena::UiPlaced(&s.canvas->transform(), "Count", {0.5f, 0.5f}, {200, 40}, {300, -250});
    engine::Text* count = arena::AddLabel(*label, "none", 20.0f, {1, 1, 1, 1}, engine::TextAnchor::MiddleCenter, false);
    arena::PlaceButton(&s.canvas->transform(), "More", "More", {0.5f, 0.5f}, {200, 60}, {300, -150},
                       {0.2f, 0.3f, 0.5f, 1}, s.theme, [count, n = 0]() mutable { count->text = "count " + std::to_string(++n); });
    // The repetition ends with the third press: no fourth one.
    EXPECT_EQ(s.Play("until count 3\nclick-if More\nclick-if Quit\nwait 0.05\nend\nexpect count 3\nwait 0.2\nexpect-not count 4\n"), 0)
        << s.err.str();
    EXPECT_EQ(s.clicks, "") << "click-if pressed nothing that was not there";

    // Shown before the block starts: the block is passed over.
    Screen shown;
    EXPECT_EQ(shown.Play("until Play\nclick Play\nend\n"), 0) << shown.err.str();
    EXPECT_EQ(shown.clicks, "");

    // Never shown: the script's time-out ends it at the until line, with the rounds it ran.
    Screen never;
    EXPECT_EQ(never.Play("timeout 0.2\nuntil Nowhere\nwait 0.02\nend\n"), kScriptFailed);
    EXPECT_NE(never.err.str().find("test.txt:2: until \"Nowhere\" failed: nothing shown contains \"Nowhere\" after"),
              std::string::npos)
        << never.err.str();
}

}  // namespace
}  // namespace uiscript
