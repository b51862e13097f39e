#include "platform/ui/InputField.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UISystem.hpp"

namespace engine {
namespace {

// Decodes the code point at s[i]; returns its byte length (0 for a malformed sequence).
size_t Decode(std::string_view s, size_t i, uint32_t& cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xC3 starts with 110, so two bytes. A stray
    // continuation byte gives 0.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (size_t k = 1; k < len; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3Fu);
    }
    // Overlong forms, surrogates and values beyond Unicode are refused.
    static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 AF would decode to 0x2F, which is below the two-byte minimum 0x80 and so
    // refused.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool IsControl(uint32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0);
}

// Counts the bytes that are not continuation bytes, which equals the code points in well-formed
// text.
size_t CountCodePoints(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

std::string InputField::Clean(std::string_view s) const {
    std::string out;
    out.reserve(std::min(s.size(), static_cast<size_t>(limit()) * 4));
    size_t count = 0;
    const size_t max = static_cast<size_t>(limit());
    for (size_t i = 0; i < s.size() && count < max;) {
        uint32_t cp = 0;
        size_t len = Decode(s, i, cp);
        if (len == 0) {  // malformed byte: skipped
            ++i;
            continue;
        }
        std::string_view ch = s.substr(i, len);
        i += len;
        if (IsControl(cp)) continue;
        if (contentType == InputContentType::IntegerNumber) {
            bool digit = cp >= '0' && cp <= '9';
            // A minus counts as a sign only while nothing has been kept, so "-5-3" becomes "-53".
            bool sign = cp == '-' && out.empty();
            if (!digit && !sign) continue;
        } else if (contentType == InputContentType::Alphanumeric) {
            bool ok = (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
            if (!ok) continue;
        }
        out.append(ch);
        ++count;
    }
    return out;
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    text_ = Clean(text);
    Refresh();
}

void InputField::SetText(std::string_view text) {
    std::string next = Clean(text);
    // Compared after cleaning, so input that is wholly rejected raises no event.
    if (next == text_) return;
    text_ = std::move(next);
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit = std::max(0, limit);
    // Passing the field's own text is fine because Clean builds a new string before text_ is
    // replaced.
    SetText(text_);
}

void InputField::AppendTyped(std::string_view typed) {
    if (readOnly || typed.empty()) return;
    size_t nl = typed.find_first_of("\r\n");
    std::string_view head = typed.substr(0, nl);
    if (!head.empty() && CountCodePoints(text_) < static_cast<size_t>(limit())) {
        std::string joined = text_;
        joined.append(head);
        SetText(joined);
    }
    if (nl != std::string_view::npos) Submit();
}

void InputField::Submit() {
    onSubmit.Invoke(text_);
    if (!keepFocusOnSubmit) DeactivateInputField();
}

void InputField::Backspace() {
    if (readOnly || text_.empty()) return;
    // Steps back over continuation bytes to the lead byte, so a multi-byte character is removed
    // whole.
    size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    std::string next = text_.substr(0, i);
    SetText(next);
}

bool InputField::isFocused() const {
    return focused_;
}

void InputField::ActivateInputField() {
    if (readOnly || !IsInteractable()) return;
    UISystem::Of(engine()).SetFocus(this);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // When the UI system does not name this field as focused, or is gone, the field ends its own
    // edit directly.
    if (UISystem* ui = UISystem::Find(engine()); ui && ui->focused() == this)
        ui->SetFocus(nullptr);
    else
        OnFocusChanged(false);
}

void InputField::OnFocusChanged(bool focused) {
    // Ignoring a repeated state keeps onEndEdit to one call per edit.
    if (focused == focused_) return;
    focused_ = focused;
    focusFrame_ = engine().time().frameCount;
    Refresh();
    if (!focused) onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEvent&) {
    if (IsInteractable() && !readOnly) ActivateInputField();
}

void InputField::Awake() {
    Refresh();
}

void InputField::Update() {
    if (!focused_) return;
    const InputState& in = engine().input();
    if (!in.inputString().empty()) AppendTyped(in.inputString());
    if (!focused_) return;
    if (in.GetKeyDown(KeyCode::Backspace)) Backspace();
    if (in.GetKeyDown(KeyCode::Return)) {
        Submit();
    } else if (in.GetKeyDown(KeyCode::Escape)) {
        DeactivateInputField();
        onCancel.Invoke();
    }
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    if (focused_) Refresh();  // the caret blinks
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnDestroy() {
    // The keyboard must not stay taken by a field that is gone.
    DeactivateInputField();
}

void InputField::Refresh() {
    if (Graphic* p = placeholder_.Get(placeholder)) p->SetEnabled(text_.empty());
    Text* label = label_.Get(textComponent);
    if (!label) return;
    label->richText = false;  // what the player typed is shown exactly as typed
    label->wrap = false;
    label->showEnd = true;    // a long entry scrolls: its end stays in view
    std::string shown =
        contentType == InputContentType::Password ? std::string(CountCodePoints(text_), '*') : text_;
    if (focused_) {
        double t = engine().time().unscaledTime;
        if (std::fmod(t, 1.0) < 0.55) shown += '|';
    }
    label->text = std::move(shown);
}

}  // namespace engine
