#pragma once
// The small list-entry interfaces shared by the catalogue, the stores and the choice menu.
#include <string>

namespace arena {

/// An entry of a choice list: a picture (art descriptor name, empty for none) and a text.
class ISlot {
public:
    virtual ~ISlot() = default;
    /// The entry's picture (art descriptor name; empty when there is none).
    virtual std::string Icon() const = 0;
    /// The entry's text.
    virtual std::string Description() const = 0;
};

/// An entry of the character lists: a character or a group of alternatives.
class ICharacter {
public:
    virtual ~ICharacter() = default;
    /// The display name.
    virtual std::string Name() const = 0;
    /// The icon shown in the character lists (art descriptor name).
    virtual std::string CharacterIcon() const = 0;
    /// Whether the entry can be chosen.
    virtual bool Enabled() const = 0;
};

}  // namespace arena
