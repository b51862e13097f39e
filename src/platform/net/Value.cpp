/*
 * Gives typed values their kind-checked reads, their log text and their one-letter kind codes, and
 * adds text helpers for quoting, comparing and UTF-8 checking. The As... methods never fail: a
 * mismatch yields a default. ValueReader builds on them, walking a list through Next, which checks
 * the kind first and records a mismatch that the default alone would hide.
 */
#include "platform/net/Value.hpp"

#include <algorithm>
#include <cstdio>

namespace engine::net {
namespace {
// AsString and AsBytes return references, so their fallback for a wrong kind must be an object
// that outlives the call.
const std::string kEmptyString;
const Bytes kEmptyBytes;

std::string FloatText(float f) {
    char buf[32];
    // %g keeps six significant digits: 2.5 prints as 2.5, and 1234567 as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}
}  // namespace

bool Value::AsBool() const {
    const bool* p = std::get_if<bool>(&v_);
    return p ? *p : false;
}

std::int32_t Value::AsInt() const {
    const std::int32_t* p = std::get_if<std::int32_t>(&v_);
    return p ? *p : 0;
}

float Value::AsFloat() const {
    if (const float* p = std::get_if<float>(&v_)) return *p;
    // Ints beyond 2^24 may be rounded: 16777217 becomes 16777216.
    if (const std::int32_t* p = std::get_if<std::int32_t>(&v_)) return static_cast<float>(*p);
    return 0.0f;
}

const std::string& Value::AsString() const {
    const std::string* p = std::get_if<std::string>(&v_);
    return p ? *p : kEmptyString;
}

const Bytes& Value::AsBytes() const {
    const Bytes* p = std::get_if<Bytes>(&v_);
    return p ? *p : kEmptyBytes;
}

Vec3 Value::AsVec3() const {
    const Vec3* p = std::get_if<Vec3>(&v_);
    return p ? *p : Vec3{};
}

std::string Value::ToString() const {
    switch (Type()) {
        case ValueType::Bool:
            return AsBool() ? "true" : "false";
        case ValueType::Int:
            return std::to_string(AsInt());
        case ValueType::Float:
            return FloatText(AsFloat());
        case ValueType::String:
            return QuoteText(AsString(), 64);
        case ValueType::Bytes:
            return "<" + std::to_string(AsBytes().size()) + " bytes>";
        case ValueType::Vec3: {
            const Vec3 v = AsVec3();
            return "(" + FloatText(v.x) + ", " + FloatText(v.y) + ", " + FloatText(v.z) + ")";
        }
    }
    return "?";
}

char TypeLetter(ValueType t) {
    // Indexed by the enum's number, which Value::Type takes from the variant's index, so enum,
    // variant and table must keep the same order.
    static constexpr char kLetters[] = {'b', 'i', 'f', 's', 'y', 'v'};
    const auto i = static_cast<std::size_t>(t);
    return i < sizeof kLetters ? kLetters[i] : '?';
}

// Leaves out untouched when the letter is unknown; capitals count as unknown.
bool TypeFromLetter(char letter, ValueType& out) {
    switch (letter) {
        case 'b':
            out = ValueType::Bool;
            return true;
        case 'i':
            out = ValueType::Int;
            return true;
        case 'f':
            out = ValueType::Float;
            return true;
        case 's':
            out = ValueType::String;
            return true;
        case 'y':
            out = ValueType::Bytes;
            return true;
        case 'v':
            out = ValueType::Vec3;
            return true;
        default:
            return false;
    }
}

std::string_view TypeName(ValueType t) {
    switch (t) {
        case ValueType::Bool:
            return "bool";
        case ValueType::Int:
            return "int";
        case ValueType::Float:
            return "float";
        case ValueType::String:
            return "string";
        case ValueType::Bytes:
            return "bytes";
        case ValueType::Vec3:
            return "vec3";
    }
    return "?";
}

std::string TypeLetters(const Values& values) {
    std::string out;
    out.reserve(values.size());
    for (const Value& v : values) out += TypeLetter(v.Type());
    return out;
}

std::string ToString(const Values& values) {
    std::string out = "(";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ", ";
        // From 17 values on, the first 16 are printed and a single "..." stands for the rest.
        if (i == 16) {
            out += "...";
            break;
        }
        out += values[i].ToString();
    }
    out += ")";
    return out;
}

std::string QuoteText(std::string_view text, std::size_t maxBytes) {
    std::string out = "\"";
    std::size_t n = 0;
    for (char c : text) {
        // Counts source bytes, not escaped output. With maxBytes 3, abc stays whole and abcd
        // becomes "abc...", the dots inside the quotes.
        if (n++ == maxBytes) {
            out += "...";
            break;
        }
        // Where char is signed, bytes from 0x80 up would be negative and get escaped as control
        // bytes; as unsigned they are copied unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

// Missing bytes of the shorter text count as 0, so diff has to start at 1 for unequal lengths;
// otherwise "a" would match "a" followed by a zero byte.
bool SameSecret(std::string_view a, std::string_view b) {
    // Compares without stopping at the first difference.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= x ^ y;
    }
    return diff == 0;
}

bool IsValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;  // continuation byte, overlong lead (C0, C1) or past F4
        }
        // Must precede the loop, which reads len - 1 bytes after the lead.
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            // Each continuation byte appends six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // E0 80 80 decodes to 0 and F4 90 80 80 to 0x110000, so both fail here. Two-byte forms
        // need no minimum check, because the lowest accepted lead, C2, already starts at 0x80.
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF) return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        i += len;
    }
    return true;
}

// A value of the wrong kind is consumed too, and ok_ never returns to true. On (1, "a"), two
// ReadString calls give an empty string and then "a", with Ok() false, so a caller can read
// everything and check once at the end.
const Value* ValueReader::Next(ValueType t) {
    if (pos_ >= values_.size()) {
        ok_ = false;
        return nullptr;
    }
    const Value& v = values_[pos_++];
    if (v.Type() == t || (t == ValueType::Float && v.Type() == ValueType::Int)) return &v;
    ok_ = false;
    return nullptr;
}

bool ValueReader::ReadBool() {
    const Value* v = Next(ValueType::Bool);
    return v ? v->AsBool() : false;
}

std::int32_t ValueReader::ReadInt() {
    const Value* v = Next(ValueType::Int);
    return v ? v->AsInt() : 0;
}

float ValueReader::ReadFloat() {
    const Value* v = Next(ValueType::Float);
    return v ? v->AsFloat() : 0.0f;
}

std::string ValueReader::ReadString() {
    const Value* v = Next(ValueType::String);
    return v ? v->AsString() : std::string();
}

Bytes ValueReader::ReadBytes() {
    const Value* v = Next(ValueType::Bytes);
    return v ? v->AsBytes() : Bytes();
}

Vec3 ValueReader::ReadVec3() {
    const Value* v = Next(ValueType::Vec3);
    return v ? v->AsVec3() : Vec3{};
}

}  // namespace engine::net
