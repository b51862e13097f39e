/*
 * Chooses the store by URL prefix: PostgreSQL for its two schemes, otherwise SQLite, which ignores
 * maxConnections.
 */
#include "OpenStore.hpp"

#include "PostgresStore.hpp"

namespace arena::backend {

std::unique_ptr<Store> OpenStore(const std::string& url, int maxConnections) {
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        return std::make_unique<PostgresStore>(url, maxConnections);
    }
    return OpenSqliteStore(url);
}

}  // namespace arena::backend
