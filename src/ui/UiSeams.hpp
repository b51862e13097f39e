#pragma once
// What the screens (account, ranking, store, match) need from the menu toolkit, as small
// interfaces that the notice window, the window animation and the advertising service implement,
// plus bindings of the labels and buttons a component drives. Everything here works headless.
#include <functional>
#include <string>
#include <utility>

namespace arena {

/// A callback without arguments; empty means "none" (for a notice: no such button).
using Action = std::function<void()>;

/// Length limits of a text input, in letters.
struct CustomInputSettings {
    /// Longest accepted text.
    int maxLetters = 20;
    /// Shortest accepted text.
    int minLetters = 3;

    /// Limits of 3 to 20 letters.
    CustomInputSettings() = default;
    /// Limits of `_minLetters` to `_maxLetters` letters.
    CustomInputSettings(int _maxLetters, int _minLetters) : maxLetters(_maxLetters), minLetters(_minLetters) {}
};

/// The game's message box as the account screens use it (implemented by the notice window).
class INotice {
public:
    virtual ~INotice() = default;
    /// Sets the title.
    virtual void ConfigureTittle(const std::string& title) = 0;
    /// Message mode: the close button exists exactly when `onClose` is set, the confirm button
    /// exactly when `onConfirm` is set.
    virtual void Configure(const std::string& description, Action onClose, Action onConfirm) = 0;
    /// Input mode: an empty input limited by `settings`, confirmable only while its length lies
    /// within the limits; the close button exists exactly when `onClose` is set.
    virtual void ConfigureInput(const std::string& description, const CustomInputSettings& settings, Action onClose,
                                std::function<void(const std::string&)> onFinishInput) = 0;
    /// Plays the opening; `onOpen` runs when it has ended.
    virtual void Open(Action onOpen) = 0;
    /// Plays the closing; `onClose` runs when it has ended.
    virtual void Close(Action onClose) = 0;
};

/// A window with an opening and closing transition (implemented over the window animation).
class IWindow {
public:
    virtual ~IWindow() = default;
    /// Shows the window; `onOpen` runs when the transition has ended.
    virtual void Open(Action onOpen) = 0;
    /// Hides the window; `onClose` runs when the transition has ended.
    virtual void Close(Action onClose) = 0;
};

/// The interstitial advertisement (implemented by the advertising service).
class IInterstitial {
public:
    virtual ~IInterstitial() = default;
    /// Shows an interstitial and runs `callback` when it ends, or at once when none is ready.
    virtual bool ShowInterstitial(Action callback) = 0;
};

/// A label a component writes: the text is kept here (tests and tools read it) and forwarded to
/// the control the scene bound, which shows it as rich text.
class TextBinding {
public:
    using Sink = std::function<void(const std::string&)>;
    /// Connects the control; it receives the current text at once.
    void Bind(Sink sink) {
        sink_ = std::move(sink);
        if (sink_) sink_(text_);
    }
    /// Sets the text.
    void Set(std::string text) {
        text_ = std::move(text);
        if (sink_) sink_(text_);
    }
    /// The text shown.
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    Sink sink_;
};

/// A button's interactable flag, kept here and forwarded to the control the scene bound.
class FlagBinding {
public:
    using Sink = std::function<void(bool)>;
    explicit FlagBinding(bool value = true) : value_(value) {}
    /// Connects the control; it receives the current flag at once.
    void Bind(Sink sink) {
        sink_ = std::move(sink);
        if (sink_) sink_(value_);
    }
    /// Sets the flag.
    void Set(bool value) {
        value_ = value;
        if (sink_) sink_(value_);
    }
    /// The flag.
    bool Get() const { return value_; }

private:
    bool value_;
    Sink sink_;
};

}  // namespace arena
