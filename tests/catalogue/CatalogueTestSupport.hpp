#pragma once
// Shared helpers of the catalogue tests: scratch folders, a scratch preference database, and small
// catalogues built in code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScratchFolder.hpp"
#include "ScratchPrefs.hpp"
#include "catalogue/Character.hpp"

namespace catalogue_test {
namespace fs = std::filesystem;

using test_support::ScratchFolder;
using test_support::ScratchPrefs;

/// A skin with the given id and icon and no technique slots.
inline arena::CharacterSkin MakeSkin(const std::string& id, const std::string& icon = "") {
    arena::CharacterSkin skin;
    skin.id = id;
    skin.Name = id;
    skin.Icon = icon.empty() ? "icon:" + id : icon;
    return skin;
}

/// A form permitted in `permissions`, with `skins` skins named s0, s1, ...
inline arena::CharacterInternal MakeForm(std::vector<arena::CharacterMatch> permissions, int skins = 1) {
    arena::CharacterInternal form;
    form.MatchPermission = std::move(permissions);
    for (int i = 0; i < skins; ++i) form.skinData.push_back(MakeSkin("s" + std::to_string(i)));
    return form;
}

/// A character with the given id, display name and forms.
inline arena::Character MakeCharacter(const std::string& id, const std::string& name,
                                      std::vector<arena::CharacterInternal> forms) {
    arena::Character c;
    c.id = id;
    c.name = name;
    c.icon = "icon:" + name;
    c.enabled = true;
    c.Data = std::move(forms);
    return c;
}

}  // namespace catalogue_test
