#pragma once
// Reading and writing authored data and wire records as JSON, with errors that name the place.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

/// JSON value with member order kept as written (records serialise in declared order).
using Json = nlohmann::ordered_json;

/// A broken or inconsistent data file: which file, where in it, and what was expected.
class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string path, std::string expected);
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    const std::string& expected() const { return expected_; }

private:
    std::string file_, path_, expected_;
};

/// Largest data file LoadJsonFile reads (the game's own are well under 100 KiB).
inline constexpr std::uintmax_t kMaxDataFileBytes = 16u << 20;

/// Reads a JSON file; throws DataError for a missing, unreadable, oversize or malformed file and
/// for values the parser cannot hold (a number beyond double). Never throws anything else.
Json LoadJsonFile(const std::filesystem::path& file);
/// Parses JSON text; returns nullopt (no exception) when it is not valid JSON.
std::optional<Json> ParseJson(std::string_view text);
/// Writes compactly, as the game's JSON serialiser does (integer-valued floats keep ".0").
std::string ToJsonText(const Json& j);

/// A read position in a JSON document that knows its file and path, for validation messages.
/// Every accessor checks the type and throws DataError naming the file, the JSON path and the
/// expectation when it does not hold.
class JsonReader {
public:
    JsonReader(const Json& node, std::string file, std::string path = "$");

    const Json& node() const { return *node_; }
    const std::string& path() const { return path_; }
    const std::string& file() const { return file_; }

    /// True when the object has this member.
    bool Has(const std::string& key) const;
    /// The member, which must exist.
    JsonReader At(const std::string& key) const;
    /// The array element, which must exist.
    JsonReader At(size_t index) const;

    /// The value itself as a type (throws DataError on a type mismatch).
    std::string AsString() const;
    int AsInt() const;
    float AsFloat() const;
    bool AsBool() const;
    /// The elements of an array value.
    std::vector<JsonReader> AsArray() const;
    /// Requires an object value.
    void RequireObject() const;

    /// Members: required.
    std::string String(const std::string& key) const { return At(key).AsString(); }
    int Int(const std::string& key) const { return At(key).AsInt(); }
    float Float(const std::string& key) const { return At(key).AsFloat(); }
    bool Bool(const std::string& key) const { return At(key).AsBool(); }
    std::vector<JsonReader> Array(const std::string& key) const { return At(key).AsArray(); }

    /// Members: optional with a default.
    std::string String(const std::string& key, const std::string& def) const;
    int Int(const std::string& key, int def) const;
    float Float(const std::string& key, float def) const;
    bool Bool(const std::string& key, bool def) const;
    /// Optional array: empty when the member is absent.
    std::vector<JsonReader> ArrayOrEmpty(const std::string& key) const;

    /// An int that must lie in [lo, hi].
    int IntInRange(const std::string& key, int lo, int hi) const;
    /// A float that must be at least `lo`.
    float FloatAtLeast(const std::string& key, float lo) const;

    /// Throws DataError at this position.
    [[noreturn]] void Fail(const std::string& expected) const;

private:
    const Json* node_;
    std::string file_;
    std::string path_;
};

}  // namespace engine
