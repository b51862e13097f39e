/*
 * Opens SQLite stores from a URL or plain path and masks passwords in database URLs for messages.
 */
#include "OpenStore.hpp"
#include "SqliteStore.hpp"

namespace arena::backend {

std::unique_ptr<Store> OpenSqliteStore(const std::string& url) {
    std::string path = url;
    if (path.rfind("sqlite:", 0) == 0) path = path.substr(7);
    if (path.empty()) throw StoreError("no database given: use sqlite:PATH or postgresql://...");
    // "sqlite:" is already cut off, so a remaining "://" means another scheme.
    if (path.find("://") != std::string::npos) {
        throw StoreError("unsupported database URL scheme in " + RedactDatabaseUrl(url));
    }
    return std::make_unique<SqliteStore>(path);
}

std::string RedactDatabaseUrl(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const std::size_t at = url.rfind('@');
    if (at == std::string::npos || at < scheme) return url;
    const std::size_t colon = url.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon + 1) + "***" + url.substr(at);
}

}  // namespace arena::backend
