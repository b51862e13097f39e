#pragma once

#include <memory>
#include <string>

namespace arena::backend::testing {

/// Environment variable with the URL of a throwaway PostgreSQL database for tests.
inline constexpr const char* kPgUrlEnv = "ARENA_TEST_PG_URL";

/// A database that lives as long as the test: a SQLite file in a fresh temporary folder, or a
/// fresh schema in the PostgreSQL database of ARENA_TEST_PG_URL (dropped afterwards).
class TestDatabase {
public:
    /// engine is "sqlite" or "postgresql"; gives null for PostgreSQL when the variable is unset.
    static std::unique_ptr<TestDatabase> Create(const std::string& engine);
    ~TestDatabase();

    /// The --db URL of this database.
    const std::string& Url() const { return url_; }
    /// A temporary folder removed with the database, for key files, logs and clocks.
    const std::string& Folder() const { return folder_; }

private:
    TestDatabase() = default;

    std::string url_;
    std::string folder_;
    std::string pgBaseUrl_;
    std::string pgSchema_;
};

/// A new empty temporary folder.
std::string MakeTempFolder();

}  // namespace arena::backend::testing
