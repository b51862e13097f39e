/*
 * Converts typed values to and from SQLite columns, and into the byte string that their MAC
 * covers. Reading is strict: the tag decides which storage class the value column must have, and
 * range or exactness checks then reject content that writing would not have produced. The MAC
 * bytes are built from the value in memory, not from SQLite's form, so a value must come back bit
 * for bit to verify.
 */
#include "platform/prefs/detail/PrefsValue.hpp"

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/prefs/detail/Sqlite.hpp"

namespace engine::prefs_detail {
namespace {

// Lowest byte first, whatever the machine's own order: 0x01020304 becomes 04 03 02 01. MACs stored
// on disk depend on this order.
void AppendU32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The length prefix keeps neighbouring fields apart: "ab" then "c" and "a" then "bc" would
// otherwise both become "abc".
void AppendBytes(std::string& out, std::string_view bytes) {
    AppendU32(out, static_cast<std::uint32_t>(bytes.size()));
    out.append(bytes);
}

}  // namespace

const char* TypeName(ValueType type) {
    switch (type) {
        case ValueType::String:
            return "string";
        case ValueType::Int:
            return "int";
        case ValueType::Float:
            return "float";
        case ValueType::Bool:
            return "bool";
    }
    // Reached only by a number outside the enum that was cast to ValueType.
    return "unknown";
}

int BindValue(sqlite3_stmt* stmt, int index, const Value& value) {
    switch (value.type) {
        case ValueType::String:
            return BindText(stmt, index, value.text);
        case ValueType::Int:
            return sqlite3_bind_int64(stmt, index, value.i);
        case ValueType::Float:
            // Widening to double is exact for finite floats, which the exactness check in
            // ReadValue relies on.
            return sqlite3_bind_double(stmt, index, static_cast<double>(value.f));
        case ValueType::Bool:
            return sqlite3_bind_int64(stmt, index, value.b ? 1 : 0);
    }
    return SQLITE_MISUSE;
}

std::optional<Value> ReadValue(sqlite3_stmt* stmt, int typeColumn, int valueColumn) {
    // The storage class is checked first because SQLite's column readers convert silently: the
    // text "2" would otherwise read as the integer 2.
    if (sqlite3_column_type(stmt, typeColumn) != SQLITE_INTEGER) return std::nullopt;
    const std::int64_t tag = sqlite3_column_int64(stmt, typeColumn);
    const int storage = sqlite3_column_type(stmt, valueColumn);
    switch (tag) {
        case static_cast<int>(ValueType::String):
            if (storage != SQLITE_TEXT) return std::nullopt;
            return Value::OfString(ColumnBytes(stmt, valueColumn));
        case static_cast<int>(ValueType::Int): {
            if (storage != SQLITE_INTEGER) return std::nullopt;
            const std::int64_t v = sqlite3_column_int64(stmt, valueColumn);
            // The range is tested on the 64-bit value, since 2147483648 would wrap to a negative
            // number when narrowed.
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                return std::nullopt;
            return Value::OfInt(static_cast<std::int32_t>(v));
        }
        case static_cast<int>(ValueType::Float): {
            if (storage != SQLITE_FLOAT) return std::nullopt;
            const double d = sqlite3_column_double(stmt, valueColumn);
            // Narrowing a finite double beyond FLT_MAX is undefined, so this test must come before
            // the cast. Infinities exist in both types and pass.
            if (std::isnan(d) || (!std::isinf(d) && std::fabs(d) > FLT_MAX)) return std::nullopt;
            const float f = static_cast<float>(d);
            // The double 0.5 survives the round trip and is accepted; the double 0.1 changes when
            // narrowed and is rejected.
            if (static_cast<double>(f) != d) return std::nullopt;  // we only ever store exact floats
            return Value::OfFloat(f);
        }
        case static_cast<int>(ValueType::Bool): {
            if (storage != SQLITE_INTEGER) return std::nullopt;
            const std::int64_t v = sqlite3_column_int64(stmt, valueColumn);
            if (v != 0 && v != 1) return std::nullopt;
            return Value::OfBool(v == 1);
        }
        default:
            return std::nullopt;
    }
}

std::string MacInput(std::string_view key, const Value& value) {
    std::string out;
    out.reserve(32 + key.size() + value.text.size());
    AppendBytes(out, "arena.guarded-pref.v1");
    AppendBytes(out, key);
    // Int 1 and Bool true both append the bytes 01 00 00 00 below; only the type tag gives them
    // different MACs.
    AppendU32(out, static_cast<std::uint32_t>(value.type));
    switch (value.type) {
        case ValueType::String:
            AppendBytes(out, value.text);
            break;
        case ValueType::Int:
            AppendU32(out, static_cast<std::uint32_t>(value.i));
            break;
        case ValueType::Float:
            // The bit pattern avoids any rounding or text formatting: 1.0f contributes 0x3F800000.
            AppendU32(out, std::bit_cast<std::uint32_t>(value.f));
            break;
        case ValueType::Bool:
            AppendU32(out, value.b ? 1u : 0u);
            break;
    }
    return out;
}

}  // namespace engine::prefs_detail
