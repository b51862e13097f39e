/*
 * Picks the store type from the URL's prefix and masks passwords for messages.
 */
#include "OpenStore.hpp"

#include "PostgresStore.hpp"
#include "SqliteStore.hpp"

namespace arena::backend {

std::unique_ptr<Store> OpenStore(const std::string& url, int maxConnections) {
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        return std::make_unique<PostgresStore>(url, maxConnections);
    }
    std::string path = url;
    if (path.rfind("sqlite:", 0) == 0) path = path.substr(7);
    if (path.empty()) throw StoreError("no database given: use sqlite:PATH or postgresql://...");
    // A remaining "://" means an unknown scheme, which would otherwise be taken for a file path.
    if (path.find("://") != std::string::npos) {
        throw StoreError("unsupported database URL scheme in " + RedactDatabaseUrl(url));
    }
    return std::make_unique<SqliteStore>(path);
}

std::string RedactDatabaseUrl(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    // The last '@' is used, so a password that itself contains '@' is masked whole: user:p@w@host
    // becomes user:***@host. Without a colon before that '@' the URL stays as it is.
    const std::size_t at = url.rfind('@');
    if (at == std::string::npos || at < scheme) return url;
    const std::size_t colon = url.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon + 1) + "***" + url.substr(at);
}

}  // namespace arena::backend
