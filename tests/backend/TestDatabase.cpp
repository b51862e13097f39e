/*
 * Gives each test a database of its own and clears it away afterwards. Create makes a temporary
 * folder for either engine, then puts a SQLite file path or a new PostgreSQL schema into the URL;
 * the destructor undoes both.
 */
#include "TestDatabase.hpp"

#include <cstdlib>
#include <filesystem>
#include <pqxx/pqxx>
#include <random>
#include <stdexcept>

namespace arena::backend::testing {
namespace {

std::string RandomHex(int digits) {
    // One generator per thread, seeded once, so calls need no lock.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < digits; ++i) out.push_back(kHex[random() % 16]);
    return out;
}

}  // namespace

std::string MakeTempFolder() {
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto path = base / ("arena-backend-test-" + RandomHex(12));
        // False means that the name already exists, so another is tried; a folder made by someone
        // else is never shared.
        if (std::filesystem::create_directory(path)) return path.string();
    }
    throw std::runtime_error("cannot create a temporary folder");
}

std::unique_ptr<TestDatabase> TestDatabase::Create(const std::string& engine) {
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<TestDatabase> db(new TestDatabase());
    db->folder_ = MakeTempFolder();
    if (engine == "sqlite") {
        db->url_ = "sqlite:" + db->folder_ + "/arena.db";
        return db;
    }
    const char* base = std::getenv(kPgUrlEnv);
    // Returning here destroys db, which removes the folder; pgSchema_ is still empty, so no schema
    // is dropped.
    if (!base || !*base) return nullptr;
    db->pgBaseUrl_ = base;
    db->pgSchema_ = "arena_test_" + RandomHex(16);
    {
        pqxx::connection connection(db->pgBaseUrl_);
        pqxx::work work(connection);
        work.exec("CREATE SCHEMA " + work.quote_name(db->pgSchema_));
        work.commit();
    }
    const char separator = db->pgBaseUrl_.find('?') == std::string::npos ? '?' : '&';
    // %3D is an encoded '=', so each connection made with this URL starts with search_path set to
    // the schema.
    db->url_ = db->pgBaseUrl_ + separator + "options=-csearch_path%3D" + db->pgSchema_;
    return db;
}

TestDatabase::~TestDatabase() {
    if (!pgSchema_.empty()) {
        // An exception must not leave a destructor.
        try {
            pqxx::connection connection(pgBaseUrl_);
            pqxx::work work(connection);
            work.exec("DROP SCHEMA " + work.quote_name(pgSchema_) + " CASCADE");
            work.commit();
        } catch (const std::exception&) {
            // The cluster is thrown away after the run anyway.
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace arena::backend::testing
