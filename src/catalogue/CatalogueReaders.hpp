#pragma once
// Readers of single catalogue records from authored JSON (each throws engine::DataError).
#include <string>

#include "catalogue/Character.hpp"
#include "catalogue/Upgrade.hpp"
#include "platform/json/Json.hpp"
#include "catalogue/TechniqueData.hpp"

namespace arena {

/// Longest character id accepted.
inline constexpr size_t kMaxCharacterIdLength = 32;

/// True for an id of 1 to kMaxCharacterIdLength letters, digits, '_', '-' or '.'.
bool IsValidCharacterId(const std::string& id);

/// Reads a form's attribute block: eight attributes in positional order and at least one jump speed.
CharacterAttribute ReadCharacterAttribute(const engine::JsonReader& node);
/// Reads one skin with exactly three technique slots naming designs of `techniques`.
CharacterSkin ReadCharacterSkin(const engine::JsonReader& node, const TechniqueCatalogue& techniques);
/// Reads one form.
CharacterInternal ReadCharacterInternal(const engine::JsonReader& node, const TechniqueCatalogue& techniques);
/// Reads one character and checks its forms, skins and skin shop against each other.
Character ReadCharacter(const engine::JsonReader& node, const TechniqueCatalogue& techniques);
/// Reads one upgrade with at least one step.
Upgrade ReadUpgrade(const engine::JsonReader& node);

}  // namespace arena
