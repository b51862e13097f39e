#pragma once
// One stored preference value: its type tag, its typed content, and how it is written to and read
// from an SQLite row.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::prefs_detail {

/// Type tag stored with every value (part of the guarded store's MAC, so values keep their type).
enum class ValueType : int { String = 1, Int = 2, Float = 3, Bool = 4 };

/// Name of a type tag for messages.
const char* TypeName(ValueType type);

/// A typed preference value.
struct Value {
    ValueType type = ValueType::String;
    std::string text;    // String
    std::int32_t i = 0;  // Int
    float f = 0.0f;      // Float
    bool b = false;      // Bool

    static Value OfString(std::string_view v) { return {ValueType::String, std::string(v), 0, 0.0f, false}; }
    static Value OfInt(std::int32_t v) { return {ValueType::Int, {}, v, 0.0f, false}; }
    static Value OfFloat(float v) { return {ValueType::Float, {}, 0, v, false}; }
    static Value OfBool(bool v) { return {ValueType::Bool, {}, 0, 0.0f, v}; }
};

/// Binds the value's content at `index` in its SQLite form (text, integer or real).
int BindValue(sqlite3_stmt* stmt, int index, const Value& value);

/// Reads a value back from a type column and a value column; nullopt when the tag is unknown or the
/// stored content does not have exactly the form its tag demands.
std::optional<Value> ReadValue(sqlite3_stmt* stmt, int typeColumn, int valueColumn);

/// The unambiguous byte string a value's MAC is computed over: store domain, key and value, each
/// length-prefixed, so that no two different (key, type, value) triples share it.
std::string MacInput(std::string_view key, const Value& value);

}  // namespace engine::prefs_detail
