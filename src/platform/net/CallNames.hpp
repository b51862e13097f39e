#pragma once
// The numbering of remote-call names on the wire. Both ends build it from the same list of names;
// a call whose name is in the list travels as its number (one byte for the first 127 names)
// instead of its name. The list's digest travels with the login, so that two ends built from
// different lists refuse each other at connect time instead of mistaking one call for another.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::net {

class CallNames {
public:
    /// Most names a list may hold (ids 1 ... kMaxIds).
    static constexpr std::size_t kMaxIds = 65535;

    /// An empty list: every call travels by name.
    CallNames();
    /// The list of these names, numbered 1, 2, ... in order. A name given twice keeps its first
    /// number; empty names and names past kMaxIds are not numbered (they still count in Digest()).
    explicit CallNames(std::span<const std::string_view> names);
    CallNames(std::initializer_list<std::string_view> names);

    /// The number of a name, or 0 when it is not in the list.
    std::uint32_t Id(std::string_view name) const;
    /// The name of a number, or empty when no name has it.
    std::string_view Name(std::uint32_t id) const;
    /// Names in the list.
    std::size_t Size() const;
    /// A 32-bit digest of the whole list, order included (FNV-1a over the names, each followed
    /// by a zero byte); the empty list's is the digest of nothing.
    std::uint32_t Digest() const;

private:
    struct Table {
        std::vector<std::string> names;                      // index id - 1
        std::unordered_map<std::string_view, std::uint32_t> ids;  // views into names
        std::uint32_t digest = 0;
    };
    static std::shared_ptr<const Table> Build(std::span<const std::string_view> names);
    std::shared_ptr<const Table> table_;  // shared: copies are cheap and the views stay valid
};

}  // namespace engine::net
