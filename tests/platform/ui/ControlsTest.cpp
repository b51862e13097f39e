/*
 * Drives the UI controls of a headless engine with simulated pointer and keyboard input and checks
 * their state and the events they raise. Pointer calls go straight to the UI system, so clicks,
 * focus and slider values are read back without running a frame. Typed text and key presses are
 * queued on the engine's input and need a Tick to take effect. Boxes are laid out in canvas units
 * from the bottom-left, and Screen turns such a point into the pixels the pointer calls expect.
 */
#include "UiFixture.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/HoldButton.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"

namespace engine {
namespace {

class Controls : public testing::UiFixture {};

TEST_F(Controls, ButtonClicksAndTint) {
    GameObject* g = Box("button", 0, 0, 100, 50);
    auto* b = g->AddComponent<Button>();
    b->targetGraphic = g->GetComponent<Image>();
    int clicks = 0;
    // The first click runs the counter, then the second listener removes it. The second click asks
    // for the same id again, which must do no harm, so the count stays at 1 and one listener is
    // left.
    int id = b->onClick.AddListener([&] { ++clicks; });
    b->onClick.AddListener([&] { b->onClick.RemoveListener(id); });  // listeners may change the list
    EXPECT_TRUE(ui.Click(*b));
    EXPECT_TRUE(ui.Click(*b));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->onClick.listenerCount(), 1u);
    b->interactable = false;
    // A frame runs before the tint is read, so the colour need not change at the moment the flag
    // is cleared.
    e.Tick(1.0 / 60);
    EXPECT_EQ(b->targetGraphic->tint(), b->colors.disabled);
}

TEST_F(Controls, ToggleFlipsAndReports) {
    GameObject* g = Box("toggle", 0, 0, 50, 50);
    GameObject* mark = Box("mark", 10, 10, 30, 30, g);
    auto* t = g->AddComponent<Toggle>();
    t->graphic = mark->GetComponent<Image>();
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    ui.Click(*t);
    ui.Click(*t);
    // The toggle starts off, so two clicks report on, then off.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    t->SetIsOn(true);
    t->SetIsOn(true);  // no change, no event
    // The silent setter still changes the state and hides the mark; it just adds no fourth entry
    // to the list.
    t->SetIsOnWithoutNotify(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(t->isOn());
    EXPECT_FALSE(t->graphic->enabled());
}

class InputFieldTest : public testing::UiFixture {
protected:
    void SetUp() override {
        GameObject* g = Box("input", 0, 0, 300, 40);
        // The last argument leaves out the Image, since the Text added below is what this object
        // shows.
        GameObject* label = Box("text", 0, 0, 300, 40, g, false);
        field = g->AddComponent<InputField>();
        field->textComponent = label->AddComponent<Text>();
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        // Starts 200 units right of the field's edge, so a click here cannot land on the field.
        other = Box("elsewhere", 500, 0, 100, 40)->AddComponent<Button>();
    }
    // The engine (in the base fixture) outlives these members: a focused field losing its focus
    // as the engine tears down must not report into them.
    void TearDown() override {
        // A test that destroys the field nulls the pointer, leaving nothing to unhook.
        if (!field) return;
        field->onValueChanged.RemoveAllListeners();
        field->onEndEdit.RemoveAllListeners();
        // Tests hook these two events with lambdas that refer to their own locals, which are gone
        // once the test body has returned.
        field->onSubmit.RemoveAllListeners();
        field->onCancel.RemoveAllListeners();
    }
    // One frame with this typed text and keys, as the window would deliver them.
    void Type(const std::string& text, std::initializer_list<KeyCode> keys = {}) {
        e.input().TypeText(text);
        for (KeyCode k : keys) e.input().PressKey(k);
        e.Tick(1.0 / 60);
        // The release gets a frame of its own, so a later call with the same key counts as a new
        // press.
        for (KeyCode k : keys) e.input().ReleaseKey(k);
        e.Tick(1.0 / 60);
    }
    InputField* field = nullptr;
    Button* other = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingNeedsFocusFromAClick) {
    Type("ignored");
    EXPECT_EQ(field->text(), "");
    ui.Click(*field);
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(ui.wantsTextInput());
    Type("Kai");
    Type("ju");
    EXPECT_EQ(field->text(), "Kaiju");
    // One event per frame of typing, not per letter, carrying the whole text so far.
    EXPECT_EQ(changes, (std::vector<std::string>{"Kai", "Kaiju"}));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that allows a caret after the text.
    EXPECT_EQ(field->textComponent->text.rfind("Kaiju", 0), 0u);  // shown (with a caret while focused)
    EXPECT_FALSE(field->textComponent->richText);
}

TEST_F(InputFieldTest, CharacterLimitCountsCharactersNotBytes) {
    field->SetCharacterLimit(5);
    ui.Click(*field);
    Type("ação!!!");  // multi-byte letters count once each
    // Five characters but seven bytes, as ç and ã take two each; a limit counted in bytes would
    // have stopped after "açã".
    EXPECT_EQ(field->text(), "ação!");
    Type("more");
    EXPECT_EQ(field->text(), "ação!");
    field->SetText("abcdefgh");
    EXPECT_EQ(field->text(), "abcde");
    // Lowering the limit trims the text already stored, without waiting for the next edit.
    field->SetCharacterLimit(3);
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(InputFieldTest, BackspaceReturnAndFocusLossEndTheEdit) {
    ui.Click(*field);
    Type("name");
    Type("", {KeyCode::Backspace});
    EXPECT_EQ(field->text(), "nam");
    Type("", {KeyCode::Return});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"nam"}));
    ui.Click(*field);
    // Focusing again keeps the old text and types at its end: "nam" becomes "name".
    Type("e");
    ui.Click(*other);  // pressing elsewhere takes the focus away
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"nam", "name"}));
    Type("x");
    EXPECT_EQ(field->text(), "name");
}

// While a field has the keyboard the game's key queries see nothing, including the Escape that
// ends the edit; a key held from before still reports its release.
TEST_F(InputFieldTest, AFocusedFieldTakesTheKeys) {
    std::vector<std::string> submitted;
    int cancels = 0;
    field->onSubmit.AddListener([&](const std::string& s) { submitted.push_back(s); });
    field->onCancel.AddListener([&] { ++cancels; });
    e.input().PressKey(KeyCode::D);
    e.Tick(1.0 / 60);
    ASSERT_TRUE(Input::GetKey(KeyCode::D));
    ui.Click(*field);
    e.Tick(1.0 / 60);
    EXPECT_FALSE(Input::GetKey(KeyCode::D)) << "held keys are hidden while typing";
    e.input().ReleaseKey(KeyCode::D);
    // Space arrives both as a key and as typed text in one frame: the field gets the character
    // while the game's key query stays false.
    e.input().PressKey(KeyCode::Space);
    e.input().TypeText("d ");
    e.Tick(1.0 / 60);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::D)) << "a release still passes";
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_EQ(field->text(), "d ");
    e.input().ReleaseKey(KeyCode::Space);
    // Return submits; with keepFocusOnSubmit the field keeps the keyboard.
    field->keepFocusOnSubmit = true;
    Type("", {KeyCode::Return});
    EXPECT_EQ(submitted, (std::vector<std::string>{"d "}));
    EXPECT_TRUE(field->isFocused());
    // Submitting with the focus kept does not count as ending the edit.
    EXPECT_TRUE(ends.empty());
    // Escape ends the edit, and the frame it does so the game does not see it either.
    e.input().PressKey(KeyCode::Escape);
    // Ticked by hand because Type runs a second frame, by which time a key-down would have passed
    // anyway and the check below would prove nothing.
    e.Tick(1.0 / 60);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    e.input().ReleaseKey(KeyCode::Escape);
    e.Tick(1.0 / 60);
    e.input().PressKey(KeyCode::Escape);
    e.Tick(1.0 / 60);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << "the keyboard is the game's again";
    // A focused field that is destroyed gives the keyboard back.
    ui.Click(*field);
    e.Destroy(&field->gameObject());
    e.Tick(1.0 / 60);
    e.input().PressKey(KeyCode::A);
    e.Tick(1.0 / 60);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    // TearDown must not touch the destroyed field.
    field = nullptr;
}

TEST_F(InputFieldTest, ControlCharactersAndBrokenUtf8AreNeverStored) {
    ui.Click(*field);
    // The literal is split because a hex escape takes in every hex digit after it, so "\x01c"
    // would be read as one escape. The tab, the control bytes and the invalid bytes are dropped,
    // while the valid two-byte letter at the end stays.
    Type(std::string("a\tb\x01"
                     "c\xff\xfe"
                     "d\x7f") +
         "\xc3\xa9");
    EXPECT_EQ(field->text(), "abcd\xc3\xa9");
    Type("e\nf");  // a typed line break ends the edit
    EXPECT_EQ(field->text(),
              "abcd\xc3\xa9"
              "e");
    EXPECT_FALSE(field->isFocused());
    field->SetText(std::string(100000, 'z'));  // huge text is cut at the built-in limit
    // Each z is one byte, so the size in bytes equals the number of characters.
    EXPECT_EQ(field->text().size(), static_cast<size_t>(InputField::kMaxCharacters));
}

TEST_F(InputFieldTest, ContentTypesAndReadOnly) {
    field->contentType = InputContentType::IntegerNumber;
    // A minus is kept only at the front; the letter and the second minus are dropped.
    field->SetText("-12a3-4");
    EXPECT_EQ(field->text(), "-1234");
    field->contentType = InputContentType::Password;
    field->SetText("secret");
    // Clicking elsewhere makes sure the field has no focus, so no caret joins the six asterisks.
    ui.Click(*other);
    e.Tick(1.0 / 60);
    EXPECT_EQ(field->textComponent->text, "******");
    field->readOnly = true;
    ui.Click(*field);
    EXPECT_FALSE(field->isFocused());
    // The flags are swapped so that each is shown to refuse the focus by itself.
    field->interactable = false;
    field->readOnly = false;
    ui.Click(*field);
    EXPECT_FALSE(field->isFocused());
}

TEST_F(Controls, SliderFollowsThePointer) {
    GameObject* g = Box("slider", 100, 0, 200, 20);
    GameObject* fill = Box("fill", 0, 0, 200, 20, g);
    auto* s = g->AddComponent<Slider>();
    s->fillRect = fill->GetComponent<UIRect>();
    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = true;
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // The slider spans 100 to 300, so 150 gives 50 / 200 = 0.25, or 2.5 on the 0 to 10 range.
    ui.PointerDown(Screen(150, 10));  // a quarter of the way
    EXPECT_EQ(s->value(), 3.0f);      // 2.5 rounded
    ui.PointerMove(Screen(300, 10));
    // 190 / 200 gives 9.5, which rounds to the 10 already set, so no third event is raised.
    ui.PointerMove(Screen(290, 10));
    ui.PointerUp(Screen(290, 10));
    EXPECT_EQ(s->value(), 10.0f);
    EXPECT_EQ(seen, (std::vector<float>{3.0f, 10.0f}));
    EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 1.0f);
    s->SetValue(-5);
    EXPECT_EQ(s->value(), 0.0f);
    // Not-a-number compares false with both limits, so a plain clamp could let it through; the
    // value must remain 0.
    s->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s->value(), 0.0f);
}

TEST_F(Controls, OnScreenButtonsHoldTheirKey) {
    auto* left = Box("left", 0, 0, 80, 80)->AddComponent<HoldButton>();
    left->boundKey = KeyCode::LeftArrow;
    auto* jump = Box("jump", 200, 0, 80, 80)->AddComponent<HoldButton>();
    jump->boundKey = KeyCode::Space;
    // The last argument is the pointer id, which keeps the two fingers' presses apart.
    ui.PointerDown(Screen(40, 40), 0);
    e.Tick(1.0 / 60);
    EXPECT_TRUE(e.input().GetKeyDown(KeyCode::LeftArrow));
    ui.PointerDown(Screen(240, 40), 1);  // a second finger
    e.Tick(1.0 / 60);
    EXPECT_TRUE(e.input().GetKey(KeyCode::LeftArrow));
    EXPECT_TRUE(e.input().GetKeyDown(KeyCode::Space));
    ui.PointerUp(Screen(40, 40), 0);
    e.Tick(1.0 / 60);
    EXPECT_TRUE(e.input().GetKeyUp(KeyCode::LeftArrow));
    // Lifting the first finger must leave the second one's button held.
    EXPECT_TRUE(jump->isHeld());
    jump->gameObject().SetActive(false);  // hidden while held: the key is released
    e.Tick(1.0 / 60);
    EXPECT_FALSE(e.input().GetKey(KeyCode::Space));
}

}  // namespace
}  // namespace engine
