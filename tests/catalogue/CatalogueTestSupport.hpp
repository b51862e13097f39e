#pragma once
// Shared helpers of the catalogue tests: scratch folders, a scratch preference database, and small
// catalogues built in code.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/Character.hpp"
#include "platform/prefs/PrefsDatabase.hpp"

namespace catalogue_test {
namespace fs = std::filesystem;

/// A fresh empty folder, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "arena-catalogue-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

/// A preference database in a scratch folder, bound to this thread while it lives.
class ScratchPrefs {
public:
    ScratchPrefs() { Open(); }
    ~ScratchPrefs() { engine::PrefsDatabase::SetCurrent(nullptr); }
    /// Closes and reopens the same database (as a restart of the game would).
    void Reopen() {
        engine::PrefsDatabase::SetCurrent(nullptr);
        db_.reset();
        Open();
    }

private:
    void Open() {
        auto result = engine::PrefsDatabase::Open(folder_.path(), engine::PrefsDurability::Normal);
        if (!result.database) throw std::runtime_error("cannot open scratch prefs: " + result.error);
        db_ = std::move(result.database);
        engine::PrefsDatabase::SetCurrent(db_.get());
    }
    ScratchFolder folder_;
    std::unique_ptr<engine::PrefsDatabase> db_;
};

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
