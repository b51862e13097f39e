#pragma once

#include <memory>
#include <string>

#include "ScratchFolder.hpp"

namespace engine {
class PrefsDatabase;
}  // namespace engine

namespace test_support {

/// A preference database in a scratch folder, bound to the calling thread while it lives.
class ScratchPrefs {
public:
    /// Opens the database; throws std::runtime_error with the reason when it cannot.
    explicit ScratchPrefs(const std::string& prefix = "arena-prefs");
    ~ScratchPrefs();
    ScratchPrefs(const ScratchPrefs&) = delete;
    ScratchPrefs& operator=(const ScratchPrefs&) = delete;

    /// Closes and reopens the same database, as a restart of the game would.
    void Reopen();
    /// The folder holding the database.
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    void Open();

    ScratchFolder folder_;
    std::unique_ptr<engine::PrefsDatabase> db_;
};

}  // namespace test_support
