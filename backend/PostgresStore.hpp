#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Store.hpp"

namespace arena::backend {

struct PgSession;
class PgPool;

/// Store over a PostgreSQL database shared by any number of backend processes.
class PostgresStore final : public Store {
public:
    /// Connects with a postgresql:// URL, keeping at most maxConnections open, and migrates the
    /// schema (serialised across processes); throws StoreError.
    PostgresStore(std::string url, int maxConnections);
    ~PostgresStore() override;

    std::string Engine() const override { return "postgresql"; }

#include "StoreOverrides.inc"

private:
    using Work = std::function<void(PgSession&)>;

    /// Runs work on a pooled connection, reconnecting once when the connection turns out broken
    /// before the work committed; maps database failures to StoreError.
    void Run(const Work& work);
    void Migrate();

    std::unique_ptr<PgPool> pool_;
};

}  // namespace arena::backend
