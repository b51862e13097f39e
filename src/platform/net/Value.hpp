#pragma once
// Typed values carried by remote calls, initial data, login values and state streams.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::net {

/// The kinds of value the wire carries.
enum class ValueType : std::uint8_t { Bool = 0, Int = 1, Float = 2, String = 3, Bytes = 4, Vec3 = 5 };

/// Three floats: a position, a velocity or a scale.
struct Vec3 {
    float x = 0.0f;  ///< first component
    float y = 0.0f;  ///< second component
    float z = 0.0f;  ///< third component
    bool operator==(const Vec3& other) const = default;
};

/// A raw byte string.
using Bytes = std::vector<std::uint8_t>;

/// One typed value: bool, 32-bit int, 32-bit float, UTF-8 string, bytes or Vec3.
class Value {
public:
    /// A false bool.
    Value() : v_(false) {}
    /// A bool value.
    Value(bool b) : v_(b) {}
    /// An int value.
    Value(std::int32_t i) : v_(i) {}
    /// A float value.
    Value(float f) : v_(f) {}
    /// A float value (narrowed to 32 bits).
    Value(double d) : v_(static_cast<float>(d)) {}
    /// A string value.
    Value(const char* s) : v_(std::string(s)) {}
    /// A string value.
    Value(std::string s) : v_(std::move(s)) {}
    /// A string value.
    Value(std::string_view s) : v_(std::string(s)) {}
    /// A byte-string value.
    Value(Bytes b) : v_(std::move(b)) {}
    /// A vector value.
    Value(Vec3 v) : v_(v) {}

    /// The kind of this value.
    ValueType Type() const { return static_cast<ValueType>(v_.index()); }
    /// True when this value is of kind t.
    bool Is(ValueType t) const { return Type() == t; }

    /// The bool, or false for another kind.
    bool AsBool() const;
    /// The int, or 0 for another kind.
    std::int32_t AsInt() const;
    /// The float (an int is widened), or 0 for another kind.
    float AsFloat() const;
    /// The string, or an empty string for another kind.
    const std::string& AsString() const;
    /// The bytes, or empty bytes for another kind.
    const Bytes& AsBytes() const;
    /// The vector, or zero for another kind.
    Vec3 AsVec3() const;

    /// A short readable form for logs (strings quoted, escaped and cut at 64 bytes).
    std::string ToString() const;

    bool operator==(const Value& other) const = default;

private:
    std::variant<bool, std::int32_t, float, std::string, Bytes, Vec3> v_;
};

/// An ordered list of values: call arguments, initial data, login values or a state.
using Values = std::vector<Value>;

/// The letter of a value kind in signatures and state layouts: b i f s y v.
char TypeLetter(ValueType t);
/// The kind of a letter; false when the letter names none.
bool TypeFromLetter(char letter, ValueType& out);
/// The English name of a kind ("int", "string", ...).
std::string_view TypeName(ValueType t);
/// The letters of the kinds of a value list ("sif").
std::string TypeLetters(const Values& values);
/// A readable form of a value list for logs: (1, "a", 2.5).
std::string ToString(const Values& values);

/// True when text is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsValidUtf8(std::string_view text);
/// Text in double quotes, with quotes, backslashes and control bytes escaped, cut after maxBytes.
std::string QuoteText(std::string_view text, std::size_t maxBytes);
/// True when two secrets are equal; the time taken does not depend on where they differ.
bool SameSecret(std::string_view a, std::string_view b);

/// Reads a value list in order, as initial data is meant to be read; a read of the wrong kind
/// or past the end gives a default value and marks the reader failed.
class ValueReader {
public:
    /// A reader at the first value of values (which must outlive the reader).
    explicit ValueReader(const Values& values) : values_(values) {}
    /// The next value as a bool.
    bool ReadBool();
    /// The next value as an int.
    std::int32_t ReadInt();
    /// The next value as a float (an int is accepted and widened).
    float ReadFloat();
    /// The next value as a string.
    std::string ReadString();
    /// The next value as bytes.
    Bytes ReadBytes();
    /// The next value as a vector.
    Vec3 ReadVec3();
    /// Values not yet read.
    std::size_t Remaining() const { return pos_ < values_.size() ? values_.size() - pos_ : 0; }
    /// False once a read found the wrong kind or no value.
    bool Ok() const { return ok_; }

private:
    const Value* Next(ValueType t);
    const Values& values_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace engine::net
