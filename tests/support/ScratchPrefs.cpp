/*
 * Keeps a preferences database open in a scratch folder and registered as the current one while
 * the object lives; the registration is cleared before the database is destroyed, so it does not
 * point to a dead object.
 */
#include "ScratchPrefs.hpp"

#include <stdexcept>

#include "platform/prefs/PrefsDatabase.hpp"

namespace test_support {

ScratchPrefs::ScratchPrefs(const std::string& prefix) : folder_(prefix) {
    Open();
}

ScratchPrefs::~ScratchPrefs() {
    engine::PrefsDatabase::SetCurrent(nullptr);
    db_.reset();
}

// The folder stays, so the new database opens on the files of the old one.
void ScratchPrefs::Reopen() {
    engine::PrefsDatabase::SetCurrent(nullptr);
    db_.reset();
    Open();
}

void ScratchPrefs::Open() {
    engine::PrefsOpenResult opened = engine::PrefsDatabase::Open(folder_.path(), engine::PrefsDurability::Normal);
    if (!opened.database) throw std::runtime_error("cannot open scratch preferences: " + opened.error);
    db_ = std::move(opened.database);
    engine::PrefsDatabase::SetCurrent(db_.get());
}

}  // namespace test_support
