#pragma once
// The row contract of the settings form and its small value types.
#include <functional>
#include <string>
#include <utility>

#include "ui/ToolkitTypes.hpp"

namespace arena {

/// A row of the settings form.
class ICSSProperty {
public:
    virtual ~ICSSProperty() = default;
    /// Hides the row and releases it to its pool.
    virtual void Disable() = 0;
    /// Returns the row to its default.
    virtual void Clear() = 0;
};

/// Letter limits of a text row and its label.
struct InputSettings : CustomInputSettings {
    /// The row's label.
    std::string name;

    InputSettings() = default;
    /// Limits `_maxLetters` and `_minLetters`, label `_name`.
    InputSettings(int _maxLetters, int _minLetters, std::string _name)
        : CustomInputSettings(_maxLetters, _minLetters), name(std::move(_name)) {}
    /// The limits of `limits` with label `_name`.
    InputSettings(const CustomInputSettings& limits, std::string _name)
        : CustomInputSettings(limits), name(std::move(_name)) {}
};

/// A value held by reference, so that a callback can change it.
template <class T>
class Ref {
public:
    /// The value.
    T Value;
    /// Holds `reference`.
    explicit Ref(T reference) : Value(std::move(reference)) {}
};

/// The callback of a number row: which button was pressed (true: increase) and the held value,
/// which the callback may change.
using NumericalAction = std::function<void(bool, Ref<int>&)>;

}  // namespace arena
