/*
 * Walks a borrowed byte buffer with one cursor, pos_, and turns what it finds into typed values. A
 * public read method takes the marker byte, works out the width or length from it, and leaves the
 * payload to the private helpers, which check the remaining bytes before the cursor moves. A read
 * that returns false has recorded its reason through Fail, and callers hand that false straight
 * up. After a failure the cursor may stand inside an item, so reading has to end there.
 */
#pragma once
// Internal to the codec: a small strict reader over the subset of MessagePack the protocol uses.
// Every length is checked against the bytes that remain before anything is allocated, so a short
// message cannot make the reader reserve large buffers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "platform/net/Protocol.hpp"
#include "platform/net/Value.hpp"

namespace engine::net::detail {

/// Extension type of a Vec3 value and its body size.
inline constexpr std::int8_t kVec3ExtType = 1;
// Three components of four bytes each.
inline constexpr std::size_t kVec3ExtBytes = 12;

/// Reads one message's MessagePack items in order; the first failure is kept as the error.
class Reader {
public:
    // Neither the bytes nor the limits are copied, so both must outlive the reader.
    Reader(const std::uint8_t* data, std::size_t size, const Limits& limits)
        : p_(data), n_(size), limits_(limits) {}

    const std::string& Error() const { return error_; }
    // Tells only where the cursor stands. A failed read can also leave it at the end, so success
    // must be judged by the return values.
    bool AtEnd() const { return pos_ == n_; }

    // Returns false so that a caller can write "return Fail(...)". A later failure does not
    // replace the text, because the first one names the real cause and position.
    bool Fail(std::string why) {
        if (error_.empty()) error_ = std::move(why) + " at byte " + std::to_string(pos_);
        return false;
    }

    // Reads only the header and leaves the cursor on the first element. Marker 0x93 gives count 3;
    // 0xdc 0x01 0x00 gives 256 from the two bytes that follow.
    bool ArrayHeader(std::uint32_t& count) {
        std::uint8_t m = 0;
        if (!Byte(m)) return false;
        if (m >= 0x90 && m <= 0x9f) {
            count = m & 0x0f;
        } else if (m == 0xdc) {
            std::uint64_t c = 0;
            if (!BigEndian(2, c)) return false;
            count = static_cast<std::uint32_t>(c);
        } else if (m == 0xdd) {
            std::uint64_t c = 0;
            if (!BigEndian(4, c)) return false;
            count = static_cast<std::uint32_t>(c);
        } else {
            // Steps back so that the error names the position of the marker, not the byte after
            // it.
            --pos_;
            return Fail("expected an array");
        }
        // Every element takes at least one byte.
        if (count > n_ - pos_) return Fail("array longer than the message");
        return true;
    }

    // Accepts signed and unsigned encodings of each width, so a sender may choose any that fits.
    // The marker decides the sign: 0xcc 0xff is 255, while 0xd0 0xff is -1.
    bool Integer(std::int64_t& out) {
        std::uint8_t m = 0;
        if (!Byte(m)) return false;
        std::uint64_t u = 0;
        if (m <= 0x7f) {
            out = m;
            return true;
        }
        // The one-byte negative form: 0xff is -1 and 0xe0 is -32.
        if (m >= 0xe0) {
            out = static_cast<std::int8_t>(m);
            return true;
        }
        switch (m) {
            case 0xcc:
                if (!BigEndian(1, u)) return false;
                out = static_cast<std::int64_t>(u);
                return true;
            case 0xcd:
                if (!BigEndian(2, u)) return false;
                out = static_cast<std::int64_t>(u);
                return true;
            case 0xce:
                if (!BigEndian(4, u)) return false;
                out = static_cast<std::int64_t>(u);
                return true;
            case 0xcf:
                if (!BigEndian(8, u)) return false;
                // A larger value would turn negative in the signed result.
                if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                    return Fail("integer too large");
                out = static_cast<std::int64_t>(u);
                return true;
            case 0xd0:
                if (!BigEndian(1, u)) return false;
                // The cast to the narrow signed type comes first, so that the sign bit is
                // extended: 0xff becomes -1 rather than 255.
                out = static_cast<std::int8_t>(u);
                return true;
            case 0xd1:
                if (!BigEndian(2, u)) return false;
                out = static_cast<std::int16_t>(u);
                return true;
            case 0xd2:
                if (!BigEndian(4, u)) return false;
                out = static_cast<std::int32_t>(u);
                return true;
            case 0xd3:
                if (!BigEndian(8, u)) return false;
                out = static_cast<std::int64_t>(u);
                return true;
            default:
                --pos_;
                return Fail("expected an integer");
        }
    }

    // Reads in 64 bits first and then checks the range, so -1 and 4294967296 are refused instead
    // of wrapping to a valid-looking number.
    bool Unsigned32(std::uint32_t& out, const char* what) {
        std::int64_t v = 0;
        if (!Integer(v)) return false;
        if (v < 0 || v > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max()))
            return Fail(std::string(what) + " out of range");
        out = static_cast<std::uint32_t>(v);
        return true;
    }

    bool Signed64(std::int64_t& out) { return Integer(out); }

    /// True when the next item is a string (false at the end, without an error).
    bool NextIsString() const {
        if (pos_ >= n_) return false;
        const std::uint8_t m = p_[pos_];
        // These are the marker forms String accepts; the two tests have to stay in step.
        return (m >= 0xa0 && m <= 0xbf) || m == 0xd9 || m == 0xda || m == 0xdb;
    }

    // The caller sets the size limit for each use; what is used only in the error text.
    bool String(std::string& out, std::size_t maxBytes, const char* what) {
        std::uint8_t m = 0;
        if (!Byte(m)) return false;
        std::uint64_t len = 0;
        if (m >= 0xa0 && m <= 0xbf) {
            // The low five bits are the length: 0xa5 starts a string of 5 bytes.
            len = m & 0x1f;
        } else if (m == 0xd9 || m == 0xda || m == 0xdb) {
            if (!BigEndian(m == 0xd9 ? 1 : m == 0xda ? 2 : 4, len)) return false;
        } else {
            --pos_;
            return Fail(std::string("expected a string for ") + what);
        }
        return StringBody(out, len, maxBytes, what);
    }

    // Looks at the marker without taking it. Integers and strings are handed to Integer and
    // String, which read the marker again, while the other kinds are decoded here. Nil, arrays and
    // maps end in the default case, so values cannot nest.
    bool Value(engine::net::Value& out) {
        std::uint8_t m = 0;
        if (!Peek(m)) return false;
        if (m <= 0x7f || m >= 0xe0 || (m >= 0xcc && m <= 0xd3)) {
            std::int64_t i;
            if (!Integer(i)) return false;
            // Integer reads up to 64 bits but a value holds 32, so 3000000000 is refused here
            // rather than cut.
            if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
                return Fail("int value outside 32 bits");
            out = engine::net::Value(static_cast<std::int32_t>(i));
            return true;
        }
        if (m >= 0xa0 && m <= 0xbf) {
            std::string s;
            if (!String(s, limits_.maxStringBytes, "a value")) return false;
            out = engine::net::Value(std::move(s));
            return true;
        }
        ++pos_;
        switch (m) {
            case 0xc2:
                out = engine::net::Value(false);
                return true;
            case 0xc3:
                out = engine::net::Value(true);
                return true;
            case 0xca: {
                std::uint64_t bits = 0;
                if (!BigEndian(4, bits)) return false;
                const std::uint32_t b32 = static_cast<std::uint32_t>(bits);
                float f;
                // Copying the bits reinterprets them without breaking the aliasing rules.
                std::memcpy(&f, &b32, sizeof f);
                if (!std::isfinite(f)) return Fail("non-finite float");
                out = engine::net::Value(f);
                return true;
            }
            case 0xcb: {
                std::uint64_t bits = 0;
                if (!BigEndian(8, bits)) return false;
                double d;
                std::memcpy(&d, &bits, sizeof d);
                // A finite double may still be too large for a float, such as 1e39. Infinity and
                // NaN are caught by the first test; NaN would pass the comparison.
                if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
                    return Fail("float outside 32-bit range");
                out = engine::net::Value(d);
                return true;
            }
            case 0xd9:
            case 0xda:
            case 0xdb: {
                // Puts the cursor back on the marker, which String expects to read itself.
                --pos_;
                std::string s;
                if (!String(s, limits_.maxStringBytes, "a value")) return false;
                out = engine::net::Value(std::move(s));
                return true;
            }
            case 0xc4:
            case 0xc5:
            case 0xc6: {
                std::uint64_t len = 0;
                if (!BigEndian(m == 0xc4 ? 1 : m == 0xc5 ? 2 : 4, len)) return false;
                // Both length checks come before the copy, so a false length can neither allocate
                // memory nor read past the end.
                if (len > limits_.maxBytesLength) return Fail("byte string too long");
                if (len > n_ - pos_) return Fail("byte string longer than the message");
                Bytes b(p_ + pos_, p_ + pos_ + len);
                pos_ += static_cast<std::size_t>(len);
                out = engine::net::Value(std::move(b));
                return true;
            }
            case 0xc7: {
                std::uint64_t len = 0, type = 0;
                // The length byte comes before the type byte, and the left operand runs first. A
                // vector therefore starts 0xc7 0x0c 0x01.
                if (!BigEndian(1, len) || !BigEndian(1, type)) return false;
                if (static_cast<std::int8_t>(type) != kVec3ExtType || len != kVec3ExtBytes)
                    return Fail("unknown extension value");
                if (n_ - pos_ < kVec3ExtBytes) return Fail("truncated vector");
                float c[3];
                for (float& f : c) {
                    std::uint64_t bits = 0;
                    // The result can be ignored: the 12 bytes were checked before the loop.
                    BigEndian(4, bits);
                    const std::uint32_t b32 = static_cast<std::uint32_t>(bits);
                    std::memcpy(&f, &b32, sizeof f);
                    if (!std::isfinite(f)) return Fail("non-finite vector component");
                }
                out = engine::net::Value(Vec3{c[0], c[1], c[2]});
                return true;
            }
            default:
                --pos_;
                return Fail("value of an unsupported kind");
        }
    }

    // The output keeps its old content when the header or the count is refused. When an element
    // fails, it holds the elements read before it.
    bool ValueList(Values& out, std::size_t maxValues, const char* what) {
        std::uint32_t count;
        if (!ArrayHeader(count)) return false;
        if (count > maxValues) return Fail(std::string("too many ") + what);
        out.clear();
        out.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            // The type is qualified because the plain name means the method inside this class.
            engine::net::Value v;
            if (!Value(v)) return false;
            out.push_back(std::move(v));
        }
        return true;
    }

private:
    bool Byte(std::uint8_t& b) {
        if (pos_ >= n_) return Fail("truncated message");
        b = p_[pos_++];
        return true;
    }
    bool Peek(std::uint8_t& b) {
        if (pos_ >= n_) return Fail("truncated message");
        b = p_[pos_];
        return true;
    }
    // Checks the whole width before moving, so a short read leaves the cursor in place. Bytes 0x01
    // 0x2c give 300. Widths up to 8 fit the result.
    bool BigEndian(std::size_t bytes, std::uint64_t& out) {
        if (n_ - pos_ < bytes) return Fail("truncated message");
        out = 0;
        for (std::size_t i = 0; i < bytes; ++i) out = (out << 8) | p_[pos_++];
        return true;
    }
    // The text is stored before its encoding is checked, so after an invalid UTF-8 error the
    // output must not be used.
    bool StringBody(std::string& out, std::uint64_t len, std::size_t maxBytes, const char* what) {
        if (len > maxBytes) return Fail(std::string("string too long for ") + what);
        if (len > n_ - pos_) return Fail("string longer than the message");
        out.assign(reinterpret_cast<const char*>(p_ + pos_), static_cast<std::size_t>(len));
        pos_ += static_cast<std::size_t>(len);
        if (!IsValidUtf8(out)) return Fail(std::string("invalid UTF-8 in ") + what);
        return true;
    }

    const std::uint8_t* p_;
    std::size_t n_;
    // Stays at or below n_, which keeps the unsigned subtraction n_ - pos_ from wrapping.
    std::size_t pos_ = 0;
    const Limits& limits_;
    std::string error_;
};

}  // namespace engine::net::detail
