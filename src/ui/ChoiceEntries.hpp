#pragma once
// Entries of choice menus and the apply/close actions of a menu.
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "catalogue/ISlot.hpp"
#include "ui/ToolkitTypes.hpp"

namespace arena {

/// An authored choice entry: a picture and a text. Coin, colour, item and mission entries derive
/// from it and add their own data.
class BaseChoiceObject : public ISlot {
public:
    /// The picture (art descriptor name, empty for none).
    std::string icon;
    /// The text.
    std::string description;

    BaseChoiceObject() = default;
    /// An entry with this picture and text.
    BaseChoiceObject(std::string _icon, std::string _description)
        : icon(std::move(_icon)), description(std::move(_description)) {}
    std::string Icon() const override { return icon; }
    std::string Description() const override { return description; }
};

/// A run-time entry made of a picture and a value shown as its text.
class SlotObject : public ISlot {
public:
    /// The picture (art descriptor name, empty for none).
    std::string icon;
    /// The value shown as the entry's text.
    std::string value;

    /// An entry showing `_value` with the picture `_icon`.
    SlotObject(std::string _icon, std::string _value) : icon(std::move(_icon)), value(std::move(_value)) {}
    std::string Icon() const override { return icon; }
    std::string Description() const override { return value; }
};

/// A run-time entry made of a text and a picture.
class SlotReference : public ISlot {
public:
    /// The text.
    std::string description;
    /// The picture (art descriptor name, empty for none).
    std::string icon;

    /// An entry showing `_description` with the picture `_icon`.
    SlotReference(std::string _description, std::string _icon)
        : description(std::move(_description)), icon(std::move(_icon)) {}
    std::string Icon() const override { return icon; }
    std::string Description() const override { return description; }
};

/// What a choice menu's apply and close buttons do (each may be none).
class IChoiceMenuData {
public:
    virtual ~IChoiceMenuData() = default;
    /// The close button's action, or none.
    virtual Action OnClose() const = 0;
    /// The apply button's action, or none.
    virtual Action OnApply() const = 0;
};

/// The apply and close actions of a choice menu.
class ChoiceMenuData : public IChoiceMenuData {
public:
    /// A menu closed by `onClose` and applied by `onApply` (either may be empty).
    ChoiceMenuData(Action onClose, Action onApply) : onClose_(std::move(onClose)), onApply_(std::move(onApply)) {}
    Action OnClose() const override { return onClose_; }
    Action OnApply() const override { return onApply_; }

private:
    Action onClose_;
    Action onApply_;
};

/// The entries of a list of catalogue values, pointers or smart pointers, for
/// ChoiceMotor::Configure. The items must outlive the menu's use of them (catalogue and authored
/// lists do).
template <class T>
std::vector<const ISlot*> SlotsOf(const std::vector<T>& items) {
    std::vector<const ISlot*> out;
    out.reserve(items.size());
    for (const T& item : items) {
        if constexpr (std::is_pointer_v<T>)
            out.push_back(item);
        else if constexpr (requires { item.get(); })
            out.push_back(item.get());
        else
            out.push_back(&item);
    }
    return out;
}

}  // namespace arena
