/*
 * Converts RGBA images to PNG bytes and back, using zlib for compression and checksums. Encoding
 * filters the rows, compresses them as one stream and places it between a header chunk and an end
 * chunk. Decoding walks the chunks, verifies their checksums and gathers the compressed data, then
 * inflates it and undoes the filters from the top row down. The file functions wrap these two
 * steps with disk access. Decoding and file functions return false on failure and store a reason
 * if the caller passed a string.
 */
#include "platform/render/Png.hpp"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {
namespace {
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kMaxSide = 16384;
// Caps the memory a header can ask for, beyond the limit per side: 16384 by 4096 just fits, while
// 16384 by 16384 is refused.
constexpr uint64_t kMaxPixels = 64ull * 1024 * 1024;

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

uint32_t Get32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// The checksum covers the type and the data but not the length, so start is taken after the length
// has been written.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    Put32(out, static_cast<uint32_t>(size));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, static_cast<uInt>(size + 4));
    Put32(out, static_cast<uint32_t>(crc));
}

// Picks the neighbour closest to a + b - c. Ties must go to a, then b, then c, or decoding drifts
// from the encoder. For a = 10, b = 20, c = 12 the estimate is 18, so b is chosen.
uint8_t Paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}
}  // namespace

// Expects pixels to hold width × height × 4 bytes, which WritePng checks beforehand. Returns an
// empty vector if compression fails.
std::vector<uint8_t> EncodePng(const RgbaImage& image) {
    std::vector<uint8_t> out(std::begin(kSignature), std::end(kSignature));
    uint8_t ihdr[13];
    const uint32_t w = static_cast<uint32_t>(image.width), h = static_cast<uint32_t>(image.height);
    for (int i = 0; i < 4; ++i) {
        ihdr[i] = static_cast<uint8_t>(w >> (24 - 8 * i));
        ihdr[4 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
    }
    ihdr[8] = 8;   // bit depth
    ihdr[9] = 6;   // RGBA
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // adaptive filtering
    ihdr[12] = 0;  // no interlace
    PutChunk(out, "IHDR", ihdr, sizeof ihdr);

    // Each row with the "Sub" filter: screenshots have long runs of equal pixels.
    const size_t stride = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((stride + 1) * h);
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* row = image.pixels.data() + y * stride;
        // Every row starts with its filter number. The differences after it wrap modulo 256: a 10
        // following a 200 in the same channel is stored as 66, and decoding adds 200 and wraps
        // back to 10.
        raw.push_back(1);
        for (size_t i = 0; i < stride; ++i)
            raw.push_back(static_cast<uint8_t>(row[i] - (i >= 4 ? row[i - 4] : 0)));
    }
    // Room for the worst case; compress2 then lowers packedSize to the bytes really used, and only
    // those go into the chunk.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        return {};
    PutChunk(out, "IDAT", packed.data(), packedSize);
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

bool WritePng(const std::filesystem::path& file, const RgbaImage& image, std::string* error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
        return Fail(error, "the image is empty or inconsistent");
    // Encoding comes before opening the file, so a compression failure does not truncate an
    // existing one.
    std::vector<uint8_t> bytes = EncodePng(image);
    if (bytes.empty()) return Fail(error, "compression failed");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return Fail(error, "cannot open the file for writing");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return Fail(error, "writing the file failed");
    return true;
}

// The image is resized only once the inflated data has the expected length. An unknown row filter
// found later still returns false, with the rows above it already written to out.
bool DecodePng(const std::vector<uint8_t>& bytes, RgbaImage& out, std::string* error) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0)
        return Fail(error, "not a PNG file");
    size_t pos = 8;
    uint32_t w = 0, h = 0;
    int colourType = -1, channels = 0;
    bool seenHeader = false, seenEnd = false;
    std::vector<uint8_t> packed;
    // A chunk takes 12 bytes besides its data: length, type and checksum. This condition also
    // keeps the subtraction in the length check below from wrapping.
    while (pos + 12 <= bytes.size()) {
        const uint32_t len = Get32(&bytes[pos]);
        if (len > bytes.size() - pos - 12) return Fail(error, "truncated chunk");
        const uint8_t* type = &bytes[pos + 4];
        const uint8_t* data = &bytes[pos + 8];
        uLong crc = crc32(crc32(0L, Z_NULL, 0), type, len + 4);
        if (static_cast<uint32_t>(crc) != Get32(data + len)) return Fail(error, "chunk checksum mismatch");
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (len != 13) return Fail(error, "bad header");
            w = Get32(data);
            h = Get32(data + 4);
            colourType = data[9];
            if (data[8] != 8 || data[10] != 0 || data[11] != 0 || data[12] != 0)
                return Fail(error, "only 8-bit, non-interlaced images are read");
            // Bytes per pixel at 8 bits per channel; palette images fall through to 0 and are
            // refused.
            channels = colourType == 6   ? 4
                       : colourType == 2 ? 3
                       : colourType == 4 ? 2
                       : colourType == 0 ? 1
                                         : 0;
            if (channels == 0) return Fail(error, "unsupported colour type");
            if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || static_cast<uint64_t>(w) * h > kMaxPixels)
                return Fail(error, "image size out of range");
            seenHeader = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The compressed stream may be split across several chunks at arbitrary places, so the
            // pieces are joined before inflating.
            packed.insert(packed.end(), data, data + len);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            seenEnd = true;
            break;
        }
        // Chunks of other types are passed over once their checksum has matched.
        pos += 12 + len;
    }
    if (!seenHeader || !seenEnd) return Fail(error, "missing header or end");
    const size_t stride = static_cast<size_t>(w) * channels;
    // Each row carries one filter byte: a 2 by 2 RGB image needs (6 + 1) × 2 = 14 bytes. A stream
    // that inflates to any other length is rejected.
    uLongf rawSize = static_cast<uLongf>((stride + 1) * h);
    std::vector<uint8_t> raw(rawSize);
    uLongf got = rawSize;
    if (uncompress(raw.data(), &got, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        got != rawSize)
        return Fail(error, "corrupt image data");
    // The first row has no row above it, and the filters treat that as zeros.
    std::vector<uint8_t> prev(stride, 0), cur(stride);
    out.Resize(static_cast<int>(w), static_cast<int>(h));
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* row = raw.data() + y * (stride + 1);
        const uint8_t filter = row[0];
        for (size_t i = 0; i < stride; ++i) {
            // Here a is the same channel one pixel to the left, b the byte above and c the one
            // above left. They are decoded values, so rows and bytes must be handled in order.
            int a = i >= static_cast<size_t>(channels) ? cur[i - channels] : 0;
            int b = prev[i];
            int c = i >= static_cast<size_t>(channels) ? prev[i - channels] : 0;
            int x = row[1 + i];
            switch (filter) {
                case 0:
                    break;
                case 1:
                    x += a;
                    break;
                case 2:
                    x += b;
                    break;
                case 3:
                    x += (a + b) / 2;
                    break;
                case 4:
                    x += Paeth(a, b, c);
                    break;
                default:
                    return Fail(error, "unknown row filter");
            }
            cur[i] = static_cast<uint8_t>(x);
        }
        for (uint32_t px = 0; px < w; ++px) {
            const uint8_t* s = &cur[px * channels];
            Color32 c;
            if (channels >= 3) {
                c = {s[0], s[1], s[2], channels == 4 ? s[3] : uint8_t{255}};
            } else {
                // Grey is copied to red, green and blue; images without an alpha channel become
                // opaque.
                c = {s[0], s[0], s[0], channels == 2 ? s[1] : uint8_t{255}};
            }
            out.Set(static_cast<int>(px), static_cast<int>(y), c);
        }
        // The finished row becomes the row above for the next pass, and the old buffer is fully
        // overwritten.
        prev.swap(cur);
    }
    return true;
}

bool ReadPng(const std::filesystem::path& file, RgbaImage& out, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail(error, "cannot open the file");
    // The file is read whole, so an empty one fails the signature check in DecodePng.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodePng(bytes, out, error);
}

}  // namespace engine
