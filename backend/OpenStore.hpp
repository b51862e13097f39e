#pragma once

#include <memory>
#include <string>

#include "Store.hpp"

namespace arena::backend {

/// Opens the store a --db setting names: "sqlite:PATH" (or a plain path) or a
/// "postgresql://…" / "postgres://…" URL; runs migrations. Throws StoreError.
std::unique_ptr<Store> OpenStore(const std::string& url, int maxConnections);

/// Opens a SQLite store ("sqlite:PATH" or a plain path; another scheme throws StoreError) and runs
/// migrations: for programs that embed a backend, which then need no PostgreSQL client library.
std::unique_ptr<Store> OpenSqliteStore(const std::string& url);

/// The URL with any password replaced by "***", for messages and logs.
std::string RedactDatabaseUrl(const std::string& url);

}  // namespace arena::backend
