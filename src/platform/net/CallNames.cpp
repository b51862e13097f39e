/*
 * Turns a list of names into one fixed table and answers lookups in both directions from it. Build
 * hashes and copies the names, then numbers them, and the constructors keep the result behind a
 * pointer to const, so Id and Name read a table that no longer changes.
 */
#include "platform/net/CallNames.hpp"

namespace engine::net {

std::shared_ptr<const CallNames::Table> CallNames::Build(std::span<const std::string_view> names) {
    auto t = std::make_shared<Table>();
    std::uint32_t h = 2166136261u;
    for (std::string_view n : names) {
        for (unsigned char c : n) h = (h ^ c) * 16777619u;
        h = (h ^ 0u) * 16777619u;
    }
    t->digest = h;
    t->names.reserve(names.size());
    for (std::string_view n : names) t->names.emplace_back(n);
    // Numbers are given only after names is full, because the keys are views into its strings and
    // must not move. emplace keeps the first entry: for a, b, a the ids are 1 and 2, and Name(3)
    // is empty.
    for (std::size_t i = 0; i < t->names.size() && i < kMaxIds; ++i) {
        const std::string& n = t->names[i];
        if (!n.empty()) t->ids.emplace(std::string_view(n), static_cast<std::uint32_t>(i + 1));
    }
    return t;
}

CallNames::CallNames() : table_(Build({})) {}

CallNames::CallNames(std::span<const std::string_view> names) : table_(Build(names)) {}

CallNames::CallNames(std::initializer_list<std::string_view> names)
    : table_(Build(std::span<const std::string_view>(names.begin(), names.size()))) {}

std::uint32_t CallNames::Id(std::string_view name) const {
    auto it = table_->ids.find(name);
    return it == table_->ids.end() ? 0 : it->second;
}

std::string_view CallNames::Name(std::uint32_t id) const {
    if (id == 0 || id > table_->names.size() || id > kMaxIds) return {};
    const std::string& n = table_->names[id - 1];
    // A repeated name answers only to its first number.
    auto it = table_->ids.find(n);
    if (it == table_->ids.end() || it->second != id) return {};
    return n;
}

std::size_t CallNames::Size() const { return table_->names.size(); }

std::uint32_t CallNames::Digest() const { return table_->digest; }

}  // namespace engine::net
